/*
 * Builds the program's windows by name, filled with fixed sample data where a window needs
 * content. Each entry pairs a name with a factory that takes the data module and an owner widget
 * and returns the new window, which no factory shows. Forms that work on workshop records get a
 * temporary database that lives and dies with the form. The caller owns the returned window, and
 * the owner passed in has to be the main window for the about box to be created.
 */
#include "WindowCatalogue.h"

#include "AboutBox.h"
#include "AddedText.h"
#include "BackupName.h"
#include "ConfigurationDiff.h"
#include "FormAttesa.h"
#include "FormCompare.h"
#include "FormConfig.h"
#include "FormLiveChart.h"
#include "FormMain.h"
#include "FormModMappa.h"
#include "FormOndaCostruita.h"
#include "FormPort.h"
#include "FormRecords.h"
#include "FormRestore.h"
#include "FormVehicle.h"
#include "SampleRecords.h"
#include "WorkshopRecords.h"
#include "FormRiferimenti.h"
#include "FormSoftConfig.h"
#include "FormSupportBundle.h"
#include "SerialDataModule.h"
#include "Translator.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QGroupBox>

namespace {

// The only factory that ignores its owner without passing one on: the main window is built first
// and then serves as owner for others.
std::unique_ptr<QWidget> MainWindow(TSerialDataModule& dm, QWidget*)
{
    auto w = std::make_unique<TFormMain>(&dm);
    return w;
}

std::unique_ptr<QWidget> ConfigWindow(TSerialDataModule& dm, QWidget* Owner)
{
    auto w = std::make_unique<TFormConfig>(&dm, Owner);
    // Called once the window exists, so the new window is already there when the language is
    // applied.
    dm.ApplyLanguage();
    return w;
}

std::unique_ptr<QWidget> WaitDialog(TSerialDataModule& dm, QWidget* Owner)
{
    auto w = std::make_unique<TFormAttesa>(Owner, dm.CachedText(ctCompleted));
    w->SetCaption(dm.CachedText(ctConnecting));
    w->SetText(dm.CachedText(ctReadingUnit));
    w->SetProgress(100, true); // the widest percent line
    // Each arg() fills the lowest-numbered marker still left, so the two calls put 61 in both
    // places of the step text.
    w->SetStep(AddedText(dm.Translator(), tiParameterStep, QString()).arg(61).arg(61));
    return w;
}

std::unique_ptr<QWidget> Comparison(TSerialDataModule& dm, QWidget* Owner)
{
    // The result is put together by hand, with no comparison run. One row leaves its last field
    // empty and the other fills it with rpm, so both forms of a row appear.
    TConfigurationDiff diff;
    diff.Ok = true;
    diff.Rows << TDiffRow{QStringLiteral("TIPO_ACCENSIONE"), dm.Translator()->GetString(27), QStringLiteral("0"),
                          QStringLiteral("2"), QString()}
              << TDiffRow{QStringLiteral("GiriCutOff"), dm.Translator()->GetString(58), QStringLiteral("1500"),
                          QStringLiteral("1800"), QStringLiteral("rpm")};
    return std::make_unique<TFormCompare>(diff, dm.Translator(), Owner);
}

std::unique_ptr<QWidget> Restore(TSerialDataModule& dm, QWidget* Owner)
{
    QList<TBackupName> backups;
    // Three backups of the same unit, one minute apart: 9:30:05, 9:31:05 and 9:32:05. SetStamp()
    // has to come before BackupFileName(), which reads Seconds, a field not set anywhere else
    // here.
    for (int i = 0; i < 3; ++i) {
        TBackupName b;
        b.SetStamp(QDateTime(QDate(2026, 12, 18), QTime(9, 30 + i, 5)));
        b.Unit = QStringLiteral("ZTD305-01-2");
        b.FileName = BackupFileName(b.Seconds, b.Unit);
        backups << b;
    }
    return std::make_unique<TFormRestore>(backups, dm.Translator(), Owner);
}

// The map dialogs take their texts from the grid that opens them.
std::unique_ptr<QWidget> MapValues(TSerialDataModule&, QWidget* Owner)
{
    auto w = std::make_unique<TFormModMappa>(Owner);
    w->setWindowTitle(QStringLiteral("Change map values"));
    w->GroupModalita()->setTitle(QStringLiteral("Mode"));
    // The order must match the item numbers of the dialog, since text i goes to ModeItem(i). The
    // ampersand marks the shortcut letter and is not shown as such.
    const char* const modes[] = {"&Absolute", "&Relative", "&Percentage"};
    for (int i = 0; i < 3; ++i)
        w->ModeItem(i)->setText(QLatin1String(modes[i]));
    w->ButtonOK()->setText(QStringLiteral("&OK"));
    w->ButtonAnnulla()->setText(QStringLiteral("&Cancel"));
    return w;
}

std::unique_ptr<QWidget> Breakpoints(TSerialDataModule&, QWidget* Owner)
{
    auto w = std::make_unique<TFormRiferimenti>(Owner);
    w->setWindowTitle(QStringLiteral("Change breakpoints"));
    w->LabelTitolo()->setText(QStringLiteral("Breakpoints"));
    w->ButtonOk()->setText(QStringLiteral("&OK"));
    w->ButtonAnnulla()->setText(QStringLiteral("&Cancel"));
    // Fields 0 to 11 share one caption, so only their index tells them apart.
    for (int i = 0; i < 12; ++i)
        w->AddField(i, QStringLiteral("Breakpoint"));
    return w;
}

std::unique_ptr<QWidget> Port(TSerialDataModule& dm, QWidget* Owner)
{
    // The entry is written out here and not read from the system, so the dialog shows the same
    // adapter whether or not one is plugged in. StableName is far longer than Node and takes the
    // most room.
    TSerialPortEntry adapter;
    adapter.Node = QStringLiteral("/dev/ttyUSB0");
    adapter.StableName = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    adapter.Manufacturer = QStringLiteral("FTDI");
    adapter.Product = QStringLiteral("FT232R USB UART");
    adapter.SerialNumber = QStringLiteral("A50285BI");
    adapter.UsbId = QStringLiteral("0403:6001");
    adapter.Ports = {4};
    return std::make_unique<TFormPort>(QList<TSerialPortEntry>{adapter}, QString(), dm.Translator(), Owner);
}

// Records of a few vehicles with long names, owned by the window that shows them.
struct TSampleRecords : QObject
{
    // With 0 vehicles the database is opened but gets no sample vehicles. The file lies in this
    // object's own temporary directory, so two instances never share records. Open() must come
    // before the filling, which writes into Records.
    explicit TSampleRecords(TSerialDataModule& dm, int Vehicles = 3)
    {
        TRecordsSettings settings;
        settings.File = Dir.filePath(QStringLiteral("records.sqlite"));
        Records.Open(settings);
        FillSampleRecords(Records, dm, Vehicles);
    }
    // Declared before Records on purpose of order: members are destroyed in reverse, so Records
    // goes first and the directory holding its file is removed afterwards.
    QTemporaryDir Dir;
    TWorkshopRecords Records;
};

std::unique_ptr<QWidget> Records(TSerialDataModule& dm, QWidget* Owner)
{
    // The sample must exist before the form, which is handed its Records. Making it a child of the
    // form afterwards passes on ownership: Qt deletes children in the base class destructor, so
    // the records are still there while the form's own destructor runs.
    auto* sample = new TSampleRecords(dm);
    // The callback answers false whatever text it is given.
    auto w = std::make_unique<TFormRecords>(sample->Records, dm, [](const QString&) { return false; }, Owner);
    sample->setParent(w.get());
    return w;
}

// The records of a workshop that has none yet: the lists show only their titles.
std::unique_ptr<QWidget> EmptyRecords(TSerialDataModule& dm, QWidget* Owner)
{
    // The count of 0 is the only difference from Records().
    auto* sample = new TSampleRecords(dm, 0);
    auto w = std::make_unique<TFormRecords>(sample->Records, dm, [](const QString&) { return false; }, Owner);
    sample->setParent(w.get());
    return w;
}

std::unique_ptr<QWidget> Vehicle(TSerialDataModule& dm, QWidget* Owner)
{
    // The database is filled with the default three vehicles before the form opens on
    // SampleVehicle().
    auto* sample = new TSampleRecords(dm);
    auto w = std::make_unique<TFormVehicle>(sample->Records, SampleVehicle(), true, dm.Translator(), Owner);
    sample->setParent(w.get());
    return w;
}

} // namespace

