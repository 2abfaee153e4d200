#pragma once
// Work of the start that touches no window (a file read, a list from the platform) done on a
// thread of its own while the UI thread goes on building; Wait() blocks until it is done. The
// end waits too, so the work never outlives what it writes into.

#include <functional>
#include <memory>

class QThread;

class TBackgroundWork
{
public:
    TBackgroundWork(const char* Name, std::function<void()> Work);
    ~TBackgroundWork();
    TBackgroundWork(const TBackgroundWork&) = delete;
    TBackgroundWork& operator=(const TBackgroundWork&) = delete;

    void Wait();

private:
    std::unique_ptr<QThread> m_thread;
};
