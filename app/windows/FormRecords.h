#pragma once
// The workshop's records: vehicles found by plate, text, make/model and date; the chosen
// vehicle's events newest first (or the events of no vehicle); an event compared with the
// unit, restored through the comparison before a load, exported as a configuration file,
// printed as a job sheet, or put on a vehicle; a vehicle's records exported in one file or
// deleted for good on request.

#include "RecordTypes.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui { class FormRecords; }
class QTableWidget;
class TSerialDataModule;
class TWorkshopRecords;

class TFormRecords : public QDialog
{
    Q_OBJECT
public:
    // Load: how a restore loads a file into the unit (the main window's load, with the
    // comparison); true when it was loaded.
    TFormRecords(TWorkshopRecords& Records, TSerialDataModule& DataModule, std::function<bool(const QString&)> Load,
                 QWidget* Parent = nullptr);
    ~TFormRecords() override;

    QTableWidget* Vehicles() const;
    QTableWidget* Events() const;
    // The search fields' criteria, and the search itself (the first vehicle then chosen).
    TRecordQuery Query() const;
    void Search();
    void SelectVehicle(int Row);
    void SelectEvent(int Row);
    const TVehicle* CurrentVehicle() const;
    const TRecordEvent* CurrentEvent() const; // as lists hold it: no configuration

    // The actions on the chosen event and vehicle; a file name given skips the file dialog.
    bool ExportEvent(const QString& File = QString());
    bool ExportVehicle(const QString& File = QString());
    // Asks first (No is the default).
    bool DeleteVehicle();
    bool CompareWithUnit();
    bool RestoreEvent();
    bool PrintEvent();
    bool AssignEvent();
    bool EditVehicle();
    bool EditWorkshop();
    // The job sheet of the chosen event as HTML (what Print prints).
    bool EventSheet(QString& Html);

private:
    bool FullEvent(TRecordEvent& Event);
    // The event's configuration in a private temporary file for the file-based operations.
    bool WithEventFile(const std::function<bool(const QString&)>& Work);
    void ShowError(const QString& Details);
    void UpdateButtons();
    void ShowEvents(const QList<TRecordEvent>& Events);

    std::unique_ptr<Ui::FormRecords> ui;
    TWorkshopRecords& m_records;
    TSerialDataModule& m_dm;
    std::function<bool(const QString&)> m_load;
    QList<TVehicleSummary> m_vehicles;
    QList<TRecordEvent> m_events;
};