const std::vector<TWindowEntry>& WindowCatalogue()
{
    // Built on the first call and kept until the program ends, so references to the list or its
    // entries stay valid. The factories run only when an entry is called, not while the table is
    // built.
    static const std::vector<TWindowEntry> windows = {
        {"MainWindow", MainWindow},
        {"ConfigurationWindow", ConfigWindow},
        {"WaveDialog", [](TSerialDataModule& dm, QWidget* Owner) -> std::unique_ptr<QWidget> {
             // The return type is spelled out because make_unique gives a pointer to the derived
             // form, while the entry needs one to QWidget.
             return std::make_unique<TFormOndaCostruita>(&dm, Owner);
         }},
        {"AboutBox", [](TSerialDataModule&, QWidget* Owner) -> std::unique_ptr<QWidget> {
             // The cast is unchecked: Owner must be a non-null TFormMain, such as the window made
             // by the MainWindow entry. Another widget here is undefined behaviour.
             return static_cast<TFormMain*>(Owner)->CreateAboutBox();
         }},
        {"WaitDialog", WaitDialog},
        {"SoftwareConfiguration", [](TSerialDataModule& dm, QWidget* Owner) -> std::unique_ptr<QWidget> {
             return std::make_unique<TFormSoftConfig>(&dm, Owner);
         }},
        {"LiveChart", [](TSerialDataModule& dm, QWidget* Owner) -> std::unique_ptr<QWidget> {
             return std::make_unique<TFormLiveChart>(&dm, Owner);
         }},
        {"Comparison", Comparison},
        {"Restore", Restore},
        {"Records", Records},
        {"EmptyRecords", EmptyRecords},
        {"Vehicle", Vehicle},
        {"MapValues", MapValues},
        {"Breakpoints", Breakpoints},
        {"Port", Port},
        {"SupportBundle", [](TSerialDataModule& dm, QWidget* Owner) -> std::unique_ptr<QWidget> {
             return std::make_unique<TFormSupportBundle>(dm.Translator(), Owner);
         }},
    };
    return windows;
}
