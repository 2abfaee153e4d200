#pragma once
// The backups of what a unit holds, written after a connect into the user's data folder
// ("backups" under the application's data location), in the container of a saved
// configuration file. A backup is written only when the unit's configuration differs from
// the newest backup of its identification; otherwise the status says since when it is
// unchanged. Old backups go only after a new one is complete, and only as the retention rule
// allows. A failure never stops the caller: it becomes the status text, which the windows
// show in their status bars.
//
// The folder is opened once per backup and every file is created, read and removed relative
// to it without following links. One listing of its names (no file's status, no time-zone
// work) gives both the newest backup of the identification and its retention ranking, which
// the new backup then joins.

#include "BackupName.h"
#include "BackupRetention.h"
#include "ParameterSet.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class TOpenFolder;
class TTranslator;

class TUnitBackup : public QObject
{
    Q_OBJECT
public:
    explicit TUnitBackup(QObject* Parent = nullptr);
    ~TUnitBackup() override;

    // The application's data location followed by "backups".
    static QString DefaultFolder();
    QString Folder() const { return m_folder.isEmpty() ? DefaultFolder() : m_folder; }
    void SetFolder(const QString& Folder) { m_folder = Folder; }
    // Where the status text comes from.
    void SetTranslator(TTranslator* Translator) { m_translator = Translator; }

    // Writes the configuration Values and the bytes they were read from as a backup of Unit
    // (the identification as the link reported it) taken at Now, built whole in memory as a
    // save is (no plain text reaches the disk), unless the newest backup of Unit holds the
    // same text. True when a complete backup of the unit's configuration exists afterwards.
    // Nothing is written when Unknown names parameters whose value in the unit is not known
    // (not read): the status names them. A failure's status names the file and why.
    bool Make(const TParameterSet& Values, const QString& Unit, const QStringList& Unknown = {},
              const QDateTime& Now = QDateTime::currentDateTime());

    // The file of the last backup made or found unchanged, empty before one.
    QString LastFile() const { return m_lastFile; }
    // True when the last backup wrote a new file (false when it found the configuration unchanged).
    bool LastWritten() const { return m_lastWritten; }
    // The status: a failure's text, "unchanged since" when no new backup was needed, empty
    // after a new backup.
    QString Status() const { return m_status; }
    bool Failed() const { return m_failed; }
    // The status said again in the translator's current language (StatusChanged when there is one).
    void Retranslate();

    // The backups in the folder, newest first, with their full paths in FileName.
    QList<TBackupName> List() const;

signals:
    // The status changed: a failure's text, "unchanged since", or empty once a backup is written.
    void StatusChanged(const QString& Text);

private:
    struct TKnown;
    bool Fail(const QString& What);
    void SetStatus(const QString& Text, bool Failed);
    // The status's text in the current language.
    QString StatusText() const;
    bool Know(TOpenFolder& Folder, const QString& UnitKey, const QDateTime& Now, QString* Reason);
    bool SameAsNewest(const TOpenFolder& Folder, const QByteArray& Text) const;
    void RemoveExpired(TOpenFolder& Folder);

    QString m_folder;
    QString m_lastFile;
    bool m_lastWritten = false;
    QString m_status;
    bool m_failed = false;
    // What the status says: its text's index (0 none), a failure's reason, the time unchanged since.
    int m_news = 0;
    QString m_reason;
    QDateTime m_since;
    TTranslator* m_translator = nullptr;
    std::unique_ptr<TKnown> m_known;
};
