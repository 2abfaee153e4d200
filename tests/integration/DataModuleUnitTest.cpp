// The data module's operations against the simulated unit through the real communication
// library over a pseudo-terminal.

#include "UnitFixture.h"

#include "CatalogueItem.h"
#include "ConfigFile.h"
#include "DataRefresher.h"
#include "QorConnection.h"
#include "QorNumber.h"
#include "QorPacketData.h"
#include "WithValue.h"

#include "Messages.h"

#include <QElapsedTimer>
#include <QTimer>
#include "LinkWorker.h"
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <thread>
#include <utility>

namespace {

// Checks connecting, editing, saving, loading, erasing and closing by comparing three views of one
// state: the bytes in the simulated unit, the raw and scaled numbers of the module, and what the
// recorders for dialogs, messages, windows and pauses collected. A typical test plants bytes with
// Poke or faults with Command, acts through the module, then compares with Peek and the recorders.
// The planting has to come before the exchange it is meant to affect. Recorders accumulate, so
// they are cleared or replaced where one action must be judged by itself. Further down, small
// helpers compare whole memory images and collect posted connection messages.
class DataModuleUnitTest : public UnitFixture
{
protected:
    QString Path(const QString& name) const { return dir.filePath(name); }
    // A configuration file holding Text.
    void WriteConfigFile(const QString& path, const QByteArray& text)
    {
        // The plain text goes to a second file beside the target, so gap.qor is made from
        // gap.qor.ini, and the encrypted result takes the name the test asked for.
        const QString plain = path + QStringLiteral(".ini");
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        // Closing flushes the buffered text; the encryption is given a file name, not this object,
        // and could otherwise find the file incomplete.
        f.close();
        ASSERT_TRUE(EncryptConfigFile(QFile::encodeName(plain).constData(), QFile::encodeName(path).constData()));
    }
    // Takes the component name, which can differ from the key in a file: GiriCutOff here is GIRI
    // CUTOFF there.
    TQorNumber* N(const char* name) { return dm->Number(QLatin1String(name)); }

    // A new directory for each test, removed with the fixture, so files of one test cannot be
    // found by another.
    QTemporaryDir dir;
};

TEST_F(DataModuleUnitTest, ConnectReadsTheWholeCatalogueWithProgress)
{
    // A unit after reset holds 78 here, so a raw value of 52 after the connect can only have been
    // read from the unit.
    ASSERT_TRUE(unit.Poke(204, 52));
    ASSERT_EQ(dm->ConnectUnit(4, 0), 0);
    EXPECT_TRUE(Connected());
    const std::array<std::uint8_t, 6> compatible{0, 36, 25, 0, 0, 0};
    EXPECT_EQ(dm->Identification(), compatible);

    // A reference, not a copy: the checks after the second ConnectUnit below look at the same,
    // still running counters.
    const TWaitRecord& w = waitHost.Record;
    EXPECT_EQ(w.Opened, 1);
    EXPECT_EQ(w.Open, 0);
    EXPECT_EQ(w.Captions, QStringList{"Connecting..."});
    EXPECT_EQ(w.Texts, QStringList{"Loading data from ECU"});
    EXPECT_EQ(waitHost.CompletedWords, QStringList{"Completed"});
    // 0 when opened, then i * 100 / n before each of the n parameters, with its step line.
    const int n = int(dm->Parameters().Parameters().size());
    ASSERT_EQ(n, 62);
    ASSERT_EQ(int(w.Progress.size()), n + 1);
    ASSERT_EQ(w.Steps.size(), n);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(w.Progress[i + 1], i * 100 / n);
        EXPECT_EQ(w.Steps[i], QStringLiteral("Parameter %1 of %2").arg(i + 1).arg(n));
    }
    // The last step is 61 * 100 / 62 = 98, so a connect does not reach 100 as a load does.
    EXPECT_EQ(w.Progress.back(), 98);
    EXPECT_EQ(w.BusyCursor, 0);
    // Two changes with a final balance of 0 mean the cursor was set once and restored once.
    EXPECT_EQ(w.BusyChanges, 2);

    EXPECT_EQ(N("GiriCutOff")->RawValue(), 52);
    EXPECT_EQ(N("GiriCutOff")->GetInt(), 2300); // 117000 / 52 = 2250, to the hundred
    EXPECT_EQ(N("TEMPERATURA_PER_CAMBIO")->GetInt(), 25);
    EXPECT_FALSE(dm->DataRefresher()->Thread()->Enabled());
    EXPECT_TRUE(dm->Packet("VAL_GIRI")->Active());
    EXPECT_TRUE(sink.Messages.empty());

    // Already open: at once, no dialog, no reads.
    ASSERT_TRUE(unit.Poke(204, 60));
    // The result 1 stands for a link that was already open, 0 for a new connection. Had this call
    // read the unit again, the raw value below would be 60 instead of 52.
    EXPECT_EQ(dm->ConnectUnit(4, 0), 1);
    EXPECT_EQ(w.Opened, 1);
    EXPECT_EQ(N("GiriCutOff")->RawValue(), 52);
}

