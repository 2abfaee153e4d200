#pragma once
// Every text of the language library the program asks for by name, in one list: the indexes,
// by subject. The first 145 texts of each language are the library's own; a library made
// before the later ones lacks them, and the program then takes the English text of the
// language files (made into the program at build time). A text's "%s" is filled with
// WithArgument.

#include "AddedText.h"
#include "EnglishTexts.h"
#include "TextArgument.h"

#include <QString>

class TTranslator;

// Indexes of the language texts the data module keeps.
enum TCachedText {
    ctConnected,      // 10
    ctNotConnected,   // 11
    ctConnectFailed1, // 17
    ctConnectFailed2, // 18
    ctConnecting,     // 19
    ctReadingUnit,    // 20
    ctCompleted,      // 21
    ctEraseQuestion,  // 22
    ctIncompatible,   // 104
    ctCachedTextCount
};
int CachedTextIndex(TCachedText t);

// Indexes of the language texts the data module and its tools take when they need them.
enum TTextIndex : int {
    tiProgramName = 2,         // caption of the connect faults
    tiLoadingData = 92,        // "Data being loaded, please wait..."
    tiSavingData = 93,         // "Data being saved, please wait..."
    tiLoadingFromUnit = 94,
    tiDownloadingToUnit = 95,
    tiFileAccessDenied = 96,
    tiFileError = 97,          // caption of the file faults
    tiProtectionError = 98,
    tiHighLevelDuration = 99,  // the wave dialog's captions
    tiLowLevelDuration = 100,
    tiWavesBeforeDisconnected = 101,
    tiDisconnectedDuration = 102,
    tiWaveDialogCaption = 103,
    tiVersion = 240,               // "Version:", the about box
    tiAboutLine = 241,             // "Set-up of lambda-probe interface units"
    tiParameterStep = 242,         // "Parameter %1 of %2", the wait dialog's step line
    tiEraseCaption = 23,           // "Erase Memory", the wait dialog's caption while erasing
    tiErasingUnit = 380,           // "ECU memory being erased, please wait..."
    tiNoSwitcherKind = 381,        // "No valid type", the switcher list for a byte of neither kind
    tiSoftwareConfiguration = 107, // "Software Configuration Menu"
};

// The unit backups, the comparison before a load and the restore.
enum TBackupText {
    btBackupFailed = 145,    // "The ECU configuration backup could not be saved: %s"
    btCompareCaption = 146,  // "Compare with the ECU"
    btParameter = 147,       // "Parameter"
    btValueInUnit = 148,     // "Value in the ECU"
    btValueInFile = 149,     // "Value in the file"
    btMeasureUnit = 150,     // "Unit"
    btNoDifferences = 151,   // "No differences"
    btLoadIntoUnit = 152,    // "Load into the ECU"
    btCancel = 153,          // "Cancel"
    btRestoreMenu = 154,     // "&Restore backup..."
    btRestoreCaption = 155,  // "Restore backup"
    btDate = 156,            // "Date"
    btIdentification = 157,  // "ECU identification"
    btNoBackups = 158,       // "No backups"
    btRestore = 159,         // "Restore"
    btDifferences = 160,     // "%s parameters differ"
    btCompareFailed = 161,   // "The file cannot be compared with the ECU."
    btTime = 360,            // "Time"
    btIgnition = 361,        // "Ignition"
    btChangeoverRpm = 362,   // "Changeover rpm"
    btSharedIdentification = 363, // "Every ECU of this model reports the same identification: ..."
    btUnchangedSince = 364,  // "ECU configuration unchanged since %s"
};
constexpr int BACKUP_TEXTS_ADDED_FIRST = btTime;
constexpr int BACKUP_TEXTS_ADDED_LAST = btUnchangedSince;

// The software configuration window, the all-parameters table and the live chart.
enum TLiveText {
    ltAllParameters = 170,          // "All parameters"
    ltParameter = 171,              // "Parameter"
    ltValue = 172,                  // "Value"
    ltLimits = 173,                 // "Limits"
    ltRawValue = 174,               // "Raw value"
    ltBits = 175,                   // "Bits"
    ltSearch = 176,                 // "Search:"
    ltUnknownOptions = 177,         // "Options whose bit in a flag byte is not known:"
    ltOutsideLimits = 178,          // "The value is outside the parameter's limits"
    ltLiveChart = 179,              // "Live chart"
    ltPause = 180,                  // "Pause"
    ltResume = 181,                 // "Resume"
    ltRecord = 182,                 // "Record"
    ltStopRecording = 183,          // "Stop recording"
    ltRecordingTo = 184,            // "Recording to %s"
    ltEngineSpeed = 185,            // "Engine speed"
    ltLambdaVoltage = 186,          // "Lambda voltage"
    ltTpsVoltage = 187,             // "TPS voltage"
    ltTemperature = 188,            // "Temperature"
    ltActuatorPosition = 189,       // "Actuator position"
    ltCsvFilter = 190,              // "CSV file (*.csv)"
    ltRecordingFailed = 191,        // "It's impossible to write the recording"
    ltClose = 192,                  // "Close"
    ltSeconds = 193,                // "Seconds"
    ltSettingsWithoutField = 194,   // "Settings without a field of their own (set them in the table):"
};

