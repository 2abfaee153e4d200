/*
 * Browses the workshop's records in two linked tables and runs commands on the selected vehicle or
 * event. Search() asks the store and fills the vehicle table; making a row current calls
 * SelectVehicle(), which loads that vehicle's events, and UpdateButtons() then enables the
 * commands that have something to act on. Table rows are indexes into m_vehicles and m_events, so
 * a list and its table must be replaced together. Commands that change vehicles or assignments end
 * in a new Search(), which rebuilds both lists and makes pointers taken from them invalid.
 */
#include "FormRecords.h"

#include "ui_FormRecords.h"

#include "EventKindText.h"
#include "ProgramTexts.h"
#include "ConfigurationDiff.h"
#include "FormCompare.h"
#include "FormVehicle.h"
#include "JobSheet.h"
#include "LanguageDates.h"
#include "Mnemonics.h"
#include "QorConnection.h"
#include "RecordStore.h"
#include "SafeFileWriter.h"
#include "SerialDataModule.h"
#include "Translator.h"
#include "VehicleExport.h"
#include "WorkshopRecords.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryFile>
#include <QVBoxLayout>

namespace {

const QDate kNoDate(2000, 1, 1); // a date field at this value sets no bound

} // namespace

TFormRecords::TFormRecords(TWorkshopRecords& Records, TSerialDataModule& DataModule,
                           std::function<bool(const QString&)> Load, QWidget* Parent)
    : QDialog(Parent), ui(std::make_unique<Ui::FormRecords>()), m_records(Records), m_dm(DataModule),
      m_load(std::move(Load))
{
    ui->setupUi(this);
    TTranslator* t = m_dm.Translator();
    setWindowTitle(RecordText(t, rtRecords));
    const QList<QPair<QLabel*, TRecordText>> labels = {
        {ui->LabelSearchPlate, rtPlate}, {ui->LabelSearchText, rtText}, {ui->LabelSearchMake, rtMakeModel},
        {ui->LabelFrom, rtFrom},         {ui->LabelTo, rtTo},
    };
    for (const auto& [label, text] : labels) {
        label->setText(RecordText(t, text));
        // Each of these labels needs a buddy in the form, since the field is reached through it
        // and is not tested for null.
        label->buddy()->setAccessibleName(label->text());
    }
    const QList<QPair<QAbstractButton*, QString>> buttons = {
        {ui->CheckUnassigned, RecordText(t, rtUnassigned)},
        {ui->ButtonSearch, RecordText(t, rtSearch)},
        {ui->ButtonCompare, BackupText(t, btCompareCaption)},
        {ui->ButtonRestore, BackupText(t, btRestore)},
        {ui->ButtonExportQor, RecordText(t, rtExportQor)},
        {ui->ButtonPrint, RecordText(t, rtPrint)},
        {ui->ButtonAssign, RecordText(t, rtAssign)},
        {ui->ButtonVehicle, RecordText(t, rtVehicle)},
        {ui->ButtonExportVehicle, RecordText(t, rtExportVehicle)},
        {ui->ButtonDeleteVehicle, RecordText(t, rtDeleteVehicle)},
        {ui->ButtonWorkshop, RecordText(t, rtWorkshop)},
        {ui->ButtonClose, LiveText(t, ltClose)},
    };
    for (const auto& [button, text] : buttons) {
        button->setText(text);
        button->setAccessibleName(WithoutMnemonic(text));
    }
    ui->TableVehicles->setHorizontalHeaderLabels(
        {RecordText(t, rtPlate), RecordText(t, rtMake), RecordText(t, rtModel), RecordText(t, rtCustomer)});
    ui->TableVehicles->setAccessibleName(RecordText(t, rtVehicle));
    ui->TableEvents->setHorizontalHeaderLabels(
        {BackupText(t, btDate), RecordText(t, rtEvent), BackupText(t, btIdentification)});
    ui->TableEvents->setAccessibleName(RecordText(t, rtEvent));
    // One line a row; what does not fit scrolls. The columns fit their titles before any row.
    for (QTableWidget* table : {ui->TableVehicles, ui->TableEvents}) {
        table->setWordWrap(false);
        table->horizontalHeader()->setStretchLastSection(false);
        table->resizeColumnsToContents();
    }
    ui->SplitterRecords->setStretchFactor(0, 1);
    ui->SplitterRecords->setStretchFactor(1, 1);
    for (QDateEdit* d : {ui->DateFrom, ui->DateTo}) {
        // The calendar's month and day names in the installer's language.
        d->setLocale(LanguageLocale(m_dm.Translator()));
        // A date edit shows its special text when it stands at its minimum, so a field without a
        // bound looks blank. The text is one space because an empty string would switch the
        // special text off and show the date.
        d->setMinimumDate(kNoDate);
        d->setSpecialValueText(QStringLiteral(" "));
        d->setDate(kNoDate);
    }

    // Larger where the screen has room, never larger than it.
    if (const QScreen* screen = Parent ? Parent->screen() : QGuiApplication::primaryScreen()) {
        // On an available area of 1920 x 1040 the limit is 1728 x 936, and two thirds of that are
        // 1152 x 624. A dialog designed smaller grows to this size, a larger one keeps its own up
        // to the limit.
        const QSize room = screen->availableGeometry().size() * 9 / 10;
        resize(QSize(qMax(width(), room.width() * 2 / 3), qMax(height(), room.height() * 2 / 3)).boundedTo(room));
    }

    connect(ui->ButtonSearch, &QPushButton::clicked, this, &TFormRecords::Search);
    for (QLineEdit* e : {ui->EditSearchPlate, ui->EditSearchText, ui->EditSearchMake})
        connect(e, &QLineEdit::returnPressed, this, &TFormRecords::Search);
    connect(ui->CheckUnassigned, &QCheckBox::toggled, this, &TFormRecords::Search);
    // Qt raises this for a move to another column as well, so stepping sideways in a row loads the
    // same events again.
    connect(ui->TableVehicles, &QTableWidget::currentCellChanged, this, [this](int Row) { SelectVehicle(Row); });
    connect(ui->TableVehicles, &QTableWidget::cellDoubleClicked, this, [this] { EditVehicle(); });
    connect(ui->TableEvents, &QTableWidget::currentCellChanged, this, [this] { UpdateButtons(); });
    connect(ui->ButtonCompare, &QPushButton::clicked, this, &TFormRecords::CompareWithUnit);
    connect(ui->ButtonRestore, &QPushButton::clicked, this, &TFormRecords::RestoreEvent);
    connect(ui->ButtonExportQor, &QPushButton::clicked, this, [this] { ExportEvent(); });
    connect(ui->ButtonPrint, &QPushButton::clicked, this, &TFormRecords::PrintEvent);
    connect(ui->ButtonAssign, &QPushButton::clicked, this, &TFormRecords::AssignEvent);
    connect(ui->ButtonVehicle, &QPushButton::clicked, this, &TFormRecords::EditVehicle);
    connect(ui->ButtonExportVehicle, &QPushButton::clicked, this, [this] { ExportVehicle(); });
    connect(ui->ButtonDeleteVehicle, &QPushButton::clicked, this, &TFormRecords::DeleteVehicle);
    connect(ui->ButtonWorkshop, &QPushButton::clicked, this, &TFormRecords::EditWorkshop);
    connect(ui->ButtonClose, &QPushButton::clicked, this, &QDialog::accept);
    // Comes last because it relies on the connections above: the first vehicle's events are loaded
    // by the signal of the row change.
    Search();
}

