/*
 * Pairs each backup text index with its built-in English wording and passes both to AddedText,
 * which settles what is shown. The English text is thus at hand whatever the language library
 * holds.
 */
#include "BackupTexts.h"

#include "AddedText.h"

// The "%s" stays in the returned text and is for the caller to replace; QString::arg does not
// recognise it.
QString EnglishBackupText(TBackupText Index)
{
    // Without a default branch, a compiler that warns about unhandled enumerators points out a new
    // index that has no English text yet.
    switch (Index) {
    case btBackupFailed: return QStringLiteral("The ECU configuration backup could not be saved: %s");
    case btCompareCaption: return QStringLiteral("Compare with the ECU");
    case btParameter: return QStringLiteral("Parameter");
    case btValueInUnit: return QStringLiteral("Value in the ECU");
    case btValueInFile: return QStringLiteral("Value in the file");
    case btMeasureUnit: return QStringLiteral("Unit");
    case btNoDifferences: return QStringLiteral("No differences");
    case btLoadIntoUnit: return QStringLiteral("Load into the ECU");
    case btCancel: return QStringLiteral("Cancel");
    case btRestoreMenu: return QStringLiteral("&Restore backup...");
    case btRestoreCaption: return QStringLiteral("Restore backup");
    case btDate: return QStringLiteral("Date");
    case btIdentification: return QStringLiteral("ECU identification");
    case btNoBackups: return QStringLiteral("No backups");
    case btRestore: return QStringLiteral("Restore");
    case btDifferences: return QStringLiteral("%s parameters differ");
    case btCompareFailed: return QStringLiteral("The file cannot be compared with the ECU.");
    case btTime: return QStringLiteral("Time");
    case btIgnition: return QStringLiteral("Ignition");
    case btChangeoverRpm: return QStringLiteral("Changeover rpm");
    case btSharedIdentification:
        return QStringLiteral("Every ECU of this model reports the same identification: tell the cars apart by the "
                              "date, the time and the values shown.");
    case btUnchangedSince: return QStringLiteral("ECU configuration unchanged since %s");
    }
    // Reached only for a number that is none of the enumerators; the result is a null string.
    return QString();
}

QString BackupText(TTranslator* Translator, TBackupText Index)
{
    return AddedText(Translator, int(Index), EnglishBackupText(Index));
}
