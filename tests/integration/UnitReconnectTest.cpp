// Finding the unit again after a loss, against the simulated unit: the same unit with the same
// values carries on, other values wait for the installer's choice, another identification is
// a new connect; the simulator's own transcript shows that nothing was written unasked.
#include "UnitFixture.h"

#include "QorNumber.h"
#include "UnitBackup.h"
#include "UnitReconnect.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int TPS_ADDRESS = 166;  // TPS_PER_AFFONDATA, 143 from the factory

// Runs the simulated unit with a transcript on disk and sets a TUnitReconnect beside the fixture's
// dm. A test connects, loses the unit through LoseTheUnit, may change it while it is silent, then
// sends it "back" and checks what the reconnect makes of it.
class UnitReconnectTest : public UnitFixture
{
protected:
    QStringList UnitArguments() const override
    {
        return {"--transcript", transcriptDir.filePath(QStringLiteral("unit.txt"))};
    }
    void SetUp() override
    {
        ASSERT_TRUE(transcriptDir.isValid());
        UnitFixture::SetUp();
        dm->UnitBackup()->SetFolder(backupDir.path());
        reconnect = std::make_unique<TUnitReconnect>(*dm);
        // Kept short so that more than one look for the unit fits into the pauses the tests make,
        // the shortest being 50 ms.
        reconnect->SetRetryInterval(20);
    }
    void TearDown() override
    {
        // It works on *dm, so it has to go before the base class takes its part down.
        reconnect.reset();
        UnitFixture::TearDown();
    }
    // The unit goes silent and the program notices on its next read.
    void LoseTheUnit()
    {
        ASSERT_TRUE(unit.Command(QStringLiteral("silent")).startsWith("ok"));
        // The load is only there to run into the silence, so its result is not looked at. The link
        // counts as lost as soon as Load returns, while the waiting state may come later through
        // the event loop, hence the qWaitFor.
        dm->Number(QStringLiteral("TPS_PER_AFFONDATA"))->Load();
        ASSERT_FALSE(Connected());
        ASSERT_TRUE(QTest::qWaitFor([this] { return reconnect->Waiting(); }, 2000));
    }
    // What the simulator received: its transcript's request lines.
    QStringList Requests()
    {
        QFile f(transcriptDir.filePath(QStringLiteral("unit.txt")));
        // EXPECT and not ASSERT, because an ASSERT can only return from a void function. An
        // unopened file yields no lines.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QStringList lines;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.contains(" RX "))
                lines << QString::fromLatin1(line);
        return lines;
    }
    int Writes() { return int(Requests().filter(QStringLiteral("WRITE_")).size()); }
    int BackupCount() { return int(dm->UnitBackup()->List().size()); }

    QTemporaryDir transcriptDir;
    QTemporaryDir backupDir;
    std::unique_ptr<TUnitReconnect> reconnect;
};

} // namespace

TEST_F(UnitReconnectTest, TheSameUnitWithTheSameValuesCarriesOnWithinTwoSeconds)
{
    Connect();
    LoseTheUnit();
    // Attached after the loss and before "back", so it can count nothing but this return.
    QSignalSpy carriedOn(reconnect.get(), &TUnitReconnect::CarriedOn);
    // Silent for a few looks first: every look goes unanswered and waiting goes on.
    QTest::qWait(150);
    EXPECT_TRUE(reconnect->Waiting());
    QElapsedTimer back;
    // Started before the command, so the time the simulator takes to answer counts too; the limit
    // in qWaitFor alone would begin only after it.
    back.start();
    ASSERT_TRUE(unit.Command(QStringLiteral("back")).startsWith("ok"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return carriedOn.count() == 1; }, 2000));
    EXPECT_LT(back.elapsed(), 2000);
    EXPECT_TRUE(Connected());
    EXPECT_EQ(reconnect->State(), TUnitReconnect::TState::Idle);
    EXPECT_EQ(dm->Number(QStringLiteral("TPS_PER_AFFONDATA"))->RawValue(), 143);
    EXPECT_EQ(BackupCount(), 1);  // the first connect's only
    EXPECT_EQ(Writes(), 0);
}

