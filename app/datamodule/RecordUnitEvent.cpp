/*
 * Builds an event from the data module's values in memory and hands it to the workshop records,
 * passing on the error text of whichever step fails.
 */
#include "RecordUnitEvent.h"

#include "RecordedConfiguration.h"
#include "SerialDataModule.h"
#include "WorkshopRecords.h"

bool RecordUnitEvent(TSerialDataModule& DataModule, TWorkshopRecords& Records, TEventKind Kind, const QString& File,
                     TRecordEvent* Recorded, QString* Error)
{
    // Cleared first, so that false with an empty Error can mean a connect deliberately left
    // unrecorded.
    if (Error)
        Error->clear();
    // Defaults in place of the unit's values would mislead a later restore.
    if (Kind == TEventKind::Connect
        && (!DataModule.UnreadItems().isEmpty() || !DataModule.UnconvertibleItems().isEmpty()))
        return false;
    TRecordEvent e;
    if (!MakeRecordEvent(DataModule, Kind, File, e, Error))
        return false;
    if (!Records.Record(e)) {
        if (Error)
            *Error = Records.Error();
        return false;
    }
    // Copied only once the records have accepted the event.
    if (Recorded)
        *Recorded = e;
    return true;
}