TEST_F(DataModuleUnitTest, IdentificationDecidesTheConnection)
{
    struct TCase { const char* Mode; int Result; bool Connected; };
    const TCase cases[] = {
        {"compatible", 0, true},
        {"extended", 0, true},
        {"incompatible", -2, false},
        {"none", -1, false},
    };
    // One module goes through the four cases in turn, so whatever a case left open or loaded would
    // disturb the next one.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Mode);
        ASSERT_TRUE(unit.Command(QStringLiteral("ident %1").arg(QLatin1String(c.Mode))).startsWith("ok"));
        EXPECT_EQ(dm->ConnectUnit(4, 0), c.Result);
        EXPECT_EQ(Connected(), c.Connected);
        // A failed connect closes the link and unloads the library again.
        EXPECT_EQ(dm->QorConnection()->IsLoaded(), c.Connected);
        EXPECT_EQ(waitHost.Record.Open, 0);
        // For the two connected cases this does the unloading; for the two refused ones it is a
        // close of a link already closed, which must leave the library unloaded.
        dm->CloseLink(false);
        EXPECT_FALSE(dm->QorConnection()->IsLoaded());
    }
    EXPECT_TRUE(sink.Messages.empty()); // the caller reports the result
}

// An erase whose order the unit does not take, and one after which the unit is gone: each
// says what happened, and no value the unit did not give is claimed.
TEST_F(DataModuleUnitTest, EraseSaysWhenItFailedAndWhatItCouldNotRead)
{
    Connect();
    ASSERT_TRUE(unit.Command(QStringLiteral("after 1 silent")).startsWith("ok")); // the order's answer only
    sink.Messages.clear();
    // The erase counts as done once its order is answered. The reads that follow fail, and they
    // show up in the message and in the unread items, not in the result.
    EXPECT_TRUE(dm->EraseUnit());
    ASSERT_FALSE(sink.Messages.empty());
    EXPECT_EQ(sink.Messages.back().Text,
              QStringLiteral("The ECU memory has been erased, but the following parameters could not be read:"));
    // The message names the item by its caption, while UnreadItems below gives its component name.
    EXPECT_TRUE(sink.Messages.back().Details.contains(QStringLiteral("Duration of fuel overlap")));
    EXPECT_TRUE(dm->Number("TEMPO_SOVRAPPOSIZIONE")->ValueUnknown());
    EXPECT_TRUE(dm->UnreadItems().contains(QStringLiteral("TEMPO_SOVRAPPOSIZIONE")));
}

TEST_F(DataModuleUnitTest, AnEraseOrderTheUnitDoesNotTakeIsAFailedErase)
{
    Connect();
    // A mark in the memory: finding 60 again at the end shows that the order changed nothing. Peek
    // must work for that although the unit is silent on the link.
    ASSERT_TRUE(unit.Poke(204, 60));
    ASSERT_TRUE(unit.Command(QStringLiteral("silent")).startsWith("ok"));
    sink.Messages.clear();
    EXPECT_FALSE(dm->EraseUnit());
    ASSERT_EQ(sink.Messages.size(), 1u);
    EXPECT_EQ(sink.Messages[0].Text, QStringLiteral("The ECU memory could not be erased."));
    EXPECT_EQ(unit.Peek(204), 60);
}

// A parameter the connect could not read is not saved as its default: the save reads it
// again, and when the unit still does not give it, nothing is written and it is named.
// A connect to a unit holding 150 in byte 216 that cannot read it: every attempt of that read
// corrupted (answers 5 to 7 of a connect: the identification, the opening, bytes 163 and 164,
// then 216).
void ConnectWithoutTheOverlapTime(TSimulatedUnit& Unit, TSerialDataModule& Module)
{
    // The raw value 150 stands for (150 * 4 - 4) / 1000 = 0.596, while the default 0.4 would be
    // (400 + 4) / 4 = 101. The two therefore cannot be confused in a saved file.
    ASSERT_TRUE(Unit.Poke(216, 150));
    for (int k = 5; k <= 7; ++k)
        ASSERT_TRUE(Unit.Command(QStringLiteral("corrupt %1").arg(k)).startsWith("ok"));
    ASSERT_EQ(Module.ConnectUnit(4, 0), 0);
    // A connect with an unread item still returns 0. That exactly this one name is listed proves
    // the corrupted answers hit the intended read; if the order of reads in a connect changes, the
    // numbers 5 to 7 have to move with it.
    ASSERT_EQ(Module.UnreadItems(), QStringList{"TEMPO_SOVRAPPOSIZIONE"});
}

TEST_F(DataModuleUnitTest, SaveAfterAnIncompleteConnectHoldsOnlyWhatTheUnitGave)
{
    // An ASSERT inside the helper leaves only the helper, so this wrapper is needed to stop the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(ConnectWithoutTheOverlapTime(unit, *dm));
    EXPECT_TRUE(dm->Number("TEMPO_SOVRAPPOSIZIONE")->ValueUnknown());

    // The unit away: refused, and named by its caption.
    ASSERT_TRUE(unit.Command(QStringLiteral("silent")).startsWith("ok"));
    sink.Messages.clear();
    EXPECT_FALSE(dm->SaveConfiguration(Path("away.qor")));
    EXPECT_FALSE(QFileInfo::exists(Path("away.qor")));
    ASSERT_FALSE(sink.Messages.empty());
    EXPECT_TRUE(sink.Messages.back().Text.endsWith(QStringLiteral("\nDuration of fuel overlap")))
        << sink.Messages.back().Text.toStdString();
}

TEST_F(DataModuleUnitTest, SaveReadsAgainWhatTheConnectCouldNotRead)
{
    ASSERT_NO_FATAL_FAILURE(ConnectWithoutTheOverlapTime(unit, *dm));
    sink.Messages.clear();
    // The three corrupted answers were used up by the connect, so this read of byte 216 succeeds.
    ASSERT_TRUE(dm->SaveConfiguration(Path("again.qor")));
    QByteArray text;
    ASSERT_TRUE(DecryptConfigText(Path("again.qor"), text));
    // The line breaks on both sides pin the whole line, so a longer key or a value with more
    // digits would not match.
    EXPECT_TRUE(text.contains("\r\nTEMPO DI SOVRAPPOSIZIONE=0.596\r\n")) << text.constData(); // not the default 0.4
    EXPECT_FALSE(dm->Number("TEMPO_SOVRAPPOSIZIONE")->ValueUnknown());
}

