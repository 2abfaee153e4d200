#pragma once
// Re-entrant lock: the same thread may acquire it again while holding it.
#include <mutex>

class TCriticalSection
{
public:
    void Acquire() { m_mutex.lock(); }
    void Release() { m_mutex.unlock(); }
    bool TryAcquire() { return m_mutex.try_lock(); }
    // BasicLockable, so std::lock_guard / std::unique_lock work too.
    void lock() { Acquire(); }
    void unlock() { Release(); }
    bool try_lock() { return TryAcquire(); }

private:
    std::recursive_mutex m_mutex;
};

using TCriticalSectionLocker = std::lock_guard<TCriticalSection>;
