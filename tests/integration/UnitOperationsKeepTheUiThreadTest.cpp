// The long operations against the simulated unit (a load, the restore of a backup, the erase,
// the write of the program's values after the unit came back with others) leave the UI thread handling its events: the wait dialog's gauge moves while the unit is
// being talked to, and the unit ends as the operation meant.

#include "UnitFixture.h"

#include "LinkWorker.h"
#include "QorNumber.h"
#include "UnitBackup.h"
#include "UnitReconnect.h"
#include "WaitView.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <set>

namespace {

// A unit that takes a moment for every answer, as a real line does.
class UnitOperationsKeepTheUiThreadTest : public UnitFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Set before the base SetUp makes the data module, so that paths derived from the variable
        // fall inside this test's directory.
        qputenv("XDG_DATA_HOME", dir.filePath("data").toLocal8Bit());
        UnitFixture::SetUp();
    }
    // The delay on each answer stretches an operation long enough for the 1 ms timer to catch the
    // gauge at several positions.
    QStringList UnitArguments() const override { return {QStringLiteral("--latency"), QStringLiteral("2")}; }

    // Runs Operation with a timer ticking on this thread; the gauge positions the ticks saw.
    std::set<int> GaugeSeenByTicks(const std::function<void()>& Operation)
    {
        // A set keeps distinct positions, so its size tells how far the gauge was seen to move,
        // not how many ticks ran. The timer fires only if Operation lets this thread handle
        // events; one that blocked it would leave the set empty.
        std::set<int> seen;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            // There is no wait dialog before the operation opens it or after it closes; those
            // ticks add nothing.
            if (TWaitView* wait = dm->CurrentWaitDialog())
                seen.insert(wait->Progress());
        });
        tick.start();
        Operation();
        tick.stop();
        return seen;
    }
    QString Path(const QString& Name) const { return dir.filePath(Name); }

    QTemporaryDir dir;
};

TEST_F(UnitOperationsKeepTheUiThreadTest, ALoadKeepsTheGaugeMovingAndLeavesTheFilesBytesInTheUnit)
{
    Connect();
    ASSERT_TRUE(dm->Number("GiriCutOff")->SetInt(2000));
    ASSERT_TRUE(dm->Number("TEMPO_SOVRAPPOSIZIONE")->SetDouble(0.8));
    ASSERT_TRUE(dm->Number("TIPO_ACCENSIONE")->SetInt(2));
    ASSERT_TRUE(dm->SaveConfiguration(Path("car.qor")));
    const QList<int> saved = ConfigurationImage();
    // The reset goes to the simulator directly, without the program. The check after it makes sure
    // the unit really differs from the file, or the load could pass without writing anything.
    ASSERT_TRUE(unit.Command("reset").startsWith("ok"));
    ASSERT_NE(ConfigurationImage(), saved);
    // Drops what the save recorded, so that the first step checked below belongs to the load.
    waitHost.Record = TWaitRecord();
    pauses.clear();

    bool loaded = false;
    const std::set<int> seen = GaugeSeenByTicks([&] { loaded = dm->LoadConfiguration(Path("car.qor")); });

    EXPECT_TRUE(loaded);
    EXPECT_TRUE(sink.Messages.empty());
    EXPECT_EQ(ConfigurationImage(), saved);
    // A gauge seen only at its start and its end would give two positions; a third shows it moving
    // in between.
    EXPECT_GE(seen.size(), 3u) << "the UI thread did not run while the unit was written";
    ASSERT_FALSE(waitHost.Record.Steps.isEmpty());
    EXPECT_TRUE(waitHost.Record.Steps.first().startsWith(QStringLiteral("Parameter 1 of ")));
    // The load must return only once the worker has finished with the unit.
    EXPECT_FALSE(dm->LinkWorker()->Busy());
}