TEST_F(DataModuleUnitTest, TheSavesReadOfAnUnknownValueLeavesTheUiThreadRunning)
{
    ASSERT_NO_FATAL_FAILURE(ConnectWithoutTheOverlapTime(unit, *dm));
    // The unit takes its time over the save's read (within the link's turnaround).
    ASSERT_TRUE(unit.Command(QStringLiteral("delay 80 1")).startsWith("ok"));
    // The timer fires only when this thread's event loop runs. Ticks counted across the
    // synchronous save therefore prove that events were handled inside the call.
    int ticks = 0;
    QTimer tick;
    tick.setInterval(2);
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start();
    const bool saved = dm->SaveConfiguration(Path("slow.qor"));
    tick.stop();
    EXPECT_TRUE(saved);
    // Five ticks at an interval of 2 ms need about 10 ms of running event loop, well below what
    // the delayed answer allows, which leaves room for a loaded machine.
    EXPECT_GE(ticks, 5) << "the UI thread did not run while the unit was read";
    EXPECT_FALSE(dm->Number("TEMPO_SOVRAPPOSIZIONE")->ValueUnknown());
    EXPECT_EQ(dm->Number("TEMPO_SOVRAPPOSIZIONE")->RawValue(), 150);
    // The worker must be idle by the time the save returns; otherwise a later exchange would meet
    // unfinished work.
    EXPECT_FALSE(dm->LinkWorker()->Busy());
}

