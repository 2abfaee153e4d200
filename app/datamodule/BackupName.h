#pragma once
// The names of the unit backups: "yyyy-MM-ddTHH-mm-ss <unit>.qor", the local time of the
// backup and the unit's identification as the link reported it. A second backup of the same
// unit within the same second carries a sequence number after the time ("...T15-04-05.2 ...").

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>

struct TBackupName
{
    QDateTime Stamp;   // local time, whole seconds
    int Sequence = 1;  // 1 for the first backup of a second
    QString Unit;      // the unit part of the name, as written
    QString FileName;  // the whole file name
};

// The unit's identification record as text: its six bytes in hexadecimal ("00-24-19-00-00-00").
QString IdentificationText(const std::array<std::uint8_t, 6>& Record);

// A text that can stand in a file name without changing its folder: no separators, no "..",
// no control characters, no leading dot or blank, at most 64 characters; "unit" when nothing
// is left.
QString SanitisedUnitName(const QString& Identification);

// The file name of a backup; Unit is sanitised here.
QString BackupFileName(const QDateTime& Stamp, const QString& Unit, int Sequence = 1);

// Reads a backup file name; false for any other name (such files are never touched).
bool ParseBackupFileName(const QString& FileName, TBackupName& Name);