TFormRecords::~TFormRecords()
{
    // The fields go after ui: a field that loses the focus then must not reach it.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
}

QTableWidget* TFormRecords::Vehicles() const { return ui->TableVehicles; }
QTableWidget* TFormRecords::Events() const { return ui->TableEvents; }

void TFormRecords::ShowError(const QString& Details)
{
    QMessageBox::critical(this, windowTitle(), Details);
}

// A date field at its minimum leaves the query's bound unset, so 2 January 2000 is the earliest
// day that can serve as one.
TRecordQuery TFormRecords::Query() const
{
    TRecordQuery q;
    q.Plate = ui->EditSearchPlate->text();
    q.Text = ui->EditSearchText->text();
    q.Make = ui->EditSearchMake->text();
    if (ui->DateFrom->date() > kNoDate)
        q.From = ui->DateFrom->date();
    if (ui->DateTo->date() > kNoDate)
        q.To = ui->DateTo->date();
    q.Unassigned = ui->CheckUnassigned->isChecked();
    return q;
}

// Runs in two modes: normally it lists vehicles and lets the current row bring the events, while
// for unassigned events it fills the event table directly and leaves the vehicle table empty and
// disabled. In both, the previous selection is lost and the first row becomes current.
void TFormRecords::Search()
{
    // The lists are emptied before the tables: removing rows can change the current cell and call
    // the handlers, which then find no record behind a row.
    m_vehicles.clear();
    m_events.clear();
    ui->TableVehicles->setRowCount(0);
    ui->TableEvents->setRowCount(0);
    TRecordStore* store = m_records.Store();
    // Without a store the reason can only come from m_records; once there is one, its own Error()
    // is used.
    if (!store) {
        UpdateButtons();
        ShowError(RecordText(m_dm.Translator(), rtUnreachable, m_records.Error()));
        return;
    }
    const TRecordQuery q = Query();
    bool ok = false;
    if (q.Unassigned) {
        QList<TRecordEvent> events;
        for (const TEventSummary& s : store->FindEvents(q, &ok))
            events << s.Event;
        ShowEvents(events);
    } else {
        m_vehicles = store->FindVehicles(q, &ok);
        ui->TableVehicles->setRowCount(int(m_vehicles.size()));
        for (int r = 0; r < m_vehicles.size(); ++r) {
            const TVehicle& v = m_vehicles[r].Vehicle;
            const QStringList cells = {v.Plate, v.Make, v.Model, v.Customer};
            for (int c = 0; c < cells.size(); ++c)
                ui->TableVehicles->setItem(r, c, new QTableWidgetItem(cells[c]));
        }
        ui->TableVehicles->resizeColumnsToContents();
        // This raises currentCellChanged and so loads the events of the first vehicle. When no
        // vehicle is found, the event table stays empty as cleared above.
        if (!m_vehicles.isEmpty())
            ui->TableVehicles->setCurrentCell(0, 0);
    }
    ui->TableVehicles->setEnabled(!q.Unassigned);
    if (!ok)
        ShowError(RecordText(m_dm.Translator(), rtUnreachable, store->Error()));
    UpdateButtons();
}

