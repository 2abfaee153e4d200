/*
 * Edits one vehicle in a modal dialog and, after a connect, puts a recorded event on the vehicle
 * chosen there. Show copies a vehicle into m_shown and the fields; Vehicle goes the other way and
 * lays the field texts over m_shown, so that what has no field, such as the Uuid, is kept. Leaving
 * the plate field with another plate swaps in the recorded vehicle of that plate, if there is one.
 * SaveAndAccept stores the result and closes the dialog, after which Saved gives the vehicle to
 * the caller.
 */
#include "FormVehicle.h"

#include "ui_FormVehicle.h"

#include "ProgramTexts.h"
#include "RecordStore.h"
#include "WorkshopRecords.h"

#include <QIntValidator>
#include <QLabel>
#include <QMessageBox>

TFormVehicle::TFormVehicle(TWorkshopRecords& Records, const TVehicle& Proposed, bool AfterConnect,
                           TTranslator* Translator, QWidget* Parent)
    : QDialog(Parent), ui(std::make_unique<Ui::FormVehicle>()), m_records(Records), m_translator(Translator)
{
    ui->setupUi(this);
    setWindowTitle(RecordText(Translator, AfterConnect ? rtWhichVehicle : rtVehicle));
    const QList<QPair<QLabel*, TRecordText>> labels = {
        {ui->LabelPlate, rtPlate},       {ui->LabelVin, rtVin},           {ui->LabelMake, rtMake},
        {ui->LabelModel, rtModel},       {ui->LabelEngine, rtEngine},     {ui->LabelKit, rtKit},
        {ui->LabelOdometer, rtOdometer}, {ui->LabelCustomer, rtCustomer}, {ui->LabelNotes, rtNotes},
    };
    for (const auto& [label, text] : labels) {
        label->setText(RecordText(Translator, text));
        // Each label in the list needs a buddy set in the form: the pointer is used without a
        // check.
        label->buddy()->setAccessibleName(label->text());
    }
    ui->EditOdometer->setValidator(new QIntValidator(0, 9999999, ui->EditOdometer));
    ui->ButtonOk->setText(RecordText(Translator, rtOk));
    ui->ButtonSkip->setText(RecordText(Translator, rtSkip));
    ui->ButtonNewVehicle->setText(RecordText(Translator, rtNewVehicle));
    ui->ButtonNewVehicle->setVisible(AfterConnect);
    for (QPushButton* b : {ui->ButtonOk, ui->ButtonSkip, ui->ButtonNewVehicle})
        b->setAccessibleName(b->text());
    Show(Proposed);

    connect(ui->EditPlate, &QLineEdit::editingFinished, this, [this] {
        // Keys are compared, not texts: the same plate typed with other blanks or case must not
        // reload the vehicle and lose the edits in the other fields.
        if (PlateKey(ui->EditPlate->text()) != PlateKey(m_shown.Plate))
            ShowVehicleOfPlate(ui->EditPlate->text());
    });
    connect(ui->ButtonNewVehicle, &QPushButton::clicked, this, [this] {
        // This replaces m_shown too, so a save then enters a new vehicle instead of changing the
        // proposed one.
        Show(TVehicle());
        ui->EditPlate->setFocus();
    });
    connect(ui->ButtonOk, &QPushButton::clicked, this, &TFormVehicle::SaveAndAccept);
    connect(ui->ButtonSkip, &QPushButton::clicked, this, &QDialog::reject);
}

TFormVehicle::~TFormVehicle()
{
    // The fields go after ui: a field that loses the focus then must not reach it.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
}

void TFormVehicle::Show(const TVehicle& Vehicle)
{
    m_shown = Vehicle;
    ui->EditPlate->setText(Vehicle.Plate);
    ui->EditVin->setText(Vehicle.Vin);
    ui->EditMake->setText(Vehicle.Make);
    ui->EditModel->setText(Vehicle.Model);
    ui->EditEngine->setText(Vehicle.Engine);
    ui->EditKit->setText(Vehicle.Kit);
    // A negative odometer means no reading and shows as an empty field, while 0 is a reading and
    // shows as "0".
    ui->EditOdometer->setText(Vehicle.Odometer >= 0 ? QString::number(Vehicle.Odometer) : QString());
    ui->EditCustomer->setText(Vehicle.Customer);
    ui->EditNotes->setPlainText(Vehicle.Notes);
}

bool TFormVehicle::ShowVehicleOfPlate(const QString& Plate)
{
    const QString key = PlateKey(Plate);
    TRecordStore* store = key.isEmpty() ? nullptr : m_records.Store();
    if (!store)
        return false;
    TRecordQuery q;
    q.Plate = Plate;
    q.Limit = 20;
    // The store's hits are checked again by key, and the first with an equal key is shown. Without
    // a match the fields stay as typed, so the plate can belong to a new vehicle.
    for (const TVehicleSummary& s : store->FindVehicles(q))
        if (PlateKey(s.Vehicle.Plate) == key) {
            Show(s.Vehicle);
            return true;
        }
    return false;
}

TVehicle TFormVehicle::Vehicle() const
{
    TVehicle v = m_shown;
    v.Plate = ui->EditPlate->text().trimmed();
    v.Vin = ui->EditVin->text().trimmed();
    v.Make = ui->EditMake->text().trimmed();
    v.Model = ui->EditModel->text().trimmed();
    v.Engine = ui->EditEngine->text().trimmed();
    v.Kit = ui->EditKit->text().trimmed();
    // Empty text does not parse, so ok turns false and the odometer goes back to -1, the
    // counterpart of what Show does.
    bool ok = false;
    const qint64 km = ui->EditOdometer->text().toLongLong(&ok);
    v.Odometer = ok ? km : -1;
    v.Customer = ui->EditCustomer->text().trimmed();
    v.Notes = ui->EditNotes->toPlainText();
    return v;
}

bool TFormVehicle::SaveAndAccept()
{
    TVehicle v = Vehicle();
    if (!m_records.SaveVehicle(v)) {
        QMessageBox::critical(this, windowTitle(), RecordText(m_translator, rtUnreachable, m_records.Error()));
        return false;
    }
    // Set before accept, so that Saved is ready when exec returns; after a refused save it keeps
    // its former value.
    m_saved = v;
    accept();
    return true;
}

bool AssignConnectedVehicle(QWidget* Parent, TWorkshopRecords& Records, const TRecordEvent& Event,
                            TTranslator* Translator)
{
    TVehicle proposed;
    // Without a store or a matching configuration, proposed stays a default vehicle and the dialog
    // opens with empty fields.
    if (TRecordStore* store = Records.Store())
        if (const qint64 id = store->VehicleWithConfiguration(Event.Raw); id > 0)
            store->Vehicle(id, proposed);
    TFormVehicle dialog(Records, proposed, true, Translator, Parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The vehicle is already saved here: when the assignment fails it stays in the records and
    // only the event remains without one.
    if (!Records.AssignEvent(Event.Uuid, dialog.Saved().Uuid)) {
        QMessageBox::critical(Parent, dialog.windowTitle(), RecordText(Translator, rtUnreachable, Records.Error()));
        return false;
    }
    return true;
}
