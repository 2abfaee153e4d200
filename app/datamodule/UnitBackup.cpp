#include "UnitBackup.h"

#include "BackupRetention.h"
#include "BackupTexts.h"
#include "ConfigFile.h"
#include "UnitBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

namespace {

constexpr int kMaxSequence = 999; // backups of one unit within one second

} // namespace

QString TUnitBackup::DefaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/backups");
}

bool TUnitBackup::Fail(const QString& What)
{
    QString text = BackupText(m_translator, btBackupFailed);
    const qsizetype at = text.indexOf(QStringLiteral("%s"));
    if (at >= 0)
        text.replace(at, 2, What);
    m_status = text;
    emit StatusChanged(m_status);
    return false;
}

bool TUnitBackup::Make(const TParameterSet& Values, const QString& Unit, const QStringList& Unknown,
                       const QDateTime& Now)
{
    // A backup holding defaults in place of the unit's values would mislead a restore.
    if (!Unknown.isEmpty())
        return Fail(Unknown.join(QStringLiteral(", ")));
    const QString folder = QDir::toNativeSeparators(Folder());
    if (folder.isEmpty())
        return Fail(QStringLiteral("no folder"));
    errno = 0;
    if (!QDir().mkpath(folder)) {
        const int error = errno;
        const QFileInfo info(folder);
        const QString reason = info.exists() && !info.isDir() ? QStringLiteral("not a folder")
                             : error ? QString::fromLocal8Bit(std::strerror(error))
                                     : QStringLiteral("the folder cannot be made");
        return Fail(folder + QStringLiteral(": ") + reason);
    }

    // Whole seconds: the name carries no more, and retention compares names' times.
    const QDateTime stamp = Now.addMSecs(-Now.time().msec());
    const QDir dir(folder);
    int sequence = 1;
    QString target = dir.filePath(BackupFileName(stamp, Unit, sequence));
    while (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
        if (++sequence > kMaxSequence)
            return Fail(QDir::toNativeSeparators(target));
        target = dir.filePath(BackupFileName(stamp, Unit, sequence));
    }

    // The bytes restore exactly; a value without a user value (a byte outside a table) is
    // carried by them alone.
    const QByteArray text = Values.Text() + UnitBytesText(Values);

    // As a save: the plain text stays in memory, only the container reaches the disk.
    QString reason;
    if (!WriteConfigFile(target, text, &reason))
        return Fail(QDir::toNativeSeparators(target) + QStringLiteral(": ") + reason);

    m_lastFile = target;
    if (!m_status.isEmpty()) {
        m_status.clear();
        emit StatusChanged(m_status);
    }
    RemoveExpired(stamp);
    return true;
}

void TUnitBackup::RemoveExpired(const QDateTime& Now)
{
    QList<TBackupName> backups = List();
    for (TBackupName& b : backups)
        b.FileName = QFileInfo(b.FileName).fileName();
    const QDir dir(Folder());
    for (const QString& name : BackupsToDelete(backups, Now))
        QFile::remove(dir.filePath(name)); // one that stays is tried again after the next backup
}

QList<TBackupName> TUnitBackup::List() const
{
    QList<TBackupName> backups;
    const QDir dir(Folder());
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden)) {
        TBackupName b;
        if (ParseBackupFileName(f.fileName(), b)) {
            b.FileName = f.absoluteFilePath();
            backups << b;
        }
    }
    SortNewestFirst(backups);
    return backups;
}
