#pragma once
// The names of the unit backups: "yyyy-MM-ddTHH-mm-ss_<unit>.qor", the local time of the
// backup and the unit's identification as the link reported it. A second backup of the same
// unit within the same second carries a sequence number after the time ("...T15-04-05.2_...").
// Names of earlier versions, with a blank in place of the "_", are read (and listed) too.
//
// Names are read without any time-zone work: the time in a name is a local wall-clock time,
// kept as seconds counted on the calendar alone (LocalSeconds), which is what backups are
// ordered and aged by. A QDateTime is made only when one is asked for.

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>

struct TBackupName
{
    qint64 Seconds = 0; // the name's local time as LocalSeconds counts it
    int Sequence = 1;   // 1 for the first backup of a second
    QString Unit;       // the unit part of the name, as written
    QString FileName;   // the whole file name (or, from a listing, its path)

    // The name's local time, whole seconds.
    QDateTime Stamp() const;
    void SetStamp(const QDateTime& Stamp);
    // The identification the backup belongs to, the same for a name of this version and of
    // an earlier one ("my unit" and "my_unit").
    QString UnitKey() const;
};

// A local date and time as seconds counted on the calendar (days times 86400 plus the time of
// day): no time zone, no daylight saving time. Differences are wall-clock differences.
qint64 LocalSeconds(const QDateTime& Time);
QDateTime FromLocalSeconds(qint64 Seconds);
// "yyyy-MM-dd HH:mm:ss" of LocalSeconds.
QString BackupStampText(qint64 Seconds);

// The unit's identification record as text: its six bytes in hexadecimal ("00-24-19-00-00-00").
QString IdentificationText(const std::array<std::uint8_t, 6>& Record);

// A text that can stand in a file name without changing its folder: no separators, no "..",
// no control characters, no blanks (each becomes "_"), no leading dot, at most 64 characters;
// "unit" when nothing is left.
QString SanitisedUnitName(const QString& Identification);

// The file name of a backup; Unit is sanitised here.
QString BackupFileName(const QDateTime& Stamp, const QString& Unit, int Sequence = 1);
QString BackupFileName(qint64 Seconds, const QString& Unit, int Sequence = 1);

// Reads a backup file name; false for any other name (such files are never touched).
// FileName becomes Folder (when given, ending in a separator) followed by the name. A Unit
// equal to the one Name holds already is kept as it is (listings share one copy).
bool ParseBackupFileName(QStringView FileName, TBackupName& Name, QStringView Folder = {});
