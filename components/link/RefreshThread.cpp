#include "RefreshThread.h"

#include "ISerialLink.h"
#include "Messages.h"
#include "QorConnection.h"
#include "RefreshTarget.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>

namespace {

constexpr int kMinSleepTime = 20;
// Milliseconds the thread wakes after an entry falls due.
constexpr int kDueMargin = 5;
constexpr std::size_t kMultiBufferSize = 256;
constexpr int kMultiCapacity = 64;
constexpr std::size_t kPacketHeader = sizeof(std::int32_t);

std::atomic<TRefreshThread::TTickSource> g_tickSource{nullptr};

std::uint32_t SystemTick()
{
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

QThread::Priority ToQtPriority(TThreadPriority p)
{
    switch (p) {
    case tpIdle: return QThread::IdlePriority;
    case tpLowest: return QThread::LowestPriority;
    case tpLower: return QThread::LowPriority;
    case tpNormal: return QThread::NormalPriority;
    case tpHigher: return QThread::HighPriority;
    case tpHighest: return QThread::HighestPriority;
    case tpTimeCritical: return QThread::TimeCriticalPriority;
    }
    return QThread::NormalPriority;
}

} // namespace

// ---------------------------------------------------------------------------------------------

REFRESH_ELEMENT::REFRESH_ELEMENT(int Code, int Index) : Code(Code), Index(Index)
{
    if (Code & (CW_MULTI_VALUE | CW_PACKET)) {
        // A multi-value datum stores one int per column; make room for the columns the code
        // word names, so a wide row cannot run past the buffer.
        const std::size_t columns = (static_cast<unsigned>(Code) & CW_COLUMNS_MASK) >> CW_COLUMNS_SHIFT;
        Buffer.assign(std::max(kMultiBufferSize, columns * sizeof(std::int32_t)), 0);
        Capacity = kMultiCapacity;
    } else {
        Buffer.assign(sizeof(std::int32_t), 0);
        Capacity = 1;
    }
}

bool REFRESH_ELEMENT::IsPacket() const
{
    return Code & CW_PACKET;
}

TRefreshEntry* REFRESH_ELEMENT::Find(const QObject* Target) const
{
    for (const auto& en : Entries)
        if (en->Target && en->Target == Target)
            return en.get();
    return nullptr;
}

// ---------------------------------------------------------------------------------------------

TRefreshThread::TRefreshThread(int SleepTime, TThreadPriority Priority)
    : m_sleepTime(std::max(SleepTime, kMinSleepTime))
{
    // Disabled from the start: counted as suspended at once, so GetEnabled is false before
    // the thread has even reached its wait.
    m_suspended = true;
    start(ToQtPriority(Priority));
}

TRefreshThread::~TRefreshThread()
{
    {
        std::lock_guard l(m_stateMutex);
        m_terminated = true;
        m_suspended = false;
    }
    m_wake.notify_all();

    // The thread may be about to post, or be blocked in, a cycle call to this thread. Run such
    // calls here (they see the termination and return at once) until the thread has ended.
    std::unique_lock l(m_stateMutex);
    while (!m_finished) {
        l.unlock();
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        l.lock();
        m_wake.wait_for(l, std::chrono::milliseconds(1), [this] { return m_finished; });
    }
    l.unlock();
    wait();
}

void TRefreshThread::run()
{
    for (;;) {
        {
            std::unique_lock l(m_stateMutex);
            if (!m_enabled && !m_terminated) {
                m_suspended = true;
                m_wake.wait(l, [this] { return !m_suspended || m_terminated; });
            }
            if (m_terminated)
                break;
            // The sleep time, or less when an entry falls due sooner: a datum is then read just
            // after its interval instead of up to a whole sleep later. The margin keeps the
            // deliveries' spacing above the interval when one read takes longer than the last.
            const int dueIn = m_dueIn.load();
            const int sleep = dueIn > 0 && dueIn + kDueMargin < m_sleepTime ? dueIn + kDueMargin : m_sleepTime;
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(sleep);
            // Disabling ends the sleep early: the thread goes straight back to its wait.
            m_wake.wait_until(l, until, [this] { return m_terminated || !m_enabled; });
            if (m_terminated)
                break;
            if (!m_enabled)
                continue;
        }
        // Termination from here on is handled by the destructor, which runs this call itself.
        QMetaObject::invokeMethod(this, [this] { SynchronizedCycle(); }, Qt::BlockingQueuedConnection);
    }
    // Notified under the lock: once the destructor sees the flag, this thread no longer
    // touches the condition variable.
    std::lock_guard l(m_stateMutex);
    m_finished = true;
    m_wake.notify_all();
}

bool TRefreshThread::Terminating() const
{
    std::lock_guard l(m_stateMutex);
    return m_terminated;
}

void TRefreshThread::SynchronizedCycle()
{
    if (Terminating())
        return;
    DoRefresh();
}

void TRefreshThread::SetEnabled(bool Enabled)
{
    {
        std::lock_guard l(m_stateMutex);
        m_enabled = Enabled;
        if (Enabled)
            m_suspended = false; // resume
    }
    m_wake.notify_all();
}

bool TRefreshThread::Enabled() const
{
    std::lock_guard l(m_stateMutex);
    return m_enabled;
}

bool TRefreshThread::Suspended() const
{
    std::lock_guard l(m_stateMutex);
    return m_suspended;
}

void TRefreshThread::SetSleepTime(int ms)
{
    TCriticalSectionLocker g(m_lock);
    std::lock_guard l(m_stateMutex);
    m_sleepTime = ms;
}

int TRefreshThread::SleepTime() const
{
    std::lock_guard l(m_stateMutex);
    return m_sleepTime;
}

void TRefreshThread::SetThreadPriority(TThreadPriority p)
{
    // The system may ignore the level (ordinary Linux scheduling has one level only).
    if (isRunning())
        setPriority(ToQtPriority(p));
}

void TRefreshThread::SetConnection(TQorConnection* c)
{
    TCriticalSectionLocker g(m_lock);
    m_connection = c;
}

// ---------------------------------------------------------------------------------------------

std::uint32_t TRefreshThread::Tick()
{
    const TTickSource source = g_tickSource.load();
    return source ? source() : SystemTick();
}

void TRefreshThread::SetTickSource(TTickSource Source)
{
    g_tickSource.store(Source);
}

REFRESH_ELEMENT* TRefreshThread::FindElement(int Code, int Index) const
{
    for (const auto& e : m_list)
        if (e->Code == Code && e->Index == Index)
            return e.get();
    return nullptr;
}

bool TRefreshThread::HasTarget(const QObject* Target) const
{
    for (const auto& e : m_list)
        if (e->Find(Target))
            return true;
    return false;
}

void TRefreshThread::RemoveEntry(REFRESH_ELEMENT* Element, QObject* Target)
{
    TCriticalSectionLocker g(m_lock);
    auto& entries = Element->Entries;
    auto it = std::find_if(entries.begin(), entries.end(),
                           [Target](const auto& en) { return en->Target && en->Target == Target; });
    if (it == entries.end())
        return;
    if (m_cycleDepth > 0) {
        // A running cycle still walks these lists: take the entry out when it ends.
        (*it)->Target = nullptr;
        m_removedInCycle = true;
        return;
    }
    entries.erase(it);
    if (entries.empty())
        m_list.erase(std::find_if(m_list.begin(), m_list.end(),
                                  [Element](const auto& e) { return e.get() == Element; }));
}

void TRefreshThread::RemoveAllElements()
{
    TCriticalSectionLocker g(m_lock);
    if (m_cycleDepth > 0) {
        for (auto& e : m_list)
            for (auto& en : e->Entries)
                en->Target = nullptr;
        m_removedInCycle = true;
        return;
    }
    m_list.clear();
}

void TRefreshThread::PurgeRemoved()
{
    m_removedInCycle = false;
    for (auto& e : m_list)
        std::erase_if(e->Entries, [](const auto& en) { return en->Target == nullptr; });
    std::erase_if(m_list, [](const auto& e) { return e->Entries.empty(); });
}

void TRefreshThread::ReloadAll()
{
    auto forced = [this] {
        TCriticalSectionLocker g(m_lock);
        const bool old = m_force;
        m_force = true;
        DoRefresh();
        m_force = old;
    };
    if (QThread::currentThread() == thread())
        forced();
    else
        QMetaObject::invokeMethod(this, forced, Qt::BlockingQueuedConnection);
}

// ---------------------------------------------------------------------------------------------

void TRefreshThread::DoRefresh()
{
    TCriticalSectionLocker g(m_lock);
    ++m_cycles;
    if (!Enabled() || !m_connection || !m_connection->IsUnitConnected()) {
        m_dueIn.store(-1);
        return;
    }

    const std::uint32_t now = Tick();
    ++m_cycleDepth;
    // Index loops: a delivery may add entries (appended) or remove them (deferred).
    for (std::size_t i = 0; i < m_list.size(); ++i) {
        REFRESH_ELEMENT* e = m_list[i].get();
        bool read = false;
        for (std::size_t j = 0; j < e->Entries.size(); ++j) {
            TRefreshEntry* en = e->Entries[j].get();
            if (!en->Target)
                continue;
            if (!m_force) {
                if (!en->Active)
                    continue;
                // Elapsed time in wrapping 32-bit arithmetic, so the tick's wrap does not
                // stall the entry.
                if (static_cast<std::uint32_t>(now - en->Last) <= static_cast<std::uint32_t>(en->Interval))
                    continue;
            }
            if (!read)
                read = ReadElement(e);
            if (!read)
                continue; // a later due entry of this element tries again
            Deliver(en->Target, e);
            en->Last = now;
        }
    }
    if (--m_cycleDepth == 0 && m_removedInCycle)
        PurgeRemoved();
    m_dueIn.store(NextDueIn());
}

int TRefreshThread::NextDueIn() const
{
    // Entries already overdue (their read failed) are left to the ordinary sleep, so that a
    // silent unit is not asked again at once.
    const std::uint32_t now = Tick();
    int soonest = -1;
    for (const auto& e : m_list) {
        for (const auto& en : e->Entries) {
            if (!en->Target || !en->Active)
                continue;
            const auto elapsed = static_cast<std::uint32_t>(now - en->Last);
            if (elapsed > static_cast<std::uint32_t>(en->Interval))
                continue;
            const int in = int(static_cast<std::uint32_t>(en->Interval) - elapsed) + 1;
            if (soonest < 0 || in < soonest)
                soonest = in;
        }
    }
    return soonest;
}

bool TRefreshThread::ReadElement(REFRESH_ELEMENT* e)
{
    // Fetched for every read: a delivery may have closed the link or dropped the connection.
    TQorConnection* c = m_connection;
    if (!c)
        return false;
    std::uint8_t* buf = e->Buffer.data();
    return c->WithLink([e, buf](ISerialLink* link) {
        if (e->IsPacket()) {
            int length = e->Capacity;
            const bool ok = link->ReadPacket(e->Code, buf + kPacketHeader, &length);
            // The count comes from the library: keep it within what the buffer was offered.
            length = std::clamp(length, 0, e->Capacity);
            const std::int32_t stored = length;
            std::memcpy(buf, &stored, sizeof stored);
            return ok;
        }
        if (e->Index >= 0)
            return link->ReadElement(e->Code, buf, e->Index);
        return link->ReadData(e->Code, buf);
    });
}

void TRefreshThread::Deliver(QObject* Target, REFRESH_ELEMENT* e)
{
    void* buf = e->Buffer.data();
    if (!Target->isWidgetType())
        if (auto* item = dynamic_cast<TRefreshTarget*>(Target)) {
            item->UpdateData(buf);
            return;
        }
    Perform(Target, WM_DATAAVAILABLE, reinterpret_cast<WPARAM>(buf), 0);
}
