#pragma once
// corvina-cli's commands on the workshop's records and job sheets:
//   records [criteria]                 events, newest first
//   records vehicles [criteria]        vehicles, by plate
//   records show ID                    one event and every parameter it holds
//   records export ID FILE             the event's configuration as a .qor file
//   records export-vehicle ID FILE     a vehicle's records in one file (personal data)
//   records delete-vehicle ID          a vehicle and its records, for good
//   report ID|FILE --pdf OUT           the job sheet of an event or a configuration file
// Criteria: --plate P, --text T, --make M (make or model), --from DATE, --to DATE
// (yyyy-mm-dd), --unassigned, --limit N.

#include <QStringList>
#include <cstdio>

class TSerialDataModule;

// Arguments: the command's own, after "records" or "report". Returns the exit status.
int RunRecordsCommand(TSerialDataModule& DataModule, const QStringList& Arguments, std::FILE* Out = stdout);
int RunReportCommand(TSerialDataModule& DataModule, const QStringList& Arguments);
