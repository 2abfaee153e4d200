// The real SerQorDL against the simulated unit in its own process, over a pseudo-terminal.
#include "LinkLibrary.h"
#include "SimulatedUnit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

#include <array>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Both bounds are included, so the block spans 66 addresses. Twelve of them are listed below as
// undefined, which leaves 54 that can be read and written.
constexpr int CONFIG_FIRST = 161;
constexpr int CONFIG_LAST = 226;
const std::vector<int> UNDEFINED_IN_BLOCK = {176, 181, 190, 191, 192, 193, 201, 203, 217, 220, 221, 222};

// The range is tested first, then the list of holes: 160 and 227 fail on range, 176 fails on the
// list, and 166 passes both.
bool IsDefined(int Address)
{
    return Address >= CONFIG_FIRST && Address <= CONFIG_LAST
           && std::find(UNDEFINED_IN_BLOCK.begin(), UNDEFINED_IN_BLOCK.end(), Address) == UNDEFINED_IN_BLOCK.end();
}

// One library object serves all tests and is loaded on first use from the folder that holds the
// simulator's executable. A failed load marks the current test as failed but still returns the
// object, so callers check an entry point for null before they use it. Because loaded then stays
// false, the next call tries again.
TLinkLibrary& Library()
{
    static TLinkLibrary library;
    static bool loaded = false;
    if (!loaded) {
        QString error;
        loaded = library.Load(QFileInfo(TSimulatedUnit::Executable()).absolutePath(), error);
        if (!loaded)
            ADD_FAILURE() << error.toStdString();
    }
    return library;
}

// Records the connection changes the library reports through its callback, with the port
// and the thread each came on.
class TChangeRecorder
{
public:
    // Static, so that its address can be handed to the library as a plain function pointer; the
    // recorder itself travels as Context and has to outlive the registration. All three vectors
    // grow under one lock, so index i describes the same change in each of them.
    static void Report(void* Context, int Port, int Change)
    {
        auto* r = static_cast<TChangeRecorder*>(Context);
        std::lock_guard<std::mutex> hold(r->m_lock);
        r->m_changes.push_back(Change);
        r->m_ports.push_back(Port);
        r->m_threads.push_back(std::this_thread::get_id());
    }
    // Returns a copy made under the lock, so a test can compare it while another thread is still
    // reporting.
    std::vector<int> Changes()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_changes;
    }
    std::vector<int> Ports()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_ports;
    }
    std::vector<std::thread::id> Threads()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_threads;
    }

private:
    // Guards the three vectors together, since a loss is reported on whichever thread noticed it.
    std::mutex m_lock;
    std::vector<int> m_changes, m_ports;
    std::vector<std::thread::id> m_threads;
};

// Gives each test a fresh link with the recorder already attached, but no running unit: tests
// start that themselves because they need different arguments. A link destroyed while connected
// reports the disconnection, so the recorder must still exist at that moment.
class LinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(Library().Create, nullptr);
        // If creation fails, link is null and the assertion ends the test before its body runs;
        // TearDown then has nothing to destroy.
        link = Library().Create();
        ASSERT_NE(link, nullptr);
        ASSERT_TRUE(Library().SetCallback(link, &TChangeRecorder::Report, &changes));
    }

    void TearDown() override
    {
        // A test that destroys the link itself sets the pointer to null, which prevents a second
        // Destroy here. This runs before the fixture's members go, so the callback's context is
        // still valid.
        if (link)
            Library().Destroy(link);
    }

    void StartUnit(const QStringList& Arguments = {})
    {
        // An assertion in a helper leaves only the helper. The test continues with the failure
        // recorded, and normally stops at its next ASSERT_TRUE(ConnectSequence()).
        ASSERT_TRUE(sim.Start(Arguments)) << "the simulator did not start";
    }

    // The program's connect sequence; Record receives the identification.
    bool ConnectSequence(std::array<unsigned char, 6>* Record = nullptr)
    {
        std::array<unsigned char, 6> record{};
        // The order matters, and the chain stops at the first call that fails, so GetStatus
        // afterwards still tells why that call failed.
        if (!link->Initialize(0) || !link->SetPort(4) || !link->SelectStandardMode() || !link->Configure(0))
            return false;
        // The record is handed out even when identification fails, and Connect is tried only after
        // it succeeds.
        const bool identified = link->ReadIdentification(record.data());
        if (Record)
            *Record = record;
        return identified && link->Connect();
    }

    // A plain byte read gives 0 to 255, so -1 can only mean failure. No other link call follows
    // the read, so GetStatus still describes it.
    int Read(int Address)
    {
        int value = -1;
        return link->ReadMemory(0, Address, &value) ? value : -1;
    }

    TLinkStatistics Stats() { return Library().StatisticsOf(link); }

    TSimulatedUnit sim;
    // Made by the library's Create and to be released only through its Destroy, not with delete.
    // Null means that there is nothing left to release.
    ISerialLink* link = nullptr;
    TChangeRecorder changes;
};

} // namespace

TEST(SerQorDLExportsTest, VersionIsFiveZeroZero)
{
    ASSERT_NE(Library().Version, nullptr);
    // Starts with nines so that the two zeros expected below prove the fields were written.
    FILE_VERSION_DATA v{9, 9, 9, 9};
    ASSERT_TRUE(Library().Version(&v));
    EXPECT_EQ(v.Major, 5u);
    EXPECT_EQ(v.Minor, 0u);
    EXPECT_EQ(v.Release, 0u);
    EXPECT_FALSE(Library().Version(nullptr));
}

