// The workshop's records against the simulated unit: a connect in the program asks for the
// vehicle and the records window finds it by plate; the next connect proposes it; corvina-cli
// records its connect and save, finds them by plate, shows, exports and reports them, and
// deletes a vehicle's records for good.

#include "UnitFixture.h"

#include "ConfigFile.h"
#include "ParameterSet.h"
#include "FormMain.h"
#include "FormRecords.h"
#include "FormVehicle.h"
#include "NextModal.h"
#include "QorRegistryData.h"
#include "RecordStore.h"
#include "RecordedConfiguration.h"
#include "RecordsConnection.h"
#include "RecordUnitEvent.h"
#include "UnitBackup.h"
#include "WorkshopRecords.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Each test gets its own temporary directory for settings, backups and records, so nothing carries
// over between tests or from the user's own files. Tests work on the program's windows in this
// process or run corvina-cli through Cli; both talk to the same simulated unit.
class RecordsUnitTest : public UnitFixture
{
protected:
    void SetUp() override
    {
        // setPath affects only QSettings objects created after it, so it comes before the settings
        // are written and before the base SetUp makes the data module.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("config")));
        TQorRegistryData r;
        r.SetKeyName(QStringLiteral("software\\qor srl\\ZTD305"));
        r.SetIntegerDataList({QStringLiteral("Language=1")});
        ASSERT_TRUE(r.SaveData());
        UnitFixture::SetUp();
        // This needs the data module made by the base SetUp, and must come before a test connects,
        // because connecting writes a backup.
        dm->UnitBackup()->SetFolder(dir.filePath(QStringLiteral("backups")));
    }
    QAction* Action(TFormMain& w, const char* Name) { return w.findChild<QAction*>(QLatin1String(Name)); }

    struct TRun
    {
        // Stays -1 when the program does not finish in time, a value that none of the expected
        // exit codes (0, 1, 2) can match.
        int Exit = -1;
        QString Out;
        QString Err;
    };
    // Runs corvina-cli to its end with its home, settings and data folders inside dir. The
    // environment starts as a copy of this process's, so it also carries SERQORDL_PORT4, set by
    // TSimulatedUnit::Start, and the program reaches the same simulated unit.
    TRun Cli(const QStringList& Args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir.path());
        // The same folder that SetUp gives to QSettings, so the child process looks for its
        // settings where this one wrote them.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        p.setProcessEnvironment(env);
        p.start(QDir(TSimulatedUnit::BinFolder()).filePath(QStringLiteral("corvina-cli")), Args);
        TRun r;
        if (!p.waitForFinished(30000)) {
            p.kill();
            // Waits for the killed process to end, so that p is not destroyed while its child
            // still runs.
            p.waitForFinished();
            return r;
        }
        r.Exit = p.exitCode();
        r.Out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.Err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }
    // The file that the records window last gave to the load callback; empty until a restore has
    // run.
    QString loaded;
    // Lies below the "data" folder that Cli passes as XDG_DATA_HOME; the two must change together,
    // or the test would open a store other than the one corvina-cli wrote.
    QString CliRecordsFile() const { return dir.filePath(QStringLiteral("data/qor srl/Corvina/records.sqlite")); }

    QTemporaryDir dir;
};

} // namespace

