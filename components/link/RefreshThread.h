#pragma once
// The refresh thread: it only sleeps, waits while disabled, and hands each refresh cycle to
// the thread that created it (the user-interface thread) with a blocking queued call. The
// cycle itself, every link call and every delivery run in that thread, under the thread's
// own re-entrant lock.

#include "CriticalSection.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class TQorConnection;

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

// One receiver of a refreshed datum.
struct TRefreshEntry
{
    std::int32_t Active = 1;   // served by ordinary cycles (ReloadAll serves it anyway)
    std::uint32_t Last = 0;    // millisecond tick of the last delivery
    int Interval = 0;          // milliseconds
    QObject* Target = nullptr; // not owned; null once removed during a cycle
};

// One datum read from the unit, with the components that receive it.
struct REFRESH_ELEMENT
{
    REFRESH_ELEMENT(int Code, int Index);

    int Code;     // code word of the datum
    int Index;    // element index, -1 for none
    std::vector<std::uint8_t> Buffer;
    int Capacity; // 64 for a packet or multi-value datum, 1 for a single value
    std::vector<std::unique_ptr<TRefreshEntry>> Entries;

    bool IsPacket() const;
    TRefreshEntry* Find(const QObject* Target) const;
};

class TRefreshThread : public QThread
{
public:
    using TTickSource = std::uint32_t (*)();

    // Created running but disabled: the thread waits at the top of its loop until enabled.
    TRefreshThread(int SleepTime, TThreadPriority Priority);
    // Ends the thread and waits for it; never needs the user-interface thread to be free.
    ~TRefreshThread() override;

    TCriticalSection& Lock() { return m_lock; }

    // The members below are used under Lock() by the refresher.
    std::vector<std::unique_ptr<REFRESH_ELEMENT>>& RefreshList() { return m_list; }
    REFRESH_ELEMENT* FindElement(int Code, int Index) const;
    // Takes an element or entry out now, or at the end of the running cycle.
    void RemoveEntry(REFRESH_ELEMENT* Element, QObject* Target);
    void RemoveAllElements();
    bool HasTarget(const QObject* Target) const;

    void SetConnection(TQorConnection* c);
    TQorConnection* Connection() const { return m_connection; }
    void SetSleepTime(int ms);
    int SleepTime() const;

    void SetEnabled(bool Enabled);
    bool Enabled() const;
    // True while the thread waits at the top of its loop because it is disabled.
    bool Suspended() const;

    void SetThreadPriority(TThreadPriority p);

    // Runs one cycle with force set, in the user-interface thread.
    void ReloadAll();

    // Number of cycles run so far (all of them, including those that stop at once).
    unsigned long CycleCount() const { return m_cycles; }
    // Milliseconds from the end of the last cycle until its soonest active entry falls due
    // (-1: none). The thread sleeps this long when it is shorter than the sleep time.
    int DueIn() const { return m_dueIn.load(); }

    // The millisecond tick: a monotonic 32-bit count that wraps like the system tick.
    static std::uint32_t Tick();
    // Replaces the tick for the whole process (null restores the system tick).
    static void SetTickSource(TTickSource Source);

protected:
    void run() override;

private:
    void SynchronizedCycle();
    void DoRefresh();
    bool ReadElement(REFRESH_ELEMENT* e);
    void Deliver(QObject* Target, REFRESH_ELEMENT* e);
    void PurgeRemoved();
    int NextDueIn() const;
    bool Terminating() const;

    TCriticalSection m_lock; // refresh list, connection, force; held for a whole cycle
    TQorConnection* m_connection = nullptr;
    std::vector<std::unique_ptr<REFRESH_ELEMENT>> m_list;
    bool m_force = false;
    int m_cycleDepth = 0;          // cycles running (a delivery may start another)
    bool m_removedInCycle = false;
    unsigned long m_cycles = 0;
    std::atomic<int> m_dueIn{-1}; // written by each cycle, read by the thread before it sleeps

    // Thread state, guarded by m_stateMutex; m_wake wakes the thread early.
    mutable std::mutex m_stateMutex;
    std::condition_variable m_wake;
    int m_sleepTime;
    bool m_enabled = false;
    bool m_suspended = false;
    bool m_terminated = false;
    bool m_finished = false;
};
