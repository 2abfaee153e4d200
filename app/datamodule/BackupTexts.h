#pragma once
// The texts of the unit backups, the comparison before a load and the restore: their indexes
// in the language library and their English form for libraries that do not hold them.

#include <QString>

class TTranslator;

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

// The text of Index in the translator's current language, English when its library lacks it.
QString BackupText(TTranslator* Translator, TBackupText Index);
QString EnglishBackupText(TBackupText Index);