// The first connect has no vehicle to propose and gets one typed in; the second finds the same
// configuration and proposes that vehicle. The simulated unit is not changed in between, which is
// what makes the two configurations equal.
TEST_F(RecordsUnitTest, ConnectAsksForTheVehicleTheWindowFindsItAndTheNextConnectProposesIt)
{
    TWorkshopRecords records;
    ASSERT_TRUE(records.Open({.File = dir.filePath(QStringLiteral("records.sqlite"))})) << records.Error().toStdString();
    TFormMain w(dm.get());
    w.SetRecords(&records);
    w.show();

    bool asked = false;
    // The handler is set before the connect is triggered: the modal dialog opens inside trigger(),
    // which returns only after the handler has closed it.
    OnNextModal<TFormVehicle>([&](TFormVehicle* d) {
        asked = true;
        EXPECT_TRUE(d->findChild<QLineEdit*>(QStringLiteral("EditPlate"))->text().isEmpty()); // nothing known yet
        d->findChild<QLineEdit*>(QStringLiteral("EditPlate"))->setText(QStringLiteral("AB 123 CD"));
        d->findChild<QLineEdit*>(QStringLiteral("EditMake"))->setText(QStringLiteral("Fiat"));
        d->findChild<QLineEdit*>(QStringLiteral("EditModel"))->setText(QStringLiteral("Punto"));
        d->findChild<QPushButton*>(QStringLiteral("ButtonOk"))->click();
    });
    Action(w, "ActionConnect")->trigger();
    ASSERT_TRUE(asked);
    ASSERT_TRUE(Connected());
    EXPECT_TRUE(w.RecordsStatusText().isEmpty()) << w.RecordsStatusText().toStdString();

    TRecordStore& store = *records.Store();
    // The search ignores case and spaces and takes part of a plate: "ab123" finds "AB 123 CD".
    const QList<TEventSummary> found = store.FindEvents({.Plate = QStringLiteral("ab123")});
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].Event.Kind, TEventKind::Connect);
    EXPECT_EQ(found[0].Event.Identification, QStringLiteral("00-24-19-00-00-00"));
    EXPECT_EQ(found[0].Event.Version, QStringLiteral("36.25"));
    // The search gives summaries; the raw bytes and the container are checked on the event read
    // whole by its Id.
    TRecordEvent whole;
    ASSERT_TRUE(store.Event(found[0].Event.Id, whole));
    // Raw starts at UNIT_CONFIGURATION_FIRST, so the byte of address 207 is at index 207 -
    // UNIT_CONFIGURATION_FIRST.
    EXPECT_EQ(whole.Raw, UnitConfigurationBytes(dm->Components()));
    // The unit's own bytes where a parameter covers the whole byte (the actuator's maximum).
    EXPECT_EQ(quint8(whole.Raw[207 - UNIT_CONFIGURATION_FIRST]), unit.Peek(207));
    QByteArray text;
    // The unpacked text is also kept to compare with the exported file below.
    ASSERT_TRUE(ReadConfigContainer(whole.Container, text));
    EXPECT_EQ(text, TParameterSet::FromItems(dm->Components()).Text());

    {
        // The records window: by plate, the vehicle and its event; the event exported.
        TFormRecords window(records, *dm, {}, &w);
        window.findChild<QLineEdit*>(QStringLiteral("EditSearchPlate"))->setText(QStringLiteral("ab 12"));
        window.Search();
        ASSERT_EQ(window.Vehicles()->rowCount(), 1);
        EXPECT_EQ(window.Vehicles()->item(0, 0)->text(), QStringLiteral("AB 123 CD"));
        ASSERT_EQ(window.Events()->rowCount(), 1);
        EXPECT_EQ(window.Events()->item(0, 1)->text(), QStringLiteral("Backup on connecting"));
        const QString exported = dir.filePath(QStringLiteral("exported.qor"));
        ASSERT_TRUE(window.ExportEvent(exported));
        QByteArray back;
        ASSERT_TRUE(DecryptConfigText(exported, back));
        EXPECT_EQ(back, text);
        // A plate that matches nothing must empty both tables; the events of the vehicle found
        // before must not stay on show.
        window.findChild<QLineEdit*>(QStringLiteral("EditSearchPlate"))->setText(QStringLiteral("ZZ"));
        window.Search();
        EXPECT_EQ(window.Vehicles()->rowCount(), 0);
        EXPECT_EQ(window.Events()->rowCount(), 0);
    }

    // The same configuration again: its vehicle is proposed; skipping leaves the event loose.
    Action(w, "ActionDisconnect")->trigger();
    // Triggering a disabled QAction does nothing, so without this wait the second connect might
    // never start and the dialog would not open.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Action(w, "ActionConnect")->isEnabled(); }, 2000));
    // Tells a dialog that never opened from one that opened with an empty plate.
    QString proposed = QStringLiteral("(not asked)");
    OnNextModal<TFormVehicle>([&](TFormVehicle* d) {
        proposed = d->findChild<QLineEdit*>(QStringLiteral("EditPlate"))->text();
        d->findChild<QPushButton*>(QStringLiteral("ButtonSkip"))->click();
    });
    Action(w, "ActionConnect")->trigger();
    EXPECT_EQ(proposed, QStringLiteral("AB 123 CD"));
    // Both connects are recorded, the skipped one too; only that second event has no vehicle.
    EXPECT_EQ(store.FindEvents({}).size(), 2);
    EXPECT_EQ(store.FindEvents({.Unassigned = true}).size(), 1);
}