TEST_F(UnitOperationsKeepTheUiThreadTest, ARestoredBackupKeepsTheGaugeMovingAndPutsBackTheUnitsBytes)
{
    // The bytes are changed before connecting, because the connect makes the backup that must hold
    // them.
    ASSERT_TRUE(unit.Poke(204, 61));
    ASSERT_TRUE(unit.Poke(216, 150));
    const QList<int> before = ConfigurationImage();
    Connect();
    const QStringList backups = QDir(dm->UnitBackup()->Folder()).entryList({QStringLiteral("*.qor")}, QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    ASSERT_TRUE(unit.Command("reset").startsWith("ok"));
    ASSERT_NE(ConfigurationImage(), before);

    bool restored = false;
    const std::set<int> seen = GaugeSeenByTicks(
        [&] { restored = dm->LoadConfiguration(QDir(dm->UnitBackup()->Folder()).filePath(backups.first())); });

    EXPECT_TRUE(restored);
    EXPECT_TRUE(sink.Messages.empty());
    EXPECT_EQ(ConfigurationImage(), before);
    EXPECT_GE(seen.size(), 3u) << "the UI thread did not run while the unit was written";
    // The program's own value follows the restore too: 150 is the byte poked at address 216.
    EXPECT_EQ(dm->Number("TEMPO_SOVRAPPOSIZIONE")->RawValue(), 150);
}

TEST_F(UnitOperationsKeepTheUiThreadTest, AnEraseShowsItsProgressAndBringsTheFactoryBytesBack)
{
    // Read before anything is poked, so this is the image that the erase must bring back.
    const QList<int> factory = ConfigurationImage();
    ASSERT_TRUE(unit.Poke(204, 61));
    Connect();
    ASSERT_EQ(dm->Number("GiriCutOff")->RawValue(), 61);

    bool erased = false;
    const std::set<int> seen = GaugeSeenByTicks([&] { erased = dm->EraseUnit(); });

    EXPECT_TRUE(erased);
    EXPECT_EQ(ConfigurationImage(), factory);
    // The image starts at UNIT_CONFIGURATION_FIRST, so address 204 is at index 204 -
    // UNIT_CONFIGURATION_FIRST.
    EXPECT_EQ(dm->Number("GiriCutOff")->RawValue(), factory[204 - UNIT_CONFIGURATION_FIRST]);
    EXPECT_GE(seen.size(), 3u) << "the UI thread did not run while the unit was read";
    EXPECT_EQ(waitHost.Record.Captions, QStringList{"Erase Memory"});
    EXPECT_EQ(waitHost.Record.Texts, QStringList{"ECU memory being erased, please wait..."});
    // The step line counts the parameters read again, to the last one.
    ASSERT_FALSE(waitHost.Record.Steps.isEmpty());
    const QString last = waitHost.Record.Steps.last();
    // The count is the last word of the line: "Parameter 40 of 40" would give "40". The checks
    // below then want steps from 1 to that count, and exactly as many of them.
    const QString count = last.section(QLatin1Char(' '), -1);
    EXPECT_EQ(waitHost.Record.Steps.first(), QStringLiteral("Parameter 1 of ") + count);
    EXPECT_EQ(last, QStringLiteral("Parameter %1 of %1").arg(count));
    EXPECT_EQ(waitHost.Record.Steps.size(), count.toInt());
    EXPECT_EQ(waitHost.Record.Open, 0);
    // The fixture's wait function only records the pause asked for, in milliseconds, so the test
    // does not sleep. Connect cleared the list, so the first entry is the erase's.
    EXPECT_EQ(pauses.front(), 1000);
    ASSERT_EQ(sink.Messages.size(), 1u);
    EXPECT_EQ(sink.Messages[0].Text,
              QStringLiteral("The ECU memory has been erased: the ECU holds its factory values."));
}

TEST_F(UnitOperationsKeepTheUiThreadTest, TheProgramsValuesWrittenBackAfterAReturnKeepTheGaugeMoving)
{
    // Settings of plain bytes away from the factory's, so that the return differs in each.
    const QList<std::pair<int, int>> pokes{{166, 150}, {169, 40}, {171, 7}, {172, 9}, {173, 5}, {204, 61}, {216, 150}};
    for (const auto& [address, value] : pokes)
        ASSERT_TRUE(unit.Poke(address, value));
    // Taken after the pokes and before the connect: these are the values the program reads, and
    // the ones it must write back.
    const QList<int> program = ConfigurationImage();
    Connect();
    TUnitReconnect reconnect(*dm);
    reconnect.SetRetryInterval(20);
    ASSERT_TRUE(unit.Command("silent").startsWith("ok"));
    // The unit is silent now, so this read gets no answer; that failed exchange is what sets the
    // reconnect waiting.
    dm->Number("TPS_PER_AFFONDATA")->Load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reconnect.Waiting(); }, 2000));
    // The unit is reset while it is still silent, so that it comes back with the factory's values
    // in place of the program's.
    ASSERT_TRUE(unit.Command("reset").startsWith("ok"));
    // The spy is in place before "back", because a signal emitted before it exists would not be
    // counted.
    QSignalSpy differ(&reconnect, &TUnitReconnect::Differ);
    ASSERT_TRUE(unit.Command("back").startsWith("ok"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return differ.count() == 1; }, 3000));
    // One row for each of the seven poked addresses, and none for settings that are the same on
    // both sides.
    ASSERT_EQ(reconnect.Difference().Rows.size(), pokes.size());
    ASSERT_NE(ConfigurationImage(), program);
    waitHost.Record = TWaitRecord();
    sink.Messages.clear();

    bool written = false;
    QStringList failed;
    const std::set<int> seen = GaugeSeenByTicks([&] { written = reconnect.WriteProgramValues(&failed); });

    EXPECT_TRUE(written) << failed.join(',').toStdString();
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_TRUE(sink.Messages.empty());
    EXPECT_EQ(ConfigurationImage(), program);
    EXPECT_EQ(dm->Number("GiriCutOff")->RawValue(), 61);
    EXPECT_EQ(dm->Number("TEMPO_SOVRAPPOSIZIONE")->RawValue(), 150);
    EXPECT_GE(seen.size(), 3u) << "the UI thread did not run while the unit was written";
    EXPECT_EQ(waitHost.Record.Captions, QStringList{"Write the program's values"});
    const QString count = QString::number(pokes.size());
    // Only the differing parameters are written, so the steps run from "Parameter 1 of 7" to
    // "Parameter 7 of 7", not through the whole configuration.
    ASSERT_EQ(waitHost.Record.Steps.size(), pokes.size());
    EXPECT_EQ(waitHost.Record.Steps.first(), QStringLiteral("Parameter 1 of ") + count);
    EXPECT_EQ(waitHost.Record.Steps.last(), QStringLiteral("Parameter %1 of %1").arg(count));
    EXPECT_EQ(waitHost.Record.Open, 0);
    // Once the values are written the reconnect has nothing left to wait for or to ask.
    EXPECT_EQ(reconnect.State(), TUnitReconnect::TState::Idle);
    EXPECT_FALSE(dm->LinkWorker()->Busy());
}

} // namespace