TEST(IdentificationRule, CompatibleRecords)
{
    // Byte 0 must be 0 and the pair must be 36, 25 in that order. The pair is taken from bytes 1
    // and 2, unless byte 1 is 3: then it comes from bytes 4 and 5, so {0, 3, 1, 2, 36, 25} passes.
    // Bytes after a short-form pair do not count.
    struct TCase { std::array<std::uint8_t, 6> Record; bool Compatible; };
    const TCase cases[] = {
        {{0, 36, 25, 7, 8, 9}, true},
        {{0, 3, 1, 2, 36, 25}, true},
        {{0, 3, 36, 25, 0, 0}, false}, // extended form: the pair is (0, 0)
        {{1, 36, 25, 0, 0, 0}, false}, // status not 0
        {{1, 3, 0, 0, 36, 25}, false},
        {{0, 36, 24, 0, 0, 0}, false},
        {{0, 25, 36, 0, 0, 0}, false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TSerialDataModule::IsCompatibleUnit(c.Record.data()), c.Compatible)
            << int(c.Record[0]) << "," << int(c.Record[1]) << "," << int(c.Record[2]);
}

// Gives the simulated unit an extended record with 36, 25 in bytes 2 and 3, where they do not
// count, so a search for the pair anywhere in the record would wrongly accept it.
class ExtendedIncompatibleUnit : public DataModuleUnitTest
{
    QStringList UnitArguments() const override { return {"--ident-record", "0,3,36,25,0,0"}; }
};

TEST_F(ExtendedIncompatibleUnit, ExtendedRecordWithoutThePairIsRefused)
{
    // The result is -2, as the unit did identify itself; -1 is for a unit that gives no
    // identification.
    EXPECT_EQ(dm->ConnectUnit(4, 0), -2);
    EXPECT_FALSE(Connected());
}

TEST_F(DataModuleUnitTest, ConnectFlagsLeaveTheRefresherEnabled)
{
    // With 2 as the second argument the refresher stays enabled after the connect, whereas 0
    // leaves it disabled.
    ASSERT_EQ(dm->ConnectUnit(4, 2), 0);
    EXPECT_TRUE(dm->DataRefresher()->Thread()->Enabled());
    EXPECT_TRUE(dm->StopRefresher());
    EXPECT_FALSE(dm->DataRefresher()->GetEnabled());
    EXPECT_TRUE(sink.Messages.empty());
    // Closing with true enables the refresher's thread again, although StopRefresher had just
    // turned it off.
    dm->CloseLink(true);
    EXPECT_FALSE(dm->QorConnection()->IsLoaded());
    EXPECT_TRUE(dm->DataRefresher()->Thread()->Enabled());
}

TEST_F(DataModuleUnitTest, SavedConfigurationLoadsBackIntoTheUnit)
{
    Connect();
    ASSERT_TRUE(N("GiriCutOff")->SetInt(2000));
    ASSERT_TRUE(N("TEMPO_SOVRAPPOSIZIONE")->SetDouble(0.8));
    ASSERT_TRUE(dm->SaveConfiguration(Path("car.qor")));
    EXPECT_TRUE(sink.Messages.empty());
    // Just the save's caption is expected, so this also relies on Connect() leaving the wait
    // record empty.
    EXPECT_EQ(waitHost.Record.Captions, QStringList{"Downloading data to ECU "});
    EXPECT_EQ(waitHost.Record.Texts, QStringList{"Data being saved, please wait..."});
    EXPECT_EQ(waitHost.Record.Open, 0);

    // The reset brings byte 204 back to 78, so the 59 found after the load must come from the
    // file.
    ASSERT_TRUE(unit.Command("reset").startsWith("ok"));
    ASSERT_EQ(unit.Peek(204), 78);
    // A new record drops the save's dialog, so the lists below hold the load's entries alone.
    waitHost.Record = TWaitRecord();
    ASSERT_TRUE(dm->LoadConfiguration(Path("car.qor")));
    EXPECT_TRUE(sink.Messages.empty());
    EXPECT_EQ(waitHost.Record.Captions, QStringList{"Loading data from ECU"});
    // The read-back is the load's last step.
    EXPECT_EQ(waitHost.Record.Texts,
              (QStringList{"Data being loaded, please wait...", "Checking the data in the ECU, please wait..."}));
    EXPECT_EQ(waitHost.Record.Progress.back(), 100);
    // The half is rounded up to 59. Read back, 117000 / 59 = 1983, which to the hundred is 2000
    // again, so saving and loading do not shift the value.
    EXPECT_EQ(unit.Peek(204), 59);  // 117000 / 2000 = 58.5
    EXPECT_EQ(unit.Peek(216), 201); // (0.8 * 1000 + 4) / 4
    EXPECT_EQ(waitHost.Record.BusyCursor, 0);
}

TEST_F(DataModuleUnitTest, FileWithAMissingKeyIsRefusedAndTheUnitKeepsWhatItHad)
{
    Connect();
    ASSERT_TRUE(unit.Poke(216, 50));
    // The 66 bytes from 161 to 226, with address 161 at index 0, hence the subtraction when they
    // are compared.
    std::vector<int> before;
    for (int address = 161; address <= 226; ++address)
        before.push_back(unit.Peek(address));
    // The file holds a valid 0.8 for the overlap time, which is raw 201. A load that wrote items
    // as it parsed them would have replaced the 50 in byte 216 before noticing the missing keys.
    WriteConfigFile(Path("gap.qor"),
                    "[CONFIGURAZIONE]\r\nTIPO ACCENSIONE=0\r\nTIPO SEGNALE GIRI=0\r\n"
                    "TEMPO DI SOVRAPPOSIZIONE=0.8\r\nGIRI CUTOFF=2000\r\nGIRI_SBANANATA=3000\r\n"
                    "RIFERIMENTO GIRI CAMBIO=2000\r\nGIRI FUORI GIRI=6000\r\n");
    EXPECT_FALSE(dm->LoadConfiguration(Path("gap.qor")));
    ASSERT_EQ(sink.Messages.size(), 1u);
    EXPECT_EQ(sink.Messages[0].Caption, "File Error");
    EXPECT_TRUE(sink.Messages[0].Text.startsWith("It's impossible to read TIPO_CAMBIO, TIPO_TPS, "));
    // A key that is present must not be listed among the missing ones.
    EXPECT_FALSE(sink.Messages[0].Text.contains("TEMPO_SOVRAPPOSIZIONE"));
    EXPECT_TRUE(sink.Messages[0].Details.contains("TIPO_CAMBIO [CONFIGURAZIONE] TIPO CAMBIO: missing"));
    // Nothing reached the unit.
    for (int address = 161; address <= 226; ++address)
        EXPECT_EQ(unit.Peek(address), before[size_t(address - 161)]) << address;
    // The refusal comes before the wait dialog is opened.
    EXPECT_EQ(waitHost.Record.Opened, 0);
    EXPECT_EQ(waitHost.Record.BusyCursor, 0);
}

TEST_F(DataModuleUnitTest, ShortFileIsNoConfigurationFile)
{
    Connect();
    // Written directly, not through WriteConfigFile, so the load meets text that never went
    // through the encryption.
    QFile f(Path("short.qor"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ENCRYPTED_FILE_V_01.01 too short");
    f.close();
    EXPECT_FALSE(dm->LoadConfiguration(Path("short.qor")));
    ASSERT_EQ(sink.Messages.size(), 1u);
    EXPECT_EQ(sink.Messages[0].Caption, "File Error");
    EXPECT_EQ(sink.Messages[0].Text, "This is not a configuration file.");
    EXPECT_EQ(waitHost.Record.Opened, 0);
}

TEST_F(DataModuleUnitTest, OfflineWithTheLibraryEditsSavesAndLoadsFiles)
{
    // Start-up's reset loads the library (the partial-mask bytes are re-read) without
    // connecting: every edit and every file must still work on the values in memory.
    dm->ResetAllToDefault();
    ASSERT_TRUE(dm->QorConnection()->IsLoaded());
    ASSERT_FALSE(Connected());
    const int before = unit.Peek(204);

    // Both values are saved and then changed again in memory, to 3000 and 0, so the load has
    // something to bring back.
    ASSERT_TRUE(N("GiriCutOff")->SetInt(2000));
    ASSERT_TRUE(N("TIPO_CAMBIO")->SetInt(2));
    ASSERT_TRUE(dm->SaveConfiguration(Path("offline.qor")));
    ASSERT_TRUE(N("GiriCutOff")->SetInt(3000));
    ASSERT_TRUE(N("TIPO_CAMBIO")->SetInt(0));

    EXPECT_TRUE(dm->LoadConfiguration(Path("offline.qor")));
    EXPECT_TRUE(sink.Messages.empty());
    EXPECT_EQ(N("GiriCutOff")->RawValue(), 59); // 117000 / 2000 = 58.5
    EXPECT_EQ(N("TIPO_CAMBIO")->GetInt(), 2);
    EXPECT_EQ(unit.Peek(204), before); // nothing reached the unit
}

// --- rules ---------------------------------------------------------------------------------

TEST_F(DataModuleUnitTest, IgnitionTypeKeepsTheRpmThresholds)
{
    Connect();
    ASSERT_TRUE(N("TIPO_ACCENSIONE")->SetInt(0));
    ASSERT_EQ(N("GiriCutOff")->GetInt(), 1500);
    ASSERT_EQ(unit.Peek(204), 78); // 117000 / 78 = 1500
    // Drops earlier pauses, so the 1000 looked for below belongs to this change of type.
    pauses.clear();
    // The rpm constant goes from 117000 to 78000, so the period must be rewritten to keep the
    // speed. Left at 78, the byte would now mean 78000 / 78 = 1000 rpm instead of 1500.
    ASSERT_TRUE(N("TIPO_ACCENSIONE")->SetInt(2));
    EXPECT_EQ(unit.Peek(204), 52); // 78000 / 52 = 1500
    EXPECT_EQ(N("GiriCutOff")->GetInt(), 1500);
    EXPECT_DOUBLE_EQ(dm->Item("VAL_GIRI")->CoeffB(), 78000);
    EXPECT_DOUBLE_EQ(N("GiriFuoriGiri")->CoeffB(), 78000);
    // The low three bits hold the ignition type: 68 & ~7 is 64, and with type 2 the byte becomes
    // 66.
    EXPECT_EQ(unit.Peek(163), (68 & ~7) | 2); // changeover and emulation bits untouched
    EXPECT_NE(std::find(pauses.begin(), pauses.end(), 1000), pauses.end());
    // The limits must be in force after the thresholds have been converted.
    EXPECT_FALSE(N("GiriFuoriGiri")->DisableLimits());
}

// A new ignition type gives the unit its second before the thresholds follow: the UI thread
// goes on handling its events meanwhile, and the unit ends with the thresholds' new periods.
TEST_F(DataModuleUnitTest, TheIgnitionTypesPauseLeavesTheUiThreadRunning)
{
    Connect();
    ASSERT_EQ(unit.Peek(204), 78);
    dm->SetWaitFunction({}); // the real pause
    int ticks = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    QElapsedTimer took;
    took.start();
    tick.start();
    const bool set = N("TIPO_ACCENSIONE")->SetInt(2);
    tick.stop();
    EXPECT_TRUE(set);
    EXPECT_GE(took.elapsed(), 1000);
    // An interval of 5 ms allows up to about 200 ticks in the second; a blocked thread would give
    // none.
    EXPECT_GE(ticks, 20) << "the UI thread did not run during the unit's pause";
    EXPECT_EQ(unit.Peek(204), 52); // 1500 rpm with the new type
    EXPECT_EQ(N("GiriCutOff")->GetInt(), 1500);
    EXPECT_EQ(unit.Peek(163), (68 & ~7) | 2);
    EXPECT_FALSE(dm->LinkWorker()->Busy());
    // The connection must not be left routing its exchanges once the change is complete.
    EXPECT_FALSE(dm->QorConnection()->RoutesExchanges());
}

TEST_F(DataModuleUnitTest, IgnitionTypeLeavesThePrimingTimeWithGasStarting)
{
    Connect();
    // With changeover type 2, byte 223 holds a time instead of an rpm period. The conversion that
    // follows a new ignition type must then skip it, or the 40 would be rescaled as if it were a
    // speed.
    ASSERT_TRUE(N("TIPO_CAMBIO")->SetInt(2));
    ASSERT_EQ(unit.Peek(223), 40); // 0.8 s priming time
    ASSERT_TRUE(N("TIPO_ACCENSIONE")->SetInt(3));
    EXPECT_EQ(unit.Peek(223), 40);
}

TEST_F(DataModuleUnitTest, ChangeoverTypeWritesItsCompanion)
{
    // 69 is 64 + 5, so bit 6 is set beforehand and its clearing leaves a visible 5.
    ASSERT_TRUE(unit.Poke(226, 69));
    Connect();
    ASSERT_TRUE(N("TIPO_CAMBIO")->SetInt(1));
    EXPECT_EQ(unit.Peek(163), 68 | 8);     // only the changeover bits changed
    EXPECT_EQ(unit.Peek(226), 5);          // bit 6 cleared
    // With changeover type 1 the byte is a period: 117000 / 2000 = 58.5, stored as 59.
    EXPECT_EQ(unit.Peek(223), 59);         // 2000 rpm
    EXPECT_TRUE(window.Enabled_.value("QorValEditNGiriCambio"));
    EXPECT_TRUE(window.Enabled_.value("QorValEditTempCambio"));
    EXPECT_TRUE(window.Enabled_.value("QorValEditTempSovr"));
    // The default of true makes this fail if the control was never told anything. Where true is
    // expected, the map's own default of false does the same.
    EXPECT_FALSE(window.Visible_.value("QORValueEditTempoDiCicchetto", true));
    EXPECT_TRUE(window.Visible_.value("QorValEditNGiriCambio"));

    ASSERT_TRUE(N("TIPO_CAMBIO")->SetInt(2));
    EXPECT_EQ(unit.Peek(223), 40); // 0.8 s
    EXPECT_TRUE(window.Visible_.value("QORValueEditTempoDiCicchetto"));
    EXPECT_FALSE(window.Visible_.value("QorValEditNGiriCambio", true));
    EXPECT_FALSE(window.Enabled_.value("QorValEditTempCambio", true));
    // The two readings of byte 223.
    ASSERT_TRUE(dm->Item("GiriPerCambio")->Load());
    EXPECT_EQ(N("GiriPerCambio")->RawValue(), 40);
    EXPECT_DOUBLE_EQ(N("TempoDiCicchetto")->GetDouble(), 0.8);
}

TEST_F(DataModuleUnitTest, ColdRichReferenceFollowsTheIdleReference)
{
    Connect();
    ASSERT_TRUE(N("RifLambdaFuoriMinimo")->SetDouble(1.0));
    EXPECT_EQ(unit.Peek(198), 28); // not its rule
    // One volt is 51 steps. The idle reference of 0.6 V would give about 31, so the 51 shows that
    // the other reference, 1.0 V, was taken; at 2.0 V the idle one is larger and gives 102.
    ASSERT_TRUE(N("RifLambdaAlMinimo")->SetDouble(0.6));
    EXPECT_EQ(unit.Peek(198), 51); // the larger one: 1.0 V
    ASSERT_TRUE(N("RifLambdaAlMinimo")->SetDouble(2.0));
    EXPECT_EQ(unit.Peek(198), 102);
}

TEST_F(DataModuleUnitTest, InvertedThrottleSensorFlipsTheVoltages)
{
    Connect();
    // Type 3 turns the scale round: (1275 - 5 * raw) / 255 gives 5.0 for raw 0 and 0.0 for raw
    // 255.
    ASSERT_TRUE(N("TIPO_TPS")->SetInt(3));
    for (const char* name : {"VALORE_MINIMO_TPS", "TPS_PER_AFFONDATA", "TPSSbananata", "TPSFasciaApprendimento"}) {
        EXPECT_DOUBLE_EQ(dm->Item(name)->CoeffA(), -5) << name;
        EXPECT_DOUBLE_EQ(dm->Item(name)->CoeffB(), 1275) << name;
    }
    // VALOR_TPS is not among the flipped items and keeps its rising slope.
    EXPECT_DOUBLE_EQ(dm->Item("VALOR_TPS")->CoeffA(), 5);
    ASSERT_TRUE(unit.Poke(166, 0));
    ASSERT_TRUE(dm->Item("TPS_PER_AFFONDATA")->Load());
    EXPECT_DOUBLE_EQ(N("TPS_PER_AFFONDATA")->GetDouble(), 5.0);
    ASSERT_TRUE(unit.Poke(166, 255));
    ASSERT_TRUE(dm->Item("TPS_PER_AFFONDATA")->Load());
    EXPECT_DOUBLE_EQ(N("TPS_PER_AFFONDATA")->GetDouble(), 0.0);
    // Back on the rising scale, the raw 255 that read 0.0 now reads 5 * 255 / 255 = 5.0.
    ASSERT_TRUE(N("TIPO_TPS")->SetInt(0));
    EXPECT_DOUBLE_EQ(N("TPS_PER_AFFONDATA")->CoeffA(), 5);
    EXPECT_DOUBLE_EQ(N("TPS_PER_AFFONDATA")->GetDouble(), 5.0);
}

TEST_F(DataModuleUnitTest, LambdaSensorTypeShowsTheWholeByte)
{
    Connect();
    ASSERT_TRUE(N("TIPO_SONDA_LAMBDA")->SetInt(3));
    // Type 3 sits in bits 5 and 6: 3 * 32 = 96. The item for the whole byte must follow without a
    // load of its own, and it shows the byte with bit 4 inverted, 96 ^ 16 = 112.
    EXPECT_EQ(unit.Peek(165), 96);
    EXPECT_EQ(N("FLAG_CONFIGURAZIONE_3")->RawValue(), 96);
    EXPECT_EQ(N("FLAG_CONFIGURAZIONE_3")->GetInt(), 96 ^ 16);
}

TEST_F(DataModuleUnitTest, ActuatorTravelBoundsThePositions)
{
    Connect();
    ASSERT_TRUE(N("MASSIMA_APERTURA_ATTUATORE")->SetInt(200));
    EXPECT_DOUBLE_EQ(N("POSIZIONE_IN_CUTOFF")->ValueMax(), 200);
    EXPECT_DOUBLE_EQ(N("POSIZIONE_DEFAULT")->ValueMax(), 200);
    // One pause of 100 serves the whole change, although it moves the bounds of more than one
    // item.
    EXPECT_EQ(std::count(pauses.begin(), pauses.end(), 100), 1);
    ASSERT_TRUE(N("MINIMA_APERTURA_ATTUATORE")->SetInt(30));
    EXPECT_DOUBLE_EQ(N("POSIZIONE_DEFAULT")->ValueMin(), 30);
    // A value above the bound is not refused: SetInt succeeds and 200 is stored.
    ASSERT_TRUE(N("POSIZIONE_DEFAULT")->SetInt(250));
    EXPECT_EQ(unit.Peek(168), 200);
}

TEST_F(DataModuleUnitTest, OptionFlagsRunTheOptionVisibility)
{
    Connect();
    ASSERT_TRUE(N("FLAG_GONFIGURAZIONE")->SetInt(5));
    EXPECT_EQ(window.OptionVisibilityRuns, 1);
    EXPECT_EQ(unit.Peek(162), 5);
}

TEST_F(DataModuleUnitTest, CommutatorSelectionFollowsTheUnit)
{
    ASSERT_TRUE(unit.Poke(226, 132 | 64));
    ASSERT_EQ(dm->ConnectUnit(4, 0), 0);
    // Read while connected: none, then "with level gauge".
    ASSERT_GE(window.CommutatorSelections.size(), 2u);
    // The assertion on the size before this keeps the index of the last but one entry from
    // wrapping round.
    EXPECT_EQ(window.CommutatorSelections[window.CommutatorSelections.size() - 2], -1);
    EXPECT_EQ(window.CommutatorSelections.back(), 1);
    window.CommutatorSelections.clear();
    ASSERT_TRUE(unit.Poke(226, 3));
    ASSERT_TRUE(dm->Item("TIPO_COMMUTATORE")->Load());
    EXPECT_EQ(window.CommutatorSelections, std::vector<int>{-1}); // neither kind
}

TEST_F(DataModuleUnitTest, SignAndMagnitudeGoesToTheUnit)
{
    Connect();
    ASSERT_TRUE(N("PosizioneASondaFredda")->SetInt(-1));
    // Bit 7 is the sign and the rest the magnitude, so -1 is 128 + 1 = 129; two's complement would
    // give 255.
    EXPECT_EQ(unit.Peek(219), 129);
    ASSERT_TRUE(N("FLAG_CONFIGURAZIONE_3")->SetInt(16));
    // Bit 4 is stored inverted, so 16 ^ 16 = 0 goes to the unit.
    EXPECT_EQ(unit.Peek(165), 0);
}

} // namespace

namespace {

TEST_F(DataModuleUnitTest, DestroyingTheModuleClosesTheLink)
{
    // Reads the count between "requests=", nine characters long, and the next space. Without that
    // word it returns -1, which the ASSERT_GE below catches.
    auto requests = [this] {
        // "ok stats requests=<n> answers=..."
        const QString reply = unit.Command("stats");
        const int at = reply.indexOf("requests=");
        return at < 0 ? -1 : reply.mid(at + 9).section(' ', 0, 0).toInt();
    };
    ASSERT_EQ(dm->ConnectUnit(4, 2), 0); // refresher running
    const int before = requests();
    ASSERT_GE(before, 0);
    // The module is destroyed while its refresher is enabled, so the destructor has to end the
    // refreshing as well as the link.
    dm.reset();
    EXPECT_EQ(SerialDataModule, nullptr);
    EXPECT_GT(requests(), before); // the link said goodbye to the unit
    // The port was given back: a new module connects again.
    dm = std::make_unique<TSerialDataModule>();
    EXPECT_EQ(SerialDataModule, dm.get());
    EXPECT_EQ(dm->ConnectUnit(4, 0), 0);
    EXPECT_TRUE(Connected());
}

// A window that records the connection state messages posted to it: (port, state).
class TStateWindow : public QObject
{
public:
    std::vector<std::pair<WPARAM, LPARAM>> States;

protected:
    bool event(QEvent* e) override
    {
        // From yields null for an event that is no such message, so the pointer is tested before
        // use; those events go on to QObject.
        if (TMessage* m = TMessage::From(e); m && m->Msg == WM_CONNECTIONSTATE) {
            States.emplace_back(m->WParam, m->LParam);
            return true;
        }
        return QObject::event(e);
    }
};

// Each way a connect finds no unit is told apart in the message's details; the windows hear
// of no connection, the probe of a unit silent to its identification included.
TEST_F(DataModuleUnitTest, ConnectFailureSaysWhatWasFound)
{
    TStateWindow main;
    dm->AddConnectionStateWindow(&main);
    const QByteArray device = unit.Device().toLocal8Bit();
    struct TCase { const char* What; const char* Port; const char* Command; QString Details; };
    const TCase cases[] = {
        {"missing device", "/dev/corvina-none", nullptr, "The device /dev/corvina-none does not exist."},
        {"not a serial device", "/dev/null", nullptr, "The device /dev/null is not a serial port."},
        {"silent unit", nullptr, "silent",
         QStringLiteral("The ECU on %1 does not answer: check the cable and that the ECU is powered.").arg(unit.Device())},
        {"no identification", nullptr, "ident none",
         QStringLiteral("The ECU on %1 answers, but not to the identification request.").arg(unit.Device())},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        qputenv("SERQORDL_PORT4", c.Port ? QByteArray(c.Port) : device);
        if (c.Command) {
            ASSERT_TRUE(unit.Command(QString::fromLatin1(c.Command)).startsWith("ok"));
        }
        sink.Messages.clear();
        const std::int8_t r = dm->ConnectUnit(4, 0);
        EXPECT_FALSE(Connected());
        dm->ReportConnectFailure(r);
        ASSERT_EQ(sink.Messages.size(), 1u);
        EXPECT_TRUE(sink.Messages[0].Text.startsWith("Impossible to connect\nCheck connection.")) << sink.Messages[0].Text.toStdString();
        EXPECT_EQ(sink.Messages[0].Details, c.Details);
        if (c.Command) {
            ASSERT_TRUE(unit.Command(QStringLiteral("back")).startsWith("ok"));
        }
        ASSERT_TRUE(unit.Command(QStringLiteral("ident compatible")).startsWith("ok"));
    }
    qputenv("SERQORDL_PORT4", device);
    QCoreApplication::processEvents();
    EXPECT_TRUE(main.States.empty());
}

TEST_F(DataModuleUnitTest, ConnectionChangesArePostedToTheRegisteredWindows)
{
    using TStates = std::vector<std::pair<WPARAM, LPARAM>>;
    // The third window is never registered and must hear nothing.
    TStateWindow main, config, other;
    dm->AddConnectionStateWindow(&main);
    dm->AddConnectionStateWindow(&main);  // once is enough
    dm->AddConnectionStateWindow(&config);
    // On the heap, so that it can be destroyed while still registered.
    auto* leaving = new TStateWindow;
    dm->AddConnectionStateWindow(leaving);
    delete leaving;  // dropped, never posted to

    ASSERT_EQ(dm->ConnectUnit(4, 0), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(main.States, (TStates{{4, 1}}));
    EXPECT_EQ(config.States, (TStates{{4, 1}}));
    EXPECT_TRUE(other.States.empty());

    // The loss is noticed by a read on another thread; the window hears of it all the same.
    dm->RemoveConnectionStateWindow(&config);
    ASSERT_EQ(unit.Command("silent"), "ok silent");
    std::thread reader([c = dm->QorConnection()] {
        c->WithLink([](ISerialLink* Link) {
            // The loop ends as soon as the link regards the unit as lost; the limit of five keeps
            // the thread from reading forever if it does not.
            for (int i = 0; i < 5 && Link->IsConnected(); ++i) {
                int value = 0;
                Link->ReadMemory(0, 166, &value);
            }
            return true;
        });
    });
    // The thread has to be finished before the state is checked and the posted messages are
    // collected.
    reader.join();
    EXPECT_FALSE(dm->QorConnection()->IsUnitConnected());
    QCoreApplication::processEvents();
    // The removed window keeps its single entry, while this one, although registered twice, gets
    // each change once.
    EXPECT_EQ(main.States, (TStates{{4, 1}, {4, 0}}));
    EXPECT_EQ(config.States, (TStates{{4, 1}}));
}

} // namespace

namespace {

// Index 0 is address 161, so before[0] in the test below is the byte 161 that must not receive an
// order.
std::vector<int> UnitImage(TSimulatedUnit& Unit)
{
    std::vector<int> image;
    for (int address = 161; address <= 226; ++address)
        image.push_back(Unit.Peek(address));
    return image;
}

// A file with a value no item can hold changes nothing in the unit; the command items are
// never written from a file, whatever it holds for them.
TEST_F(DataModuleUnitTest, RefusedFileLeavesTheUnitAndCommandsAreNeverLoaded)
{
    Connect();
    // The module's own text is a complete valid file, so each variant differs from it only in the
    // values set on purpose.
    const QByteArray text = dm->ConfigurationText();
    const std::vector<int> before = UnitImage(unit);
    // The first is a valid double far beyond any byte, the second is 2^32, which would turn into 0
    // if cut to 32 bits, and the third is no number.
    for (const auto& [key, value] : {std::pair<const char*, const char*>{"TPS PER AFFONDATA", "1e308"},
                                     {"POSIZIONE IN AFFONDATA", "4294967296"},
                                     {"GIRI FUORI GIRI", "abc"}}) {
        sink.Messages.clear();
        // The valid 0.8 would show up in byte 216 if items were written before the whole file had
        // been checked.
        WriteConfigFile(Path("bad.qor"), WithValue(WithValue(text, "TEMPO DI SOVRAPPOSIZIONE", "0.8"), key, value));
        EXPECT_FALSE(dm->LoadConfiguration(Path("bad.qor"))) << key;
        ASSERT_EQ(sink.Messages.size(), 1u);
        EXPECT_TRUE(sink.Messages[0].Details.contains(QLatin1String(key))) << sink.Messages[0].Details.toStdString();
        EXPECT_EQ(UnitImage(unit), before) << key;
    }

    sink.Messages.clear();
    WriteConfigFile(Path("erase.qor"),
                    WithValue(WithValue(WithValue(text, "CHECKUP", "8"), "RIPROGRAMMAZIONE", "1"),
                              "TEMPO DI SOVRAPPOSIZIONE", "0.8"));
    ASSERT_TRUE(dm->LoadConfiguration(Path("erase.qor"))) << (sink.Messages.empty() ? "" : sink.Messages[0].Text.toStdString());
    // Proves that the load did write to the unit, so the unchanged byte 161 below is not just the
    // result of a load that did nothing.
    EXPECT_EQ(unit.Peek(216), 201); // the file went in
    EXPECT_EQ(unit.Peek(161), before[0]); // no erase order
}

// What an offline load gives equals what the same file loaded into the unit gives.
TEST_F(DataModuleUnitTest, OfflineLoadShowsWhatALoadIntoTheUnitShows)
{
    Connect();
    QByteArray text = dm->ConfigurationText();
    // The two types change how other values are scaled, so they must apply before those are
    // converted. With type 2, 6000 rpm is 78000 / 6000 = 13; the same 13 under the constant 117000
    // would read 9000.
    text = WithValue(text, "TIPO ACCENSIONE", "2");
    text = WithValue(text, "TIPO DI TPS", "3");
    text = WithValue(text, "GIRI FUORI GIRI", "6000");
    text = WithValue(text, "TPS PER AFFONDATA", "3.7");
    WriteConfigFile(Path("car.qor"), text);
    ASSERT_TRUE(dm->LoadConfiguration(Path("car.qor")));

    TSerialDataModule offline;
    offline.CloseLink(false);
    offline.QorConnection()->SetDllName(QString());
    // Replaces the pause that a new ignition type asks for, so the load does not wait for a unit
    // that is not there.
    offline.SetWaitFunction([](int) {});
    offline.ResetAllToDefault();
    ASSERT_TRUE(offline.LoadConfiguration(Path("car.qor")));
    // Command items are left out, since a load does not write them and their values need not
    // agree.
    for (QObject* c : dm->Components())
        if (auto* n = qobject_cast<TQorNumber*>(c); n && ItemRole(n) != TItemRole::Command) {
            TQorNumber* other = offline.Number(n->Name());
            ASSERT_NE(other, nullptr);
            // Raw values of bit fields may differ in the bits of their neighbours (merged from the
            // unit's byte): the values shown are the same.
            EXPECT_EQ(other->GetDouble(), n->GetDouble()) << n->Name().toStdString();
        }
    EXPECT_EQ(offline.Number("GiriFuoriGiri")->GetInt(), 6000);
    EXPECT_EQ(offline.ConfigurationText(), dm->ConfigurationText());
}

} // namespace

namespace {

TEST_F(DataModuleUnitTest, TheUiThreadKeepsHandlingEventsWhileAConnectTalksToTheUnit)
{
    int ticks = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start();
    ASSERT_EQ(dm->ConnectUnit(4, 0), 0);
    tick.stop();
    // One tick is enough as proof: with the thread blocked during the connect, there would be none
    // before the timer is stopped.
    EXPECT_GT(ticks, 0);
    EXPECT_TRUE(Connected());
    EXPECT_FALSE(dm->LinkWorker()->Busy());
}

} // namespace