TEST(SerQorDLExportsTest, TheCallbackNeedsALink)
{
    TChangeRecorder changes;
    EXPECT_FALSE(Library().SetCallback(nullptr, &TChangeRecorder::Report, &changes));
}

// The program clears its callback before it unloads the library: from then on the library
// calls nothing of it.
TEST_F(LinkTest, AClearedCallbackIsNotCalledAgain)
{
    StartUnit();
    ASSERT_TRUE(ConnectSequence());
    // A null function clears the callback. The disconnection, the second connection and the
    // destruction while connected would each add an entry, so the single CC_CONNECTED at the end
    // shows that none was reported.
    ASSERT_TRUE(Library().SetCallback(link, nullptr, &changes));
    ASSERT_TRUE(link->Disconnect());
    ASSERT_TRUE(ConnectSequence());
    Library().Destroy(link);
    link = nullptr;
    EXPECT_EQ(changes.Changes(), std::vector<int>{CC_CONNECTED});
}

TEST_F(LinkTest, IdentificationInEachForm)
{
    struct TCase { QStringList Arguments; std::array<unsigned char, 6> Record; };
    // The plain forms carry their two numbers in bytes 1 and 2, the extended form in bytes 4 and
    // 5. The incompatible record is also read with success and SL_OK: the link hands over what the
    // unit sent and leaves the judgement to its caller.
    const TCase cases[] = {
        {{}, {0, 36, 25, 0, 0, 0}},
        {{"--ident", "extended"}, {0, 3, 1, 0, 36, 25}},
        {{"--ident", "incompatible"}, {0, 36, 24, 0, 0, 0}},
        {{"--ident-record", "7,36,25,0,0,0"}, {7, 36, 25, 0, 0, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Arguments.join(' ').toStdString());
        // Each case starts the simulator anew with its own arguments, while the link object stays
        // the same.
        StartUnit(c.Arguments);
        std::array<unsigned char, 6> record{};
        ASSERT_TRUE(link->Initialize(0));
        ASSERT_TRUE(link->SetPort(4));
        ASSERT_TRUE(link->Configure(0));
        ASSERT_TRUE(link->ReadIdentification(record.data()));
        EXPECT_EQ(link->GetStatus(), SL_OK);
        EXPECT_EQ(record, c.Record);
        // Ends this round's use of the port, so that the next case can run Initialize, SetPort and
        // Configure against the newly started unit.
        ASSERT_TRUE(link->Release());
    }
}

TEST_F(LinkTest, AUnitThatDoesNotIdentifyTimesOut)
{
    StartUnit({"--ident", "none"});
    // Filled with known values to show that a failed identification leaves the caller's buffer
    // untouched.
    std::array<unsigned char, 6> record{1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(link->Initialize(0));
    ASSERT_TRUE(link->Configure(0));
    EXPECT_FALSE(link->ReadIdentification(record.data()));
    EXPECT_EQ(link->GetStatus(), SL_TIMEOUT);
    EXPECT_EQ(record, (std::array<unsigned char, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(link->IsConnected());
    // The same unit switched to answering identifies at once.
    ASSERT_EQ(sim.Command("ident compatible"), "ok ident compatible");
    // This calls Initialize a second time with no Release in between, which is accepted because
    // the link is not connected.
    EXPECT_TRUE(ConnectSequence(&record));
    EXPECT_EQ(record[1], 36);
}

TEST_F(LinkTest, FactoryContentsAreTheCatalogueDefaults)
{
    StartUnit();
    ASSERT_TRUE(ConnectSequence());
    // address, raw: derived from the defaults by each parameter's conversion
    const std::pair<int, int> expected[] = {
        {162, 32}, {163, 68}, {164, 1}, {165, 0}, {166, 143}, {169, 18}, {194, 7}, {197, 179},
        {198, 28}, {204, 78}, {205, 1}, {212, 10}, {213, 33}, {216, 101}, {223, 59}, {224, 128}, {225, 10},
    };
    // A failed read yields -1, which matches no expected value, so each bad address is named and
    // the loop goes on to the rest.
    for (auto [address, raw] : expected)
        EXPECT_EQ(Read(address), raw) << "address " << address;
}

TEST_F(LinkTest, EveryConfigurationAddressIsWrittenWhereItBelongs)
{
    StartUnit();
    ASSERT_TRUE(ConnectSequence());
    for (int a = CONFIG_FIRST; a <= CONFIG_LAST; ++a) {
        if (!IsDefined(a))
            continue;
        int value = -1;
        ASSERT_TRUE(link->ReadMemory(0, a, &value)) << "address " << a;
        EXPECT_EQ(link->GetStatus(), SL_OK);
        // Since 7 and 256 share no factor, the 66 addresses of the block all get different bytes:
        // 161 gives 1130 & 0xFF = 106, and 162 gives 113. A value stored at the wrong address
        // therefore can't look right.
        ASSERT_TRUE(link->WriteMemory(0, a, (a * 7 + 3) & 0xFF)) << "address " << a;
    }
    // Checking waits until all writes are done, so that a write which also disturbed another
    // address is noticed.
    for (int a = CONFIG_FIRST; a <= CONFIG_LAST; ++a) {
        if (!IsDefined(a))
            continue;
        EXPECT_EQ(Read(a), (a * 7 + 3) & 0xFF) << "address " << a;
        // Peek asks the simulator directly rather than through the link. Without it, reading and
        // writing could both use the same wrong address and still agree.
        EXPECT_EQ(sim.Peek(a), (a * 7 + 3) & 0xFF) << "address " << a;
    }
}

TEST_F(LinkTest, AddressesWithoutAParameterAreNotDefined)
{
    StartUnit();
    ASSERT_TRUE(ConnectSequence());
    std::vector<int> addresses = UNDEFINED_IN_BLOCK;
    // Adds the neighbours just outside the block, 160 and 227, and values around and above one
    // byte, giving 19 addresses in all.
    addresses.insert(addresses.end(), {0, 100, 160, 227, 255, 256, 4000});
    // Counted by the unit itself. Two requests for each of 19 addresses and one for the word read
    // make 39; a single repeated request would raise the difference.
    const long long requestsBefore = sim.Stat("requests");
    for (int a : addresses) {
        // An unlikely value, so that a failed read which stored something would show.
        int value = 12345;
        EXPECT_FALSE(link->ReadMemory(0, a, &value)) << "address " << a;
        EXPECT_EQ(link->GetStatus(), SL_NOT_DEFINED) << "address " << a;
        EXPECT_EQ(value, 12345);
        EXPECT_FALSE(link->WriteMemory(0, a, 1)) << "address " << a;
        EXPECT_EQ(link->GetStatus(), SL_NOT_DEFINED) << "address " << a;
    }
    // A word at 226 reaches into 227.
    int word = 0;
    // The start address itself is defined, so only the second byte makes this read fail.
    EXPECT_FALSE(link->ReadMemory(CW_TWO_BYTES, 226, &word));
    EXPECT_EQ(link->GetStatus(), SL_NOT_DEFINED);
    // The unit's answer is final: no retries.
    EXPECT_EQ(sim.Stat("requests") - requestsBefore, static_cast<long long>(addresses.size() * 2 + 1));
    EXPECT_TRUE(link->IsConnected());
}

TEST_F(LinkTest, TheCommandItemIsReachedBySerialCodeZero)
{
    StartUnit();
    ASSERT_TRUE(ConnectSequence());
    int value = -1;
    ASSERT_TRUE(link->ReadData(0, &value));
    EXPECT_EQ(value, 0);
    // The value is kept and can be read back. In the erase test this same write comes just before
    // the order at address 161.
    ASSERT_TRUE(link->WriteData(0, 1));
    ASSERT_TRUE(link->ReadData(0, &value));
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(link->ReadData(9, &value));
    EXPECT_EQ(link->GetStatus(), SL_NOT_DEFINED);
    // 256 does not fit in a byte, so the link reports a bad argument, unlike the unknown item
    // above, which is reported as not defined.
    EXPECT_FALSE(link->WriteData(0, 256));
    EXPECT_EQ(link->GetStatus(), SL_BAD_ARGUMENT);
}

TEST_F(LinkTest, VectorsAndMatricesByCode)
{
    StartUnit();
    ASSERT_TRUE(ConnectSequence());
    // A code combines the item number in its low bits, flags for value size and multiple values,
    // and the column count shifted into its own field: item 1 with eight columns here, item 2 with
    // five, and item 3 with four words.
    const int vector = 1 | CW_MULTI_VALUE | (8 << CW_COLUMNS_SHIFT);
    const int matrix = 2 | CW_MULTI_VALUE | (5 << CW_COLUMNS_SHIFT);
    const int words = 3 | CW_TWO_BYTES | CW_MULTI_VALUE | (4 << CW_COLUMNS_SHIFT);

    std::array<int, 8> v{};
    ASSERT_TRUE(link->ReadData(vector, v.data()));
    EXPECT_EQ(v, (std::array<int, 8>{10, 20, 30, 40, 50, 60, 70, 80}));
    ASSERT_TRUE(link->WriteElement(vector, 3, 99));
    int one = 0;
    // The bare item number is enough to read one element. Index 3 is the fourth value, which held
    // 40 before the write.
    ASSERT_TRUE(link->ReadElement(1, &one, 3));
    EXPECT_EQ(one, 99);
    std::array<int, 8> written{1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(link->WriteVector(vector, written.data()));
    ASSERT_TRUE(link->ReadData(vector, v.data()));
    EXPECT_EQ(v, written);

    std::array<int, 5> row{};
    // With a matrix code the index selects a row and the whole row is returned, so the buffer
    // needs room for all five columns.
    ASSERT_TRUE(link->ReadElement(matrix, row.data(), 2));
    EXPECT_EQ(row, (std::array<int, 5>{20, 21, 22, 23, 24}));
    ASSERT_TRUE(link->WriteMatrixElement(matrix, 1, 4, 77));
    ASSERT_TRUE(link->ReadMatrixElement(matrix, &one, 1, 4));
    EXPECT_EQ(one, 77);
    std::array<int, 5> newRow{5, 4, 3, 2, 1};
    ASSERT_TRUE(link->WriteVectorRow(matrix, newRow.data(), 3));
    ASSERT_TRUE(link->ReadElement(matrix, row.data(), 3));
    EXPECT_EQ(row, newRow);
    // Rows count from 0 and row 3 was just used, so row 4 is the first one past the end. The
    // negative index below fails differently, as a bad argument.
    EXPECT_FALSE(link->ReadMatrixElement(matrix, &one, 4, 0));
    EXPECT_EQ(link->GetStatus(), SL_NOT_DEFINED);
    EXPECT_FALSE(link->ReadElement(matrix, row.data(), -1));
    EXPECT_EQ(link->GetStatus(), SL_BAD_ARGUMENT);

    std::array<int, 4> w{};
    ASSERT_TRUE(link->ReadData(words, w.data()));
    EXPECT_EQ(w, (std::array<int, 4>{1000, 2000, 3000, 4000}));
    // 65535 sets all 16 bits. Read back with CW_SIGNED the same bits mean -1, so the sign is a
    // matter of the reading code and not of the stored word.
    ASSERT_TRUE(link->WriteElement(words, 0, 65535));
    ASSERT_TRUE(link->ReadElement(3 | CW_TWO_BYTES | CW_SIGNED, &one, 0));
    EXPECT_EQ(one, -1);
    EXPECT_FALSE(link->ReadData(3, &one));  // bytes asked of a word table
    EXPECT_EQ(link->GetStatus(), SL_REFUSED);
}

TEST_F(LinkTest, TheLivePacketFollowsTheEngineAndTheMemory)
{
    StartUnit();
    ASSERT_TRUE(ConnectSequence());
    std::array<unsigned char, 64> packet{};
    // Length works both ways: it goes in as the buffer's capacity and comes back as the number of
    // bytes received.
    int length = static_cast<int>(packet.size());
    ASSERT_TRUE(link->ReadPacket(CW_PACKET, packet.data(), &length));
    ASSERT_EQ(length, 9);
    // Just started: idling at about 850 rpm, four cylinders (rpm = 117000 / raw).
    EXPECT_NEAR(117000.0 / packet[0], 850.0, 20.0);
    // 255 * 0.9 / 5 is 45.9, so the largest raw value accepted is 45.
    EXPECT_LE(packet[1], 255 * 0.9 / 5);        // lambda within 0-0.9 V
    EXPECT_EQ(packet[5], 100);                  // default position
    EXPECT_GE(packet[4], 20);                   // actuator within its bounds
    EXPECT_LE(packet[4], 240);
    EXPECT_LE(packet[6], 2);
    EXPECT_LE(packet[7], 3);
    // Solving the ratio gives r = 255 * 1.2492 / 2.2492, about 141.6; raw values from 140 to 144
    // pass.
    EXPECT_NEAR(packet[8], 142, 2);             // about 20 C: ratio 1.2492 = r / (255 - r)

    // These two writes change what the next packet must show: the position in byte 5 and the
    // coefficient behind byte 0.
    ASSERT_TRUE(link->WriteMemory(0, 168, 120));
    ASSERT_TRUE(link->WriteMemory(0, 163, 2));  // six cylinders: coefficient 78000
    // The call before left 9 here, so the full capacity has to be set again.
    length = static_cast<int>(packet.size());
    ASSERT_TRUE(link->ReadPacket(CW_PACKET, packet.data(), &length));
    EXPECT_EQ(packet[5], 120);
    // The engine still runs at the same speed, so the raw value must drop with the coefficient:
    // 78000 / 850 is about 92, where four cylinders gave about 138. Raw values from 90 to 93 meet
    // the tolerance.
    EXPECT_NEAR(78000.0 / packet[0], 850.0, 20.0);

    std::array<unsigned char, 4> small{};
    // Four bytes can't hold the nine-byte packet. The call fails as a whole and sets the length to
    // 0, so a caller can't mistake a partial packet for a full one.
    length = static_cast<int>(small.size());
    EXPECT_FALSE(link->ReadPacket(CW_PACKET, small.data(), &length));
    EXPECT_EQ(link->GetStatus(), SL_BAD_ARGUMENT);
    EXPECT_EQ(length, 0);
    length = 64;
    EXPECT_FALSE(link->ReadPacket(CW_PACKET | 5, packet.data(), &length));
    EXPECT_EQ(link->GetStatus(), SL_NOT_DEFINED);

    ASSERT_EQ(sim.Command("engine stopped"), "ok engine stopped");
    length = 64;
    ASSERT_TRUE(link->ReadPacket(CW_PACKET, packet.data(), &length));
    // The raw value grows as the speed falls, so a standing engine shows the largest byte and not
    // zero.
    EXPECT_EQ(packet[0], 255);
}

TEST_F(LinkTest, OneLostOrCorruptedAnswerIsRecoveredByARetry)
{
    StartUnit();
    ASSERT_TRUE(ConnectSequence());
    for (const char* fault : {"drop", "corrupt"}) {
        SCOPED_TRACE(fault);
        // The counters run on through both passes of the loop, so only differences from this
        // snapshot are compared.
        const TLinkStatistics before = Stats();
        const long long requests = sim.Stat("requests");
        ASSERT_EQ(sim.Command(fault), QStringLiteral("ok ") + fault);
        EXPECT_EQ(Read(166), 143);
        EXPECT_EQ(link->GetStatus(), SL_OK);
        // Two requests reached the unit, the first one and its repeat. The fault therefore hit a
        // single answer, and the caller saw an ordinary success.
        EXPECT_EQ(sim.Stat("requests") - requests, 2);
        EXPECT_EQ(Stats().Retries - before.Retries, 1u);
        // Only a corrupted answer arrives and can fail its checksum; a dropped one leaves nothing
        // to count.
        if (std::string(fault) == "corrupt") {
            EXPECT_EQ(Stats().BadChecksums - before.BadChecksums, 1u);
        }
        // Writes carry address and value, so they are retried too.
        ASSERT_EQ(sim.Command(fault), QStringLiteral("ok ") + fault);
        EXPECT_TRUE(link->WriteMemory(0, 167, 42));
        EXPECT_EQ(sim.Peek(167), 42);
        EXPECT_TRUE(link->IsConnected());
    }
}

TEST_F(LinkTest, ALateAnswerIsNeverTakenForTheNextOne)
{
    StartUnit();
    ASSERT_TRUE(ConnectSequence());
    // Longer than one attempt's deadline (turnaround 80 ms in these tests), shorter than two.
    ASSERT_EQ(sim.Command("delay 140"), "ok delay 140");
    EXPECT_EQ(Read(166), 143);
    // The repeated request for 166 leads to a second answer carrying 143. If that were accepted
    // here, the result would be 143 instead of 100.
    EXPECT_EQ(Read(167), 100);
    EXPECT_EQ(Read(168), 100);
    // Shows that a leftover answer did arrive and was discarded. The exact number depends on
    // timing, hence the lower bound.
    EXPECT_GE(Stats().StaleFrames, 1u);
    EXPECT_TRUE(link->IsConnected());
}

TEST_F(LinkTest, SilenceEndsTheConnectionAndTheProgramIsTold)
{
    StartUnit();
    ASSERT_TRUE(ConnectSequence());
    EXPECT_EQ(changes.Changes(), std::vector<int>{CC_CONNECTED});

    ASSERT_EQ(sim.Command("silent"), "ok silent");
    // The value is of no interest here; the temporary array lives until the whole expression is
    // finished, so the pointer stays valid during the call.
    EXPECT_FALSE(link->ReadMemory(0, 166, &std::array<int, 1>{}[0]));
    EXPECT_EQ(link->GetStatus(), SL_TIMEOUT);
    EXPECT_FALSE(link->IsConnected());
    int value = 0;
    // With the connection gone, this read is turned down with SL_NOT_CONNECTED instead of running
    // into another timeout, and it adds no second CC_LOST.
    EXPECT_FALSE(link->ReadMemory(0, 166, &value));
    EXPECT_EQ(link->GetStatus(), SL_NOT_CONNECTED);
    EXPECT_EQ(changes.Changes(), (std::vector<int>{CC_CONNECTED, CC_LOST}));

    // The unit comes back: the program's connect sequence works again.
    ASSERT_EQ(sim.Command("back"), "ok back");
    ASSERT_TRUE(ConnectSequence());
    EXPECT_EQ(Read(166), 143);
    ASSERT_TRUE(link->Disconnect());
    ASSERT_TRUE(link->Disconnect());  // only changes are reported
    EXPECT_EQ(changes.Changes(), (std::vector<int>{CC_CONNECTED, CC_LOST, CC_CONNECTED, CC_DISCONNECTED}));
    EXPECT_EQ(changes.Ports(), (std::vector<int>{4, 4, 4, 4}));
}

TEST_F(LinkTest, ALossNoticedOnAnotherThreadIsReportedOnThatThreadAtOnce)
{
    StartUnit();
    ASSERT_TRUE(ConnectSequence());
    ASSERT_EQ(sim.Command("silent"), "ok silent");
    int status = -1;
    std::vector<int> seenInside;
    std::thread::id workerId;
    // The lambda writes the test's local variables by reference. They need no lock because they
    // are read only after join, which also orders the writes before the reads.
    std::thread worker([&] {
        workerId = std::this_thread::get_id();
        int value = 0;
        link->ReadMemory(0, 166, &value);
        seenInside = changes.Changes();  // before any other call
        status = link->GetStatus();
    });
    worker.join();
    EXPECT_EQ(status, SL_TIMEOUT);
    EXPECT_EQ(seenInside, (std::vector<int>{CC_CONNECTED, CC_LOST}));
    const std::vector<std::thread::id> threads = changes.Threads();
    ASSERT_EQ(threads.size(), 2u);
    // The connection was reported on the test's own thread and the loss on the worker's: the
    // callback runs inside the call that caused the change. A program's callback must therefore
    // cope with being called on any thread that uses the link.
    EXPECT_EQ(threads[0], std::this_thread::get_id());
    EXPECT_EQ(threads[1], workerId);
    EXPECT_FALSE(link->IsConnected());
    // Asking for the connection state afterwards does not report the loss again.
    EXPECT_EQ(changes.Changes().size(), 2u);
}

TEST_F(LinkTest, AUnitThatGoesAwayEndsTheConnectionAtOnce)
{
    StartUnit();
    ASSERT_TRUE(ConnectSequence());
    sim.Kill();
    int value = 0;
    EXPECT_FALSE(link->ReadMemory(0, 166, &value));
    // A vanished device is told apart from a silent unit: this gives SL_NO_DEVICE, where silence
    // gives SL_TIMEOUT.
    EXPECT_EQ(link->GetStatus(), SL_NO_DEVICE);
    EXPECT_FALSE(link->IsConnected());
    EXPECT_EQ(changes.Changes(), (std::vector<int>{CC_CONNECTED, CC_LOST}));

    // A new unit on a new device.
    StartUnit();
    // The same link object is used again after the loss; the full sequence is enough, with no
    // Release or Destroy before it.
    ASSERT_TRUE(ConnectSequence());
    EXPECT_EQ(Read(166), 143);
}

TEST_F(LinkTest, CallsInTheWrongOrderFailWithAStatus)
{
    int value = 0;
    std::array<unsigned char, 6> record{};
    EXPECT_FALSE(link->IsConnected());
    EXPECT_FALSE(link->ReadMemory(0, 166, &value));
    EXPECT_EQ(link->GetStatus(), SL_NOT_CONNECTED);
    EXPECT_FALSE(link->WriteData(0, 1));
    EXPECT_EQ(link->GetStatus(), SL_NOT_CONNECTED);
    EXPECT_FALSE(link->Connect());
    EXPECT_EQ(link->GetStatus(), SL_OUT_OF_ORDER);
    EXPECT_FALSE(link->Configure(0));
    EXPECT_EQ(link->GetStatus(), SL_OUT_OF_ORDER);
    EXPECT_FALSE(link->ReadIdentification(record.data()));
    EXPECT_EQ(link->GetStatus(), SL_OUT_OF_ORDER);
    // Ending what was never begun counts as success, so cleanup code can call Disconnect and
    // Release without checking the state first.
    EXPECT_TRUE(link->Disconnect());
    EXPECT_TRUE(link->Disconnect());
    EXPECT_TRUE(link->Release());
    // The null pointer is checked before the order of calls: with a valid buffer the same call
    // gave SL_OUT_OF_ORDER above.
    EXPECT_FALSE(link->ReadIdentification(nullptr));
    EXPECT_EQ(link->GetStatus(), SL_BAD_ARGUMENT);

    StartUnit();
    ASSERT_TRUE(ConnectSequence());
    EXPECT_TRUE(link->Connect());  // already connected: stays so
    EXPECT_FALSE(link->ReadMemory(0, 166, nullptr));
    EXPECT_EQ(link->GetStatus(), SL_BAD_ARGUMENT);
    EXPECT_FALSE(link->ReadPacket(CW_PACKET, nullptr, &value));
    EXPECT_EQ(link->GetStatus(), SL_BAD_ARGUMENT);
    // 256 and -129 lie one step outside what a byte can hold, unsigned and signed. The third value
    // is far outside.
    for (int bad : {256, -129, -10000001}) {
        EXPECT_FALSE(link->WriteMemory(0, 166, bad)) << bad;
        EXPECT_EQ(link->GetStatus(), SL_BAD_ARGUMENT);
    }
    EXPECT_EQ(sim.Peek(166), 143);  // nothing reached the unit
    // Port, mode and initialization can't be changed while connected. The refusals leave the
    // connection and port 4 as they were.
    EXPECT_FALSE(link->SetPort(0));
    EXPECT_EQ(link->GetStatus(), SL_OUT_OF_ORDER);
    EXPECT_FALSE(link->SelectAlternateMode());
    EXPECT_FALSE(link->Initialize(0));
    EXPECT_EQ(link->GetPort(), 4);
    EXPECT_TRUE(link->IsConnected());

    // Release while connected ends the connection, and tells the program.
    EXPECT_TRUE(link->Release());
    EXPECT_FALSE(link->IsConnected());
    EXPECT_FALSE(link->ReadMemory(0, 166, &value));
    EXPECT_EQ(link->GetStatus(), SL_NOT_CONNECTED);
    EXPECT_EQ(changes.Changes(), (std::vector<int>{CC_CONNECTED, CC_DISCONNECTED}));

    // Destroyed while connected: the connection ends cleanly.
    ASSERT_TRUE(ConnectSequence());
    // The recorder must still exist here, because destroying a connected link reports
    // CC_DISCONNECTED before it is gone.
    Library().Destroy(link);
    link = nullptr;
    EXPECT_EQ(changes.Changes(), (std::vector<int>{CC_CONNECTED, CC_DISCONNECTED, CC_CONNECTED, CC_DISCONNECTED}));
}

TEST_F(LinkTest, PortsThatMapToNoDeviceMakeConnectFail)
{
    StartUnit();
    EXPECT_FALSE(link->SetPort(9));
    EXPECT_EQ(link->GetStatus(), SL_BAD_ARGUMENT);
    ASSERT_TRUE(link->Initialize(0));
    // In the test of the unit that does not identify, Initialize and Configure succeed without any
    // SetPort. Here they follow a refused port number, and the missing device shows only at
    // Configure and again at Connect.
    EXPECT_FALSE(link->Configure(0));
    EXPECT_EQ(link->GetStatus(), SL_NO_DEVICE);
    EXPECT_FALSE(link->Connect());
    EXPECT_EQ(link->GetStatus(), SL_NO_DEVICE);

    qputenv("SERQORDL_PORT4", "/nonexistent/tty");
    ASSERT_TRUE(link->SetPort(4));
    // SetPort itself accepted port 4, as it checks the number and not the device; opening the
    // device is what fails.
    EXPECT_FALSE(link->Connect());
    EXPECT_EQ(link->GetStatus(), SL_NO_DEVICE);

    // Any port can be pointed at the unit; the alternate mode works on it as well.
    qputenv("SERQORDL_PORT2", sim.Device().toUtf8());
    ASSERT_TRUE(link->SetPort(2));
    ASSERT_TRUE(link->SelectAlternateMode());
    ASSERT_TRUE(link->Configure(0));
    ASSERT_TRUE(link->Connect());
    EXPECT_EQ(link->GetPort(), 2);
    EXPECT_EQ(Read(166), 143);
    // The environment belongs to the whole process, so the setting would otherwise carry over into
    // later tests.
    qunsetenv("SERQORDL_PORT2");
}

TEST_F(LinkTest, TheEraseOrderRestoresTheFactoryContents)
{
    // 400 ms leaves enough time to see the unit refuse requests while it is still erasing.
    StartUnit({"--erase-ms", "400"});
    ASSERT_TRUE(ConnectSequence());
    ASSERT_TRUE(link->WriteMemory(0, 166, 1));
    // The order takes two steps: 1 in the command item, then 8 at address 161. The 1 written to
    // 166 before them makes the return to 143 visible.
    ASSERT_TRUE(link->WriteData(0, 1));
    ASSERT_TRUE(link->WriteMemory(0, 161, 8));
    int value = 0;
    EXPECT_FALSE(link->ReadMemory(0, 166, &value));
    EXPECT_EQ(link->GetStatus(), SL_REFUSED);  // busy erasing
    EXPECT_FALSE(link->WriteMemory(0, 166, 2));
    EXPECT_EQ(link->GetStatus(), SL_REFUSED);
    EXPECT_TRUE(link->WriteMemory(0, 161, 8));  // the order again, as a retry would send it
    QElapsedTimer timer;
    timer.start();
    // A refused read does not end the connection, so the loop can simply ask again every 20 ms.
    // The time limit keeps a unit that never finishes from hanging the test; the check on the
    // value then fails.
    while (!link->ReadMemory(0, 166, &value) && timer.elapsed() < 3000)
        QThread::msleep(20);
    EXPECT_EQ(value, 143);
    // Address 161 and the command item both return to 0, so no part of the order is left standing
    // after the erase.
    EXPECT_EQ(Read(161), 0);
    ASSERT_TRUE(link->ReadData(0, &value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(link->IsConnected());
}

TEST_F(LinkTest, TheControlFifoAndSignalsChangeTheRunningUnit)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("unit.ctl"));
    StartUnit({"--control", fifo});
    ASSERT_TRUE(ConnectSequence());
    {
        QFile control(fifo);
        // Opening a FIFO for writing waits until someone has it open for reading, so the simulator
        // must already be listening. The block closes the file at its end, which sends the
        // buffered command before the reply is awaited.
        ASSERT_TRUE(control.open(QIODevice::WriteOnly));
        control.write("poke 166 9\n");
    }
    EXPECT_EQ(sim.ReadReply(), "ok poke 166 9");
    EXPECT_EQ(Read(166), 9);

    ASSERT_EQ(::kill(static_cast<pid_t>(sim.ProcessId()), SIGUSR2), 0);  // memory reset
    ASSERT_TRUE(sim.Command("stats").startsWith("ok stats"));            // the signal is taken by now
    EXPECT_EQ(Read(166), 143);
    // The memory reset has to be checked before this signal, because a silent unit no longer
    // answers reads. Its command channel still replies, as the stats line below relies on.
    ASSERT_EQ(::kill(static_cast<pid_t>(sim.ProcessId()), SIGUSR1), 0);  // silent
    ASSERT_TRUE(sim.Command("stats").startsWith("ok stats"));
    int value = 0;
    EXPECT_FALSE(link->ReadMemory(0, 166, &value));
    EXPECT_EQ(link->GetStatus(), SL_TIMEOUT);
}


namespace {

// Keeps an environment variable's value for the test's length.
class TEnvironmentGuard
{
public:
    // Only the pointer to the name is kept, so it must outlive the guard, as a string literal
    // does. The separate flag is needed because qgetenv gives an empty value both for an unset
    // variable and for one set to nothing.
    explicit TEnvironmentGuard(const char* Name) : m_name(Name), m_had(qEnvironmentVariableIsSet(Name)), m_value(qgetenv(Name)) {}
    // Runs on every way out of the test, including a failed assertion, so later tests find the
    // variable as it was.
    ~TEnvironmentGuard()
    {
        if (m_had)
            qputenv(m_name, m_value);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_value;
};

} // namespace

TEST_F(LinkTest, TheProgramsChoiceOfDeviceIsPortFourBelowTheEnvironment)
{
    StartUnit();
    // Placed after the unit's start, so it saves the value that is in force at that point.
    TEnvironmentGuard keep("SERQORDL_PORT4");
    // The environment ranks above the program's choice, so it has to be out of the way for the
    // choice to take effect.
    qunsetenv("SERQORDL_PORT4");
    // A stable name: a link that keeps pointing at the adapter whatever node it gets.
    QTemporaryDir byId;
    const QString stable = byId.filePath(QStringLiteral("usb-Maker_Adapter_A1B2-if00-port0"));
    ASSERT_TRUE(QFile::link(sim.Device(), stable));
    ASSERT_TRUE(Library().SetPortDevice(link, 4, stable.toLocal8Bit().constData()));
    ASSERT_TRUE(ConnectSequence());
    EXPECT_EQ(Read(166), 143);
    ASSERT_TRUE(link->Disconnect());

    // The environment still wins over the choice; clearing the choice leaves the default.
    qputenv("SERQORDL_PORT4", "/nonexistent/tty");
    EXPECT_FALSE(ConnectSequence());
    EXPECT_EQ(link->GetStatus(), SL_NO_DEVICE);
    // The reverse of the first case: the variable names the real unit and the choice a missing
    // device, so connecting proves which of the two was used.
    qputenv("SERQORDL_PORT4", sim.Device().toLocal8Bit());
    ASSERT_TRUE(Library().SetPortDevice(link, 4, "/nonexistent/tty"));
    ASSERT_TRUE(ConnectSequence());
    ASSERT_TRUE(link->Disconnect());

    // 5 and -1 lie just outside the port numbers 0 to 4.
    EXPECT_FALSE(Library().SetPortDevice(link, 5, "/dev/null"));
    EXPECT_FALSE(Library().SetPortDevice(link, -1, "/dev/null"));
    EXPECT_FALSE(Library().SetPortDevice(nullptr, 4, "/dev/null"));
    EXPECT_TRUE(Library().SetPortDevice(link, 4, nullptr));
}

TEST_F(LinkTest, ThePortListNamesThePseudoTerminalBehindPortFour)
{
    StartUnit();
    // Without a buffer the call only reports the length it needs. The terminating zero is not
    // counted, hence the extra byte in the buffer below.
    const int length = Library().PortList(nullptr, 0);
    ASSERT_GT(length, 0);
    char tooSmall[4] = {'x', 'x', 'x', 'x'};
    // A buffer that is too small gets an empty string instead of a cut-off list, and the full
    // length is returned so that the caller can allocate and ask again.
    EXPECT_EQ(Library().PortList(tooSmall, sizeof tooSmall), length);
    EXPECT_EQ(tooSmall[0], '\0');

    std::vector<char> buffer(std::size_t(length) + 1);
    ASSERT_EQ(Library().PortList(buffer.data(), int(buffer.size())), length);
    int found = 0;
    for (const QString& line : QString::fromLocal8Bit(buffer.data(), length).split('\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split('\t');
        ASSERT_EQ(fields.size(), 7) << line.toStdString();
        if (fields[0] == sim.Device()) {
            ++found;
            EXPECT_EQ(fields[1], sim.Device());  // no stable name of its own
            EXPECT_EQ(fields[6], QStringLiteral("4"));
        }
    }
    // The device must be listed exactly once, even though it is found both as a device and as the
    // one behind port 4.
    EXPECT_EQ(found, 1);
}

TEST_F(LinkTest, TheTranscriptRecordsEveryExchangeAndIsRotatedBySize)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("transcript.txt"));
    EXPECT_FALSE(Library().SetTranscript(link, dir.filePath(QStringLiteral("missing/t.txt")).toLocal8Bit().constData(), 0));
    StartUnit();
    // Started before connecting, so that the identification exchange is recorded too. The attempt
    // above fails because the file's folder does not exist.
    ASSERT_TRUE(Library().SetTranscript(link, path.toLocal8Bit().constData(), 4096));
    ASSERT_TRUE(ConnectSequence());
    ASSERT_TRUE(sim.Command("corrupt").startsWith("ok"));
    EXPECT_EQ(Read(166), 143);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    // The identification exchange as the simulator documents it, and what the library made of
    // the corrupted answer and its retry.
    EXPECT_TRUE(text.contains(QStringLiteral(" TX a5 00 01 01 ef 8c  IDENTIFY #1\n"))) << text.toStdString();
    // The bytes 24 19 are 36 and 25 in hexadecimal, the numbers the identification record carries.
    EXPECT_TRUE(text.contains(QStringLiteral(" RX a5 07 81 01 00 00 24 19 00 00 00 87 e3  IDENTIFY+ANSWER #1 status 0\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("-- connected\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("  bad checksum\n")));
    // The byte after 90 and the number after # change from request to request and are matched
    // loosely. The value is fixed: 8f is 143.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral(" RX a5 02 90 [0-9a-f]{2} 00 8f [0-9a-f ]+  READ_MEM\\+ANSWER #\\d+ status 0\n"))));

    // Enough exchanges to pass the 4096-byte limit set above and force a rotation.
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(Read(166), 143);
    EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral(".1")));
    EXPECT_LE(QFileInfo(path).size(), 4096);
    EXPECT_LE(QFileInfo(path + QStringLiteral(".1")).size(), 4096);
    // The old file is nearly full, which shows that it was put aside only when the next entry
    // would not fit, while neither file exceeds the limit.
    EXPECT_GT(QFileInfo(path + QStringLiteral(".1")).size(), 3000);

    ASSERT_TRUE(Library().SetTranscript(link, "", 0));
    // The baseline is taken after recording was switched off; the read that follows must add
    // nothing.
    const qint64 stopped = QFileInfo(path).size();
    EXPECT_EQ(Read(166), 143);
    EXPECT_EQ(QFileInfo(path).size(), stopped);
}

TEST_F(LinkTest, APacedAnswerIsAwaitedWholeNotByteByByte)
{
    StartUnit({"--baud", "19200"});
    ASSERT_TRUE(ConnectSequence());
    const TLinkStatistics before = Stats();
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Read(166), 143);
        int value = 0;
        // This failure is intended: each round then has one eight-byte and one seven-byte answer,
        // two exchanges in all, which makes the 20 checked below.
        EXPECT_FALSE(link->ReadMemory(0, 176, &value));  // a shorter answer: not defined
        EXPECT_EQ(link->GetStatus(), SL_NOT_DEFINED);
    }
    const TLinkStatistics after = Stats();
    const std::uint64_t exchanges = after.Exchanges - before.Exchanges;
    ASSERT_EQ(exchanges, 20u);
    // A slower line alone must not cause repeats, which would also distort the count of waits.
    EXPECT_EQ(after.Retries, before.Retries);
    // At most the shortest frame, then the rest: eight-byte answers arrive in two waits,
    // seven-byte ones in one; a wait per byte would be seven or eight.
    EXPECT_LE(after.ReadWaits - before.ReadWaits, 30u);
}

// The turnaround is set before the first test runs, and so before Library() loads the library on
// first use.
int main(int argc, char** argv)
{
    // Short answer allowance: the simulator does not pace here, so answers come at once.
    qputenv("SERQORDL_TURNAROUND_MS", "80");
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
