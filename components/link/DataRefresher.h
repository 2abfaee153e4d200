#pragma once
// Keeps live values current: its refresh thread wakes every SleepTime milliseconds and, in the
// user-interface thread, reads each registered datum whose interval has passed and hands the
// bytes to the components registered for it. A target that is a data item (TRefreshTarget)
// gets UpdateData(buffer); any other target (a control) gets WM_DATAAVAILABLE through Perform
// with wParam = the buffer address.
//
// All operations are meant for the user-interface thread, the one that created the refresher.

#include "Component.h"
#include "QorConnection.h"
#include "RefreshThread.h"

#include <memory>

class TDataRefresher : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(TQorConnection* Connection READ Connection WRITE SetConnection)
    Q_PROPERTY(int SleepTime READ SleepTime WRITE SetSleepTime)
    Q_PROPERTY(TThreadPriority Priority READ Priority WRITE SetPriority)

public:
    explicit TDataRefresher(QObject* Owner = nullptr);
    // Empties the list, ends the thread and waits for it (never hangs, enabled or not).
    ~TDataRefresher() override;

    // Registers Target for the datum (Code, Index). An existing registration only gets its
    // time reset and the new interval. False, and nothing registered, for Interval <= 0.
    bool AddRefresh(QObject* Target, int Interval, int Code, int Index);
    void RemoveRefresh(QObject* Target, int Code, int Index);
    void SuspendRefresh(QObject* Target, int Code, int Index);
    void ResumeRefresh(QObject* Target, int Code, int Index);
    void RemoveAll();

    void SetEnabled(bool Enabled);
    // Runs the event loop first (QCoreApplication::processEvents: posted messages, timers
    // and queued calls of this thread are delivered inside this call), so a thread that has
    // just stopped shows so; then true while the thread is not waiting disabled.
    bool GetEnabled();

    // One cycle that serves every entry, active or not, due or not (nothing while disabled).
    void ReloadAll();

    TQorConnection* Connection() const { return FConnection; }
    void SetConnection(TQorConnection* Value);
    int SleepTime() const { return FSleepTime; }
    // Values <= 0 are ignored; there is no lower limit beyond that.
    void SetSleepTime(int Value);
    TThreadPriority Priority() const { return FPriority; }
    // Passed to the thread; the system may ignore the level.
    void SetPriority(TThreadPriority Value);

    // For tests and diagnostics: the thread, which lives as long as the refresher.
    TRefreshThread* Thread() const { return FThread.get(); }
    // Entries registered for (Code, Index), and whether Target's entry there is active.
    int EntryCount(int Code, int Index) const;
    int ElementCount() const;
    bool IsRegistered(const QObject* Target, int Code, int Index) const;
    bool IsActive(const QObject* Target, int Code, int Index) const;

protected:
    void Notification(QObject* c, TOperation op) override;

private:
    void SetEntryActive(QObject* Target, int Code, int Index, bool Active);
    void RemoveTargetEverywhere(QObject* Target);

    std::unique_ptr<TRefreshThread> FThread;
    int FSleepTime = 20;
    TThreadPriority FPriority = tpNormal;
    TQorConnection* FConnection = nullptr;
};