// Shared by both modes of Search() and by SelectVehicle(); an empty list clears the table.
// m_events is replaced first, so a signal raised while the table changes already meets the new
// list.
void TFormRecords::ShowEvents(const QList<TRecordEvent>& Events)
{
    m_events = Events;
    ui->TableEvents->setRowCount(int(m_events.size()));
    TTranslator* t = m_dm.Translator();
    for (int r = 0; r < m_events.size(); ++r) {
        const TRecordEvent& e = m_events[r];
        auto* date = new QTableWidgetItem(LanguageDateTime(t, e.Time));
        date->setToolTip(e.File);
        ui->TableEvents->setItem(r, 0, date);
        ui->TableEvents->setItem(r, 1, new QTableWidgetItem(EventKindText(t, e.Kind)));
        ui->TableEvents->setItem(r, 2, new QTableWidgetItem(e.Identification));
    }
    ui->TableEvents->resizeColumnsToContents();
    if (!m_events.isEmpty())
        ui->TableEvents->setCurrentCell(0, 0);
    UpdateButtons();
}

// Called by the table's signal and open to direct calls. A row outside the list, such as -1 when
// the table has no current cell, clears the events.
void TFormRecords::SelectVehicle(int Row)
{
    if (Row < 0 || Row >= m_vehicles.size()) {
        ShowEvents({});
        return;
    }
    // With row 0 current, SelectVehicle(2) only moves the table to row 2; the signal calls this
    // function again with 2, now the current row, and that inner call loads the events. Returning
    // here keeps them from being loaded twice.
    if (ui->TableVehicles->currentRow() != Row) {
        ui->TableVehicles->setCurrentCell(Row, 0); // comes back here
        return;
    }
    TRecordStore* store = m_records.Store();
    // If the store is gone by now, the event table is emptied without a message.
    ShowEvents(store ? store->VehicleEvents(m_vehicles[Row].Vehicle.Id) : QList<TRecordEvent>());
}

void TFormRecords::SelectEvent(int Row)
{
    ui->TableEvents->setCurrentCell(Row, 0);
}

// Null while unassigned events are shown or no row is current. The pointer leads into m_vehicles
// and holds only until the next Search().
const TVehicle* TFormRecords::CurrentVehicle() const
{
    const int row = ui->TableVehicles->currentRow();
    if (ui->CheckUnassigned->isChecked() || row < 0 || row >= m_vehicles.size())
        return nullptr;
    return &m_vehicles[row].Vehicle;
}

// The pointer leads into m_events, which is replaced on every change of vehicle as well as by a
// search; copy what must outlive that.
const TRecordEvent* TFormRecords::CurrentEvent() const
{
    const int row = ui->TableEvents->currentRow();
    return row >= 0 && row < m_events.size() ? &m_events[row] : nullptr;
}