// The workshop records, their windows and the job sheet.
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

// The port choice, the unit's loss and return, the support transcript and bundle.
enum TSupportText {
    stPortMenu = 260,          // "&Port..."
    stPortCaption = 261,       // "Serial port"
    stAdapter = 262,           // "Adapter"
    stSerialNumber = 263,      // "Serial number"
    stStableName = 264,        // "Stable name"
    stDevice = 265,            // "Device"
    stAutomaticPort = 266,     // "Automatic: the first USB serial adapter"
    stOtherDevice = 267,       // "Other device:"
    stUnitLost = 268,          // "unit lost, waiting for it…"
    stUnitBack = 269,          // "ECU found again: same configuration"
    stUnitChanged = 270,       // "The ECU came back with a configuration other than the one shown (%s parameters differ). Nothing has been written to it."
    stWriteProgramValues = 271,// "Write the program's values"
    stTakeUnitValues = 272,    // "Take the ECU's values"
    stBundleMenu = 273,        // "Save support &bundle..."
    stBundleCaption = 274,     // "Support bundle"
    stBundleContents = 275,    // what the bundle holds
    stAddFiles = 276,          // "Add files..."
    stTranscriptMenu = 277,    // "Record a support &transcript"
    stBundleSaved = 278,       // "The support bundle was saved: %s"
    stBundleFailed = 279,      // "The support bundle could not be saved: %s"
};

// The command-line companion.
enum TCliText {
    clNotFound = 320,      // "%s: not found"
    clStandardInput = 321, // "(standard input)"
};

// The live values' CSV and chart titles.
enum TLiveCsvText {
    lcTime = 324,                // "Time"
    lcSteps = 325,               // "steps", the actuator's unit
    lcTpsIdleVoltage = 326,      // "TPS idle voltage"
    lcActuatorDefault = 327,     // "Actuator default position"
    lcTpsBand = 328,             // "TPS band"
    lcLambdaBand = 329,          // "Lambda band"
};

// The dialogs driven from the keyboard.
enum TKeyboardText {
    ktLoadIntoUnit = 332, // "&Load into the ECU"
    ktRestore = 333,      // "&Restore"
};

// A text added after the first 145 in the translator's current language (English when its
// library lacks it), with its "%s" replaced by Argument when one is given.
inline QString ProgramText(TTranslator* Translator, int Index) { return AddedText(Translator, Index); }
inline QString ProgramText(TTranslator* Translator, int Index, const QString& Argument)
{
    return WithArgument(AddedText(Translator, Index), Argument);
}

// The same by subject, and the English form.
inline QString BackupText(TTranslator* Translator, TBackupText Index) { return ProgramText(Translator, Index); }
inline QString EnglishBackupText(TBackupText Index) { return EnglishText(Index); }
inline QString LiveText(TTranslator* Translator, TLiveText Index) { return ProgramText(Translator, Index); }
inline QString EnglishLiveText(TLiveText Index) { return EnglishText(Index); }
inline QString RecordText(TTranslator* Translator, TRecordText Index) { return ProgramText(Translator, Index); }
inline QString RecordText(TTranslator* Translator, TRecordText Index, const QString& Argument)
{
    return ProgramText(Translator, Index, Argument);
}
inline QString EnglishRecordText(TRecordText Index) { return EnglishText(Index); }
inline QString SupportText(TTranslator* Translator, TSupportText Index) { return ProgramText(Translator, Index); }
inline QString EnglishSupportText(TSupportText Index) { return EnglishText(Index); }
inline QString CliText(TTranslator* Translator, TCliText Index) { return ProgramText(Translator, Index); }
inline QString LiveCsvText(TTranslator* Translator, TLiveCsvText Index) { return ProgramText(Translator, Index); }
inline QString KeyboardText(TTranslator* Translator, TKeyboardText Index) { return ProgramText(Translator, Index); }
