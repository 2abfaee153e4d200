#pragma once
// One link operation at a time off the UI thread. The work runs on a thread of its own while
// the calling thread waits in an event loop that handles everything but the installer's
// input: the windows repaint, animations run, and progress posted by the work arrives. The
// connection state messages the link posts meanwhile are held and delivered once the work is
// done, so that no window talks to the unit while the operation does (with the refresher
// paused by the caller, nothing else does). The work must touch the link only, never an
// item or a window: it hands its results back for the calling thread to apply.

#include <QObject>
#include <functional>
#include <vector>

class TLinkWorker : public QObject
{
    Q_OBJECT
public:
    explicit TLinkWorker(QObject* Parent = nullptr);
    ~TLinkWorker() override;

    // Runs Work and returns when it is done. False, with nothing run, while another
    // operation runs. Without an application object the work runs on the calling thread.
    bool Run(const std::function<void()>& Work);
    bool Busy() const { return m_busy; }

    // Delivers Report on the thread that called Run (for progress from the work).
    void Post(std::function<void()> Report);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    struct THeld;
    bool m_busy = false;
    std::vector<THeld>* m_held = nullptr;
};
