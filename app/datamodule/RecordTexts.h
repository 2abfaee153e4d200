#pragma once
// The texts of the workshop records, their windows and the job sheet: their indexes in the
// language library and their English form for libraries that do not hold them.

#include "RecordTypes.h"

#include <QString>

class TTranslator;

enum TRecordText {
    rtRecords = 280,            // "Records"
    rtRecordsMenu = 281,        // "Rec&ords..." (R is the restore's)
    rtJobSheet = 282,           // "Job sheet"
    rtPlate = 283,
    rtVin = 284,
    rtMake = 285,
    rtModel = 286,
    rtEngine = 287,
    rtKit = 288,
    rtOdometer = 289,           // "Odometer (km)"
    rtCustomer = 290,
    rtNotes = 291,
    rtKindConnect = 292,        // "Backup on connecting"
    rtKindSave = 293,           // "Saved to a file"
    rtKindLoad = 294,           // "Loaded into the ECU"
    rtOtherParameters = 295,
    rtChangesSince = 296,       // "Changes since the previous event (%s)"
    rtNoEarlierEvent = 297,
    rtBefore = 298,
    rtValue = 299,
    rtVehicle = 300,
    rtWhichVehicle = 301,       // "Which vehicle is connected?"
    rtSkip = 302,
    rtSearch = 303,
    rtText = 304,
    rtMakeModel = 305,          // "Make/model"
    rtFrom = 306,
    rtTo = 307,
    rtExportQor = 308,          // "Export .qor..."
    rtPrint = 309,              // "Print..."
    rtWorkshop = 310,           // "Workshop..."
    rtUnassigned = 311,         // "Unassigned events"
    rtExportVehicle = 312,      // "Export the vehicle's data..."
    rtDeleteVehicle = 313,      // "Delete the vehicle..."
    rtDeleteQuestion = 314,     // "Delete %s and all its records for good?"
    rtUnreachable = 315,        // "The records cannot be reached: %s"
    rtAssign = 316,             // "Assign to a vehicle..."
    rtEvent = 317,
    rtNewVehicle = 318,
    rtOk = 319,
};

// The text of Index in the translator's current language, English when its library lacks it.
QString RecordText(TTranslator* Translator, TRecordText Index);
QString EnglishRecordText(TRecordText Index);
// A text with its "%s" replaced by Argument.
QString RecordText(TTranslator* Translator, TRecordText Index, const QString& Argument);
// The kind of an event as the installer reads it ("Backup on connecting", ...).
QString EventKindText(TTranslator* Translator, TEventKind Kind);
