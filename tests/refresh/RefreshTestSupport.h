#pragma once
// Helpers for the refresher tests: targets that record what the refresh cycle hands them, an
// event-loop wait with an upper bound, a tick the test controls, and a fixture with a real
// connection to the test link library and a refresher with the real thread.

#include "DataRefresher.h"
#include "ISerialLink.h"
#include "Messages.h"
#include "QorConnection.h"
#include "RecordingListener.h"
#include "RefreshTarget.h"
#include "TestLinkControl.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

constexpr int kPacketCode = CW_PACKET; // serial code 0
inline const std::vector<unsigned char> kPacketBytes = {10, 11, 12, 13, 14, 15, 16, 17, 18};

// The count and bytes of a packet record.
struct TRecordCopy
{
    std::int32_t Count = -1;
    std::vector<unsigned char> Bytes;

    static TRecordCopy From(const void* Record)
    {
        TRecordCopy r;
        std::memcpy(&r.Count, Record, sizeof r.Count);
        if (r.Count > 0) {
            const auto* b = static_cast<const unsigned char*>(Record) + sizeof r.Count;
            r.Bytes.assign(b, b + r.Count);
        }
        return r;
    }
};

// A data-item-like target: the refresher calls UpdateData on it.
class TRecordingTarget : public QObject, public TRefreshTarget
{
public:
    void UpdateData(void* Packet) override
    {
        ++Updates;
        LastBuffer = Packet;
        if (TakesPackets)
            Last = TRecordCopy::From(Packet);
        if (OnUpdate)
            OnUpdate();
    }

    int Updates = 0;
    bool TakesPackets = true; // the buffer is a packet record (count, then bytes)
    void* LastBuffer = nullptr;
    TRecordCopy Last;
    std::function<void()> OnUpdate;
};

// A control-like target: records the data-layer messages that reach its event(), and the
// packet of the last WM_DATAAVAILABLE.
class TMessageTarget : public TRecordingListener
{
public:
    TMessageTarget()
    {
        OnMessage = [this](TMessage& m) {
            if (m.Msg == WM_DATAAVAILABLE)
                LastPacket = TRecordCopy::From(reinterpret_cast<void*>(m.WParam));
        };
    }

    TRecordCopy LastPacket;
};

// Runs the event loop until Condition holds or TimeoutMs passes; returns Condition().
inline bool WaitUntil(const std::function<bool()>& Condition, int TimeoutMs = 3000)
{
    QDeadlineTimer deadline(TimeoutMs);
    while (!Condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Lets the event loop run for a short while (cycles of an enabled refresher run meanwhile).
inline void RunEvents(int Ms)
{
    QDeadlineTimer deadline(Ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The refresh tick under the test's control while an instance lives.
class TFakeTick
{
public:
    explicit TFakeTick(std::uint32_t Start) { Now().store(Start); TRefreshThread::SetTickSource(&Read); }
    ~TFakeTick() { TRefreshThread::SetTickSource(nullptr); }
    void Set(std::uint32_t v) { Now().store(v); }

private:
    static std::atomic<std::uint32_t>& Now()
    {
        static std::atomic<std::uint32_t> now{0};
        return now;
    }
    static std::uint32_t Read() { return Now().load(); }
};

class TRefreshFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestLink_Reset();
        TestLink_SetPacket(kPacketBytes.data(), int(kPacketBytes.size()));
        Connection = std::make_unique<TQorConnection>();
        Connection->SetDllName("TestSerialLink.dll");
        ASSERT_TRUE(Connection->LoadDll());
        Refresher = std::make_unique<TDataRefresher>();
        Refresher->SetConnection(Connection.get());
        Refresher->SetSleepTime(20);
        TestLink_ClearLog();
    }

    void TearDown() override
    {
        Refresher.reset();
        Connection.reset();
    }

    // Cycles run so far by the refresher's thread (or by ReloadAll).
    unsigned long Cycles() const { return Refresher->Thread()->CycleCount(); }

    // Lets at least n more cycles run.
    bool RunCycles(unsigned long n)
    {
        const unsigned long target = Cycles() + n;
        return WaitUntil([&] { return Cycles() >= target; });
    }

    std::unique_ptr<TQorConnection> Connection;
    std::unique_ptr<TDataRefresher> Refresher;
};
