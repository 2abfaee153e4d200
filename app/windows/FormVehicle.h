#pragma once
// The vehicle of an event: after a connect the records propose the vehicle whose last recorded
// configuration is the unit's, and the installer confirms it, corrects it, picks another by
// typing its plate, or enters a new one. Nothing is required: Skip leaves the event
// unassigned, to be put on a vehicle later from the records window.

#include "RecordTypes.h"

#include <QDialog>
#include <memory>

namespace Ui { class FormVehicle; }
class TTranslator;
class TWorkshopRecords;

class TFormVehicle : public QDialog
{
    Q_OBJECT
public:
    // Proposed: the vehicle to show (Id 0: none, the fields start empty). AfterConnect: the
    // title asks which vehicle is connected; otherwise it is the vehicle's.
    TFormVehicle(TWorkshopRecords& Records, const TVehicle& Proposed, bool AfterConnect, TTranslator* Translator,
                 QWidget* Parent = nullptr);
    ~TFormVehicle() override;

    // The vehicle as the fields give it: the shown one (same Uuid) with its changes, or a new one.
    TVehicle Vehicle() const;
    // OK: the vehicle saved into the records (its Uuid and Id filled); false with the reason
    // shown when the records refuse it, and the dialog stays open.
    bool SaveAndAccept();

    // The records' vehicle whose plate is Plate (blanks, dashes and case aside), shown in the
    // fields; false when there is none.
    bool ShowVehicleOfPlate(const QString& Plate);
    void Show(const TVehicle& Vehicle);
    const TVehicle& Saved() const { return m_saved; }

private:
    std::unique_ptr<Ui::FormVehicle> ui;
    TWorkshopRecords& m_records;
    TTranslator* m_translator;
    TVehicle m_shown;
    TVehicle m_saved;
};

// The dialog after a connect for the event just recorded: the proposed vehicle first. True
// when the event was put on a vehicle.
bool AssignConnectedVehicle(QWidget* Parent, TWorkshopRecords& Records, const TRecordEvent& Event,
                            TTranslator* Translator);