TEST_F(UnitReconnectTest, OtherValuesWaitForTheInstallersChoiceAndNothingIsWrittenUnasked)
{
    struct TCase { bool WriteProgram; int Expected; };
    // In both passes the program holds 150 and the unit comes back with 143. Writing the program's
    // values must leave 150 on both sides, taking the unit's must leave 143.
    for (const TCase c : {TCase{true, 150}, TCase{false, 143}}) {
        ASSERT_TRUE(unit.Poke(TPS_ADDRESS, 150));
        Connect();
        ASSERT_EQ(dm->Number(QStringLiteral("TPS_PER_AFFONDATA"))->RawValue(), 150);
        LoseTheUnit();
        ASSERT_EQ(dm->Number(QStringLiteral("TPS_PER_AFFONDATA"))->RawValue(), 150);
        // The ignition cycle took the unit back to its factory contents.
        ASSERT_TRUE(unit.Command(QStringLiteral("reset")).startsWith("ok"));
        QSignalSpy differ(reconnect.get(), &TUnitReconnect::Differ);
        QSignalSpy carriedOn(reconnect.get(), &TUnitReconnect::CarriedOn);
        ASSERT_TRUE(unit.Command(QStringLiteral("back")).startsWith("ok"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return differ.count() == 1; }, 2000))
            << carriedOn.count() << " " << int(reconnect->State()) << " "
            << dm->Number(QStringLiteral("TPS_PER_AFFONDATA"))->RawValue();
        EXPECT_EQ(reconnect->State(), TUnitReconnect::TState::Choosing);
        ASSERT_TRUE(Connected());

        const QList<TDiffRow>& rows = reconnect->Difference().Rows;
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [](const TDiffRow& r) { return r.Name == QStringLiteral("TPS_PER_AFFONDATA"); });
        ASSERT_NE(row, rows.end());
        EXPECT_EQ(row->First, QStringLiteral("2.8"));  // the unit's
        EXPECT_NE(row->Second, row->First);            // the program's
        // Until the choice, the window shows what the unit holds and nothing went to it.
        EXPECT_EQ(dm->Number(QStringLiteral("TPS_PER_AFFONDATA"))->RawValue(), 143);
        EXPECT_EQ(Writes(), 0);
        EXPECT_EQ(unit.Peek(TPS_ADDRESS), 143);

        if (c.WriteProgram) {
            QStringList failed;
            EXPECT_TRUE(reconnect->WriteProgramValues(&failed)) << failed.join(',').toStdString();
            // One write per differing row: values that agree are not sent again.
            EXPECT_EQ(Writes(), rows.size());
        } else {
            reconnect->TakeUnitValues();
            EXPECT_EQ(Writes(), 0);
        }
        EXPECT_EQ(reconnect->State(), TUnitReconnect::TState::Idle);
        EXPECT_EQ(unit.Peek(TPS_ADDRESS), c.Expected);
        EXPECT_EQ(dm->Number(QStringLiteral("TPS_PER_AFFONDATA"))->RawValue(), c.Expected);

        dm->CloseLink(false);
        // The second pass expects 0 writes again although the first pass wrote, so the restarted
        // simulator has to begin its transcript anew.
        ASSERT_TRUE(unit.Start(UnitArguments()));
    }
}

TEST_F(UnitReconnectTest, AnotherIdentificationIsANewConnectWithItsBackup)
{
    Connect();
    ASSERT_EQ(BackupCount(), 1);
    LoseTheUnit();
    // Changed while the unit is silent, so its first answer after "back" already carries the other
    // identification.
    ASSERT_TRUE(unit.Command(QStringLiteral("ident extended")).startsWith("ok"));
    QSignalSpy newUnit(reconnect.get(), &TUnitReconnect::NewUnit);
    ASSERT_TRUE(unit.Command(QStringLiteral("back")).startsWith("ok"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return newUnit.count() == 1; }, 2000));
    EXPECT_EQ(newUnit.first().first().toInt(), 0);
    EXPECT_TRUE(Connected());
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(dm->Identification(), (std::array<std::uint8_t, 6>{0, 3, 1, 0, 36, 25}));
    EXPECT_EQ(BackupCount(), 2);
    EXPECT_EQ(Writes(), 0);
}

TEST_F(UnitReconnectTest, GivingUpEndsTheSessionAndADeliberateDisconnectIsNoLoss)
{
    Connect();
    LoseTheUnit();
    reconnect->Stop();
    EXPECT_EQ(reconnect->State(), TUnitReconnect::TState::Idle);
    EXPECT_FALSE(dm->QorConnection()->UnitLost());
    ASSERT_TRUE(unit.Command(QStringLiteral("back")).startsWith("ok"));
    // No signal can be waited for when nothing should happen, so a fixed pause leaves time for
    // several looks; had they still been running, they would have found the unit, which answers
    // again.
    QTest::qWait(100);
    EXPECT_FALSE(Connected());

    Connect();
    // Here the link is taken down on purpose and the session ended at once, without an unanswered
    // read, so no waiting may begin.
    dm->QorConnection()->WithLink([](ISerialLink* Link) { return Link->Disconnect(); });
    dm->QorConnection()->EndSession();
    QTest::qWait(50);
    EXPECT_EQ(reconnect->State(), TUnitReconnect::TState::Idle);
}