// Comparing also needs a connected unit. The link is read when this runs, after a search or a
// change of row, and is not watched in between.
void TFormRecords::UpdateButtons()
{
    const bool event = CurrentEvent() != nullptr;
    const bool vehicle = CurrentVehicle() != nullptr;
    ui->ButtonCompare->setEnabled(event && m_dm.LinkConnected());
    ui->ButtonRestore->setEnabled(event);
    ui->ButtonExportQor->setEnabled(event);
    ui->ButtonPrint->setEnabled(event);
    ui->ButtonAssign->setEnabled(event);
    ui->ButtonVehicle->setEnabled(vehicle);
    ui->ButtonExportVehicle->setEnabled(vehicle);
    ui->ButtonDeleteVehicle->setEnabled(vehicle);
}

// Fetches the current event from the store by its Id, for callers that need its container. Nothing
// selected or no store gives a silent false; a failed read is shown to the user.
bool TFormRecords::FullEvent(TRecordEvent& Event)
{
    const TRecordEvent* e = CurrentEvent();
    TRecordStore* store = m_records.Store();
    if (!e || !store)
        return false;
    if (!store->Event(e->Id, Event)) {
        ShowError(RecordText(m_dm.Translator(), rtUnreachable, store->Error()));
        return false;
    }
    return true;
}

// Lends the event's container to Work as a file on disk, for operations that take a path. The
// temporary file is removed when this function returns, so Work must finish with it before then
// and must not keep the path.
bool TFormRecords::WithEventFile(const std::function<bool(const QString&)>& Work)
{
    TRecordEvent e;
    if (!FullEvent(e))
        return false;
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/corvina-record-XXXXXX.qor"));
    // The flush belongs to the test: written data may still sit in a buffer, and an error there
    // has to show before the path is handed on.
    if (!file.open() || file.write(e.Container) != e.Container.size() || !file.flush()) {
        ShowError(file.fileName() + QStringLiteral(": ") + file.errorString());
        return false;
    }
    // Closing releases the file for Work to open but does not delete it; the destructor does that.
    file.close();
    return Work(file.fileName());
}

// A given File is used exactly as it is, with no dialog. Without one the user chooses, and "car"
// becomes "car.qor" while "car.QOR" stays. Cancelling returns false with no message.
bool TFormRecords::ExportEvent(const QString& File)
{
    TRecordEvent e;
    if (!FullEvent(e))
        return false;
    QString target = File;
    // The button's caption serves as the dialog title too, without the dots that announce a
    // dialog.
    if (target.isEmpty())
        target = QFileDialog::getSaveFileName(this, RecordText(m_dm.Translator(), rtExportQor).remove(QStringLiteral("...")),
                                              QString(), QStringLiteral("File: (*.qor)"));
    if (target.isEmpty())
        return false;
    if (!target.endsWith(QLatin1String(".qor"), Qt::CaseInsensitive) && File.isEmpty())
        target += QStringLiteral(".qor");
    QString reason;
    if (!WriteFileReplacing(target, e.Container, &reason)) {
        ShowError(target + QStringLiteral(": ") + reason);
        return false;
    }
    return true;
}

bool TFormRecords::ExportVehicle(const QString& File)
{
    const TVehicle* v = CurrentVehicle();
    TRecordStore* store = m_records.Store();
    if (!v || !store)
        return false;
    QString target = File;
    // The proposed file name is built from the plate's key, not from the plate as typed.
    if (target.isEmpty())
        target = QFileDialog::getSaveFileName(this, RecordText(m_dm.Translator(), rtExportVehicle).remove(QStringLiteral("...")),
                                              PlateKey(v->Plate) + QStringLiteral(".json"), QStringLiteral("JSON (*.json)"));
    if (target.isEmpty())
        return false;
    QString error;
    if (!ExportVehicleRecords(*store, v->Id, target, &error)) {
        ShowError(error);
        return false;
    }
    return true;
}

bool TFormRecords::DeleteVehicle()
{
    const TVehicle* v = CurrentVehicle();
    if (!v)
        return false;
    QMessageBox question(QMessageBox::Question, windowTitle(),
                         RecordText(m_dm.Translator(), rtDeleteQuestion, v->Plate.isEmpty() ? v->Uuid : v->Plate),
                         QMessageBox::Yes | QMessageBox::No, this);
    // No is the default, so pressing Enter by reflex deletes nothing.
    question.setDefaultButton(QMessageBox::No);
    if (question.exec() != QMessageBox::Yes)
        return false;
    if (!m_records.DeleteVehicle(v->Uuid)) {
        ShowError(RecordText(m_dm.Translator(), rtUnreachable, m_records.Error()));
        return false;
    }
    // From here on v points into a list that has been replaced and must not be used.
    Search();
    return true;
}