// The steps build on each other: the read makes the events, the store is opened directly to put
// them on a vehicle, and the later runs look them up by that plate. The deletion comes near the
// end because the list, the export and the report need the records.
TEST_F(RecordsUnitTest, CliRecordsItsConnectAndSaveAndFindsShowsExportsReportsAndDeletesThem)
{
    const QString car = dir.filePath(QStringLiteral("car.qor"));
    // One read leaves two events, because the program connects, which makes a backup, and then
    // saves the file.
    const TRun read = Cli({QStringLiteral("read"), car});
    ASSERT_EQ(read.Exit, 0) << read.Err.toStdString();
    {
        // The installer puts the events on a vehicle (as the program's dialog would).
        auto store = OpenSqliteStore(CliRecordsFile(), nullptr);
        ASSERT_TRUE(store);
        TVehicle v;
        v.Plate = QStringLiteral("AB 123 CD");
        v.Customer = QStringLiteral("Rossi Mario");
        ASSERT_TRUE(store->SaveVehicle(v));
        const QList<TEventSummary> events = store->FindEvents({});
        ASSERT_EQ(events.size(), 2); // the connect's backup and the save
        // Events come newest first, so the save is at 0 and the connect that preceded it at 1.
        EXPECT_EQ(events[0].Event.Kind, TEventKind::Save);
        EXPECT_EQ(events[0].Event.File, car);
        EXPECT_EQ(events[1].Event.Kind, TEventKind::Connect);
        for (const TEventSummary& e : events)
            ASSERT_TRUE(store->AssignEvent(e.Event.Uuid, v.Uuid));
    }
    const TRun list = Cli({QStringLiteral("records"), QStringLiteral("--plate"), QStringLiteral("ab123")});
    ASSERT_EQ(list.Exit, 0) << list.Err.toStdString();
    // The output ends its lines with a newline; dropping empty parts keeps the last one from
    // counting as a third line.
    const QStringList lines = list.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << list.Out.toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("\tsave\t00-24-19-00-00-00\tAB 123 CD")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("\tconnect\t00-24-19-00-00-00\tAB 123 CD")));
    // The first tab-separated field is the event's id, here that of the connect; show, export and
    // report below all use it.
    const QString id = lines[1].section(QLatin1Char('\t'), 0, 0);
    EXPECT_TRUE(Cli({QStringLiteral("records"), QStringLiteral("--plate"), QStringLiteral("X")}).Out.isEmpty());

    const TRun show = Cli({QStringLiteral("records"), QStringLiteral("show"), id});
    ASSERT_EQ(show.Exit, 0) << show.Err.toStdString();
    EXPECT_TRUE(show.Out.contains(QStringLiteral("plate\tAB 123 CD\n")));
    EXPECT_TRUE(show.Out.contains(QStringLiteral("\nTIPO_ACCENSIONE\t")));

    const QString exported = dir.filePath(QStringLiteral("exported.qor"));
    ASSERT_EQ(Cli({QStringLiteral("records"), QStringLiteral("export"), id, exported}).Exit, 0);
    QByteArray a, b;
    // The decrypted texts are compared, not the files. The connect's event and the saved file must
    // agree because the unit's configuration did not change between them.
    ASSERT_TRUE(DecryptConfigText(exported, a));
    ASSERT_TRUE(DecryptConfigText(car, b));
    EXPECT_EQ(a, b); // the unit's configuration, as the save wrote it

    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    const TRun report = Cli({QStringLiteral("report"), id, QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(report.Exit, 0) << report.Err.toStdString();
    QProcess text;
    // The "-" sends the text to standard output. pdftotext must be on the PATH; if it cannot
    // start, waitForFinished returns false and the test stops here.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString sheet = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(sheet.contains(QStringLiteral("Job sheet")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("AB 123 CD")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("Rossi Mario")));

    const TRun vehicles = Cli({QStringLiteral("records"), QStringLiteral("vehicles")});
    ASSERT_EQ(vehicles.Exit, 0);
    // Only one vehicle exists, so the first field of the whole output is its id.
    const QString vehicle = vehicles.Out.section(QLatin1Char('\t'), 0, 0);
    const QString personal = dir.filePath(QStringLiteral("rossi.json"));
    // The export runs before the deletion, while the vehicle's data still exist.
    ASSERT_EQ(Cli({QStringLiteral("records"), QStringLiteral("export-vehicle"), vehicle, personal}).Exit, 0);
    EXPECT_TRUE(QFile(personal).size() > 0);
    ASSERT_EQ(Cli({QStringLiteral("records"), QStringLiteral("delete-vehicle"), vehicle}).Exit, 0);
    // The listing has no filter, so empty output means the events went with the vehicle and were
    // not left behind unassigned.
    EXPECT_TRUE(Cli({QStringLiteral("records")}).Out.isEmpty());

    // Malformed calls exit with 2: an id missing or not a number, a limit of 0, a date that cannot
    // be read, an unknown subcommand, a report without its --pdf. The report's id was deleted
    // above, yet 2 is expected, so the missing option counts before the missing event.
    const QStringList wrong[] = {{"records", "show"}, {"records", "show", "x"}, {"records", "--limit", "0"},
                                 {"records", "--from", "March"}, {"records", "bogus"}, {"report", id}};
    for (const QStringList& args : wrong)
        EXPECT_EQ(Cli(args).Exit, 2) << args.join(' ').toStdString();
    // A well-formed call for an event that does not exist exits with 1, distinct from the 2 of a
    // wrong call.
    EXPECT_EQ(Cli({QStringLiteral("records"), QStringLiteral("show"), QStringLiteral("99999")}).Exit, 1);
}

// Works without connecting to the unit: the recorded event takes its configuration from the data
// module's default values.
TEST_F(RecordsUnitTest, WindowRestoresThroughTheLoadPutsEventsOnVehiclesAndDeletesAVehicleForGood)
{
    TWorkshopRecords records;
    ASSERT_TRUE(records.Open({.File = dir.filePath(QStringLiteral("records.sqlite"))}));
    dm->ResetAllToDefault();
    TVehicle known;
    known.Plate = QStringLiteral("ZZ 999 ZZ");
    known.Customer = QStringLiteral("Verdi");
    ASSERT_TRUE(records.SaveVehicle(known));
    TRecordEvent loose;
    // No vehicle is given, so the event starts unassigned although a vehicle is already in the
    // store.
    ASSERT_TRUE(RecordUnitEvent(*dm, records, TEventKind::Save, QStringLiteral("/tmp/a.qor"), &loose));

    // Stands in for the program's load. The file is decrypted inside the callback, at the moment a
    // real load would read it, and true reports that the load succeeded.
    TFormRecords window(records, *dm, [&](const QString& File) {
        loaded = File;
        QByteArray text;
        EXPECT_TRUE(DecryptConfigText(File, text)); // the event's configuration, as a file
        return true;
    }, nullptr);
    // The loose event, put on the known vehicle by typing its plate in the dialog.
    window.findChild<QCheckBox*>(QStringLiteral("CheckUnassigned"))->setChecked(true);
    ASSERT_EQ(window.Events()->rowCount(), 1);
    EXPECT_EQ(window.CurrentVehicle(), nullptr);
    ASSERT_TRUE(window.RestoreEvent());
    EXPECT_FALSE(loaded.isEmpty());
    // Makes sure the filter is on again whatever the restore did to the window; on a box already
    // checked this changes nothing.
    window.findChild<QCheckBox*>(QStringLiteral("CheckUnassigned"))->setChecked(true);
    OnNextModal<TFormVehicle>([&](TFormVehicle* d) {
        auto* plate = d->findChild<QLineEdit*>(QStringLiteral("EditPlate"));
        plate->setText(QStringLiteral("zz-999-zz"));
        // setText does not emit editingFinished, so it is emitted by hand. It makes the dialog
        // look up the plate: "zz-999-zz" finds "ZZ 999 ZZ" and fills in the customer.
        emit plate->editingFinished();
        EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("EditCustomer"))->text(), QStringLiteral("Verdi"));
        d->findChild<QPushButton*>(QStringLiteral("ButtonOk"))->click();
    });
    ASSERT_TRUE(window.AssignEvent());
    EXPECT_TRUE(records.Store()->FindEvents({.Unassigned = true}).isEmpty());
    EXPECT_EQ(records.Store()->FindVehicles({}).size(), 1); // the same vehicle, not a new one

    // With the filter off the vehicle is listed again, now with the event just put on it.
    window.findChild<QCheckBox*>(QStringLiteral("CheckUnassigned"))->setChecked(false);
    ASSERT_EQ(window.Vehicles()->rowCount(), 1);
    ASSERT_EQ(window.Events()->rowCount(), 1);
    // Asked first; No keeps it, Yes deletes it and its events.
    OnNextModal<QMessageBox>([](QMessageBox* m) { m->button(QMessageBox::No)->click(); });
    // Answering No returns false and must leave the event in the store.
    EXPECT_FALSE(window.DeleteVehicle());
    EXPECT_EQ(records.Store()->EventCount(), 1);
    OnNextModal<QMessageBox>([](QMessageBox* m) {
        EXPECT_TRUE(m->text().contains(QStringLiteral("ZZ 999 ZZ")));
        m->button(QMessageBox::Yes)->click();
    });
    EXPECT_TRUE(window.DeleteVehicle());
    EXPECT_EQ(records.Store()->EventCount(), 0);
    EXPECT_EQ(window.Vehicles()->rowCount(), 0);
}
