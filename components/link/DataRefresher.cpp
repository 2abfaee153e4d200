/*
 * Maintains the list of targets that the refresh thread serves, working on it under that thread's
 * own lock. An element stands for one (Code, Index) pair and holds one entry per target, so
 * several targets of a datum share one element. Targets and the connection are watched through
 * FreeNotification, and Notification drops them from here when they are destroyed. One object can
 * be the connection and a target at once, or a target for several data, so giving up one role ends
 * the watch only if no other role remains.
 */
#include "DataRefresher.h"

#include <QCoreApplication>

TDataRefresher::TDataRefresher(QObject* Owner) : TComponent(Owner)
{
    // In the body: the sleep time and priority it starts with are initialised after it.
    FThread = std::make_unique<TRefreshThread>(FSleepTime, FPriority);
}

TDataRefresher::~TDataRefresher()
{
    // Must come before the thread goes: RemoveAll takes the thread's lock and walks the thread's
    // list.
    RemoveAll();
    FThread.reset(); // ends the thread and waits for it
    // RemoveAll passes over the connection even when it is also a target, so its watch ends here.
    if (FConnection)
        RemoveFreeNotification(FConnection);
}

bool TDataRefresher::AddRefresh(QObject* Target, int Interval, int Code, int Index)
{
    // A null Target is refused too, before an element could be made for it.
    if (Interval <= 0 || !Target)
        return false;
    TCriticalSectionLocker g(FThread->Lock());
    auto& list = FThread->RefreshList();
    REFRESH_ELEMENT* e = FThread->FindElement(Code, Index);
    if (!e) {
        list.push_back(std::make_unique<REFRESH_ELEMENT>(Code, Index));
        e = list.back().get();
    }
    // Registering again leaves Active alone: a suspended entry stays suspended. An entry at 500 ms
    // added again with 200 keeps its place, with Last back at 0 and 200 as its interval.
    if (TRefreshEntry* en = e->Find(Target)) {
        en->Last = 0;
        en->Interval = Interval;
        return true;
    }
    auto en = std::make_unique<TRefreshEntry>();
    en->Active = 1;
    en->Last = 0;
    en->Interval = Interval;
    en->Target = Target;
    e->Entries.push_back(std::move(en));
    // A target that goes away without removing itself is taken out of the list.
    FreeNotification(Target);
    return true;
}

void TDataRefresher::RemoveRefresh(QObject* Target, int Code, int Index)
{
    TCriticalSectionLocker g(FThread->Lock());
    if (REFRESH_ELEMENT* e = FThread->FindElement(Code, Index))
        FThread->RemoveEntry(e, Target);
    // Asked after the removal, so the entry just dropped no longer counts. A target registered for
    // codes 5 and 6 and removed from 5 is still found under 6 and stays watched.
    if (Target && Target != FConnection && !FThread->HasTarget(Target))
        RemoveFreeNotification(Target);
}

// Changes only the flag: the entry keeps its interval and its Last. A datum or target that is not
// registered is passed over without a sign to the caller.
void TDataRefresher::SetEntryActive(QObject* Target, int Code, int Index, bool Active)
{
    TCriticalSectionLocker g(FThread->Lock());
    if (REFRESH_ELEMENT* e = FThread->FindElement(Code, Index))
        if (TRefreshEntry* en = e->Find(Target))
            en->Active = Active ? 1 : 0;
}

void TDataRefresher::SuspendRefresh(QObject* Target, int Code, int Index)
{
    SetEntryActive(Target, Code, Index, false);
}

void TDataRefresher::ResumeRefresh(QObject* Target, int Code, int Index)
{
    SetEntryActive(Target, Code, Index, true);
}

void TDataRefresher::RemoveAll()
{
    TCriticalSectionLocker g(FThread->Lock());
    // The watches are ended before the elements go, because the entries are what names the
    // targets.
    for (const auto& e : FThread->RefreshList())
        for (const auto& en : e->Entries)
            if (en->Target && en->Target != FConnection)
                RemoveFreeNotification(en->Target);
    FThread->RemoveAllElements();
}

void TDataRefresher::RemoveTargetEverywhere(QObject* Target)
{
    TCriticalSectionLocker g(FThread->Lock());
    // Collected first: a removal may take an element out of the list.
    std::vector<REFRESH_ELEMENT*> holding;
    for (const auto& e : FThread->RefreshList())
        if (e->Find(Target))
            holding.push_back(e.get());
    // Each element was collected once, so its pointer is not used again after its own removal.
    for (REFRESH_ELEMENT* e : holding)
        FThread->RemoveEntry(e, Target);
}

void TDataRefresher::SetEnabled(bool Enabled)
{
    FThread->SetEnabled(Enabled);
}

bool TDataRefresher::GetEnabled()
{
    // Handlers run in here may change the list or the connection, so callers must not rely on
    // state they read before the call.
    QCoreApplication::processEvents();
    return !FThread->Suspended();
}

void TDataRefresher::ReloadAll()
{
    FThread->ReloadAll();
}

void TDataRefresher::SetConnection(TQorConnection* Value)
{
    if (Value == FConnection)
        return;
    // The old connection stays watched while it is still registered as a target.
    if (FConnection && !FThread->HasTarget(FConnection))
        RemoveFreeNotification(FConnection);
    if (Value)
        FreeNotification(Value);
    FConnection = Value;
    FThread->SetConnection(Value); // under the thread's lock
}

void TDataRefresher::SetSleepTime(int Value)
{
    if (Value <= 0)
        return;
    FSleepTime = Value;
    FThread->SetSleepTime(Value);
}

void TDataRefresher::SetPriority(TThreadPriority Value)
{
    FPriority = Value;
    FThread->SetThreadPriority(Value);
}

void TDataRefresher::Notification(QObject* c, TOperation op)
{
    TComponent::Notification(c, op);
    if (op != TOperation::opRemove)
        return;
    // There is no early return: the connection may be registered as a target as well, so the list
    // is searched in either case.
    if (c == FConnection) {
        FConnection = nullptr;
        FThread->SetConnection(nullptr);
    }
    // Only the pointer is compared: the object is being destroyed.
    RemoveTargetEverywhere(c);
}

int TDataRefresher::EntryCount(int Code, int Index) const
{
    TCriticalSectionLocker g(FThread->Lock());
    const REFRESH_ELEMENT* e = FThread->FindElement(Code, Index);
    if (!e)
        return 0;
    // Entries whose Target is null are left out, so the result can be smaller than the number of
    // entries.
    int n = 0;
    for (const auto& en : e->Entries)
        n += en->Target ? 1 : 0;
    return n;
}

int TDataRefresher::ElementCount() const
{
    TCriticalSectionLocker g(FThread->Lock());
    return int(FThread->RefreshList().size());
}

bool TDataRefresher::IsRegistered(const QObject* Target, int Code, int Index) const
{
    TCriticalSectionLocker g(FThread->Lock());
    const REFRESH_ELEMENT* e = FThread->FindElement(Code, Index);
    return e && e->Find(Target);
}

bool TDataRefresher::IsActive(const QObject* Target, int Code, int Index) const
{
    TCriticalSectionLocker g(FThread->Lock());
    const REFRESH_ELEMENT* e = FThread->FindElement(Code, Index);
    const TRefreshEntry* en = e ? e->Find(Target) : nullptr;
    // An unregistered target reads as inactive too; IsRegistered tells the two cases apart.
    return en && en->Active;
}
