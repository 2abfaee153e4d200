#pragma once
// The backups of what a unit holds, written after every connect into the user's data folder
// ("backups" under the application's data location), in the container of a saved
// configuration file. Old backups go only after a new one is complete, and only as the
// retention rule allows. A failure never stops the caller: it becomes the status text, which
// the windows show in their status bars.

#include "BackupName.h"
#include "ParameterSet.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class TTranslator;

class TUnitBackup : public QObject
{
    Q_OBJECT
public:
    explicit TUnitBackup(QObject* Parent = nullptr) : QObject(Parent) {}

    // The application's data location followed by "backups".
    static QString DefaultFolder();
    QString Folder() const { return m_folder.isEmpty() ? DefaultFolder() : m_folder; }
    void SetFolder(const QString& Folder) { m_folder = Folder; }
    // Where the status text comes from.
    void SetTranslator(TTranslator* Translator) { m_translator = Translator; }

    // Writes the configuration Values and the bytes they were read from as a backup of Unit
    // (the identification as the link reported it) taken at Now, built whole in memory as a
    // save is (no plain text reaches the disk). True when the file is complete. Nothing is
    // written when Unknown names parameters whose value in the unit is not known (not read):
    // the status names them. A failure's status names the file and why.
    bool Make(const TParameterSet& Values, const QString& Unit, const QStringList& Unknown = {},
              const QDateTime& Now = QDateTime::currentDateTime());

    // The file of the last successful backup, empty before one.
    QString LastFile() const { return m_lastFile; }
    // The text of the last failure; empty when the last backup succeeded.
    QString Status() const { return m_status; }

    // The backups in the folder, newest first, with their full paths in FileName.
    QList<TBackupName> List() const;

signals:
    // The status changed: a failure's text, or empty once a backup succeeds again.
    void StatusChanged(const QString& Text);

private:
    bool Fail(const QString& What);
    void RemoveExpired(const QDateTime& Now);

    QString m_folder;
    QString m_lastFile;
    QString m_status;
    TTranslator* m_translator = nullptr;
};
