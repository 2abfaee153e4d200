#pragma once
// The job sheet of one event: the workshop, the vehicle, the date, the unit's identification,
// every parameter with its caption, value and unit grouped as the windows group them, and what
// changed since the vehicle's previous event. Built as HTML for a rich-text document, in the
// language of the translator it is given, and written as PDF.

#include "RecordTypes.h"
#include "RecordsSetup.h"

#include <QString>

class QPagedPaintDevice;
class TRecordStore;
class TSerialDataModule;

struct TJobSheet
{
    TWorkshopInfo Workshop;
    TRecordEvent Event;   // whole: its container holds the configuration
    TVehicle Vehicle;     // Id 0 and no plate: the event belongs to no vehicle
    bool HasPrevious = false;
    TRecordEvent Previous;
};

// The sheet of an event of Store, with its vehicle and its previous event.
bool JobSheetForEvent(TRecordStore& Store, qint64 EventId, const TWorkshopInfo& Workshop, TJobSheet& Sheet,
                      QString& Error);
// The sheet of a configuration file, as an event of no vehicle saved when the file was.
bool JobSheetForFile(const QString& File, const TWorkshopInfo& Workshop, TJobSheet& Sheet, QString& Error);

// Texts: the module whose translator gives the language.
bool JobSheetHtml(TSerialDataModule& Texts, const TJobSheet& Sheet, QString& Html, QString& Error);
// The sheet on Device's pages (a PDF writer or a printer).
void PrintJobSheet(const QString& Html, QPagedPaintDevice& Device);
// An existing file is replaced only once the new one is complete.
bool WriteJobSheetPdf(const QString& Html, const QString& File, QString& Error);

