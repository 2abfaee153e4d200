#pragma once
// The support bundle: one archive file (tar) for the support line with the last unit backups,
// the support transcript, the versions of the program and its libraries, the program's
// settings and the serial ports, plus any file the installer adds. Nothing else goes in: no
// workshop record unless the installer adds its file.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class TSerialDataModule;

struct TBundleEntry
{
    QString Name;       // path inside the archive
    QByteArray Data;
};

struct TSupportBundle
{
    QStringList Backups;     // backup files, newest first
    QStringList Transcripts; // the transcript and its rotated predecessor, when present
    QString Versions;
    QString Settings;
    QString Ports;
    QStringList AddedFiles;  // what the installer chose to add
};

// Where the program records its support transcript (the user's data folder).
QString SupportTranscriptPath();

// What the bundle would hold now: the last BackupCount backups of Module's backup folder,
// the transcript, versions, settings (values that look like secrets left out) and ports.
TSupportBundle GatherSupportBundle(TSerialDataModule& Module, int BackupCount = 5);

// Entries in an uncompressed POSIX tar (ustar) archive, which every system's tar reads.
QByteArray TarArchive(const QList<TBundleEntry>& Entries);

// Writes the bundle to Path (replacing it only once complete); false with Reason when a file
// to put in cannot be read or the archive cannot be written.
bool WriteSupportBundle(const QString& Path, const TSupportBundle& Bundle, QString* Reason = nullptr);