bool TFormRecords::CompareWithUnit()
{
    // Both the comparison and its dialog run while the temporary file exists. The result true
    // means that the differences were shown, not that there are none.
    return WithEventFile([this](const QString& File) {
        const TConfigurationDiff diff = CompareWithFile(m_dm, File);
        if (!diff.Ok) {
            ShowError(diff.Error);
            return false;
        }
        // Only to look at here: a restore is its own command.
        TFormCompare dialog(diff, m_dm.Translator(), this);
        dialog.exec();
        return true;
    });
}

// Hands the event's file to the load function given to the constructor; without one nothing
// happens. After a successful load the lists are read again, so an event recorded by the load can
// appear.
bool TFormRecords::RestoreEvent()
{
    if (!m_load)
        return false;
    const bool loaded = WithEventFile(m_load);
    if (loaded)
        Search();
    return loaded;
}

bool TFormRecords::EventSheet(QString& Html)
{
    const TRecordEvent* e = CurrentEvent();
    TRecordStore* store = m_records.Store();
    if (!e || !store)
        return false;
    TJobSheet sheet;
    QString error;
    // The second step runs only if the first has built the sheet, so error holds the message of
    // the step that failed.
    if (!JobSheetForEvent(*store, e->Id, LoadWorkshopInfo(), sheet, error) || !JobSheetHtml(m_dm, sheet, Html, error)) {
        ShowError(error);
        return false;
    }
    return true;
}

// The sheet is built before the print dialog opens, so a failure is shown before the user has
// chosen a printer. Cancelling the dialog returns false.
bool TFormRecords::PrintEvent()
{
    QString html;
    if (!EventSheet(html))
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(RecordText(m_dm.Translator(), rtJobSheet));
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    PrintJobSheet(html, printer);
    return true;
}

bool TFormRecords::AssignEvent()
{
    const TRecordEvent* e = CurrentEvent();
    if (!e)
        return false;
    // Copied because e points into m_events, and the dialog below runs an event loop before the
    // Uuid is needed.
    const QString uuid = e->Uuid;
    TVehicle start;
    // The dialog starts from the selected vehicle. Among unassigned events there is none, so it
    // starts from an empty one.
    if (const TVehicle* v = CurrentVehicle())
        start = *v;
    TFormVehicle dialog(m_records, start, false, m_dm.Translator(), this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (!m_records.AssignEvent(uuid, dialog.Saved().Uuid)) {
        ShowError(RecordText(m_dm.Translator(), rtUnreachable, m_records.Error()));
        return false;
    }
    Search();
    return true;
}

bool TFormRecords::EditVehicle()
{
    const TVehicle* v = CurrentVehicle();
    if (!v)
        return false;
    // The dialog takes the vehicle chosen in the table as its starting point. An accepted edit
    // leads to a new search, since changed data may no longer match the search fields or may sort
    // elsewhere.
    TFormVehicle dialog(m_records, *v, false, m_dm.Translator(), this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Search();
    return true;
}

bool TFormRecords::EditWorkshop()
{
    // One text: the workshop's name on its first line, its address below.
    QDialog dialog(this);
    dialog.setWindowTitle(RecordText(m_dm.Translator(), rtWorkshop).remove(QStringLiteral("...")));
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QPlainTextEdit(&dialog);
    text->setObjectName(QStringLiteral("EditWorkshop"));
    text->setAccessibleName(dialog.windowTitle());
    const TWorkshopInfo before = LoadWorkshopInfo();
    // The newline is added only when there is an address, so a workshop with just a name shows a
    // single line.
    text->setPlainText(before.Address.isEmpty() ? before.Name : before.Name + QLatin1Char('\n') + before.Address);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(RecordText(m_dm.Translator(), rtOk));
    buttons->button(QDialogButtonBox::Cancel)->setText(BackupText(m_dm.Translator(), btCancel));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Trimmed before the split, as leading blank lines would otherwise leave the name empty.
    const QString all = text->toPlainText().trimmed();
    const qsizetype cut = all.indexOf(QLatin1Char('\n'));
    // For "Shop", "Street 1" and "Town" on three lines, cut is 4: the first four characters are
    // the name, and everything from position 5 is the address with its inner line break kept.
    // Without a line break the whole text is the name and the address is empty.
    SaveWorkshopInfo({cut < 0 ? all : all.left(cut).trimmed(), cut < 0 ? QString() : all.mid(cut + 1).trimmed()});
    return true;
}
