/*
 * Opens a record store on a local SQLite file or a PostgreSQL server. Each opener checks that Qt
 * has the driver, registers a connection under a fresh name, and opens it in an inner scope before
 * passing the name to Prepared. Prepared returns a store that owns the connection, or removes the
 * connection and returns null. Callers that pass Error get the reason there.
 */
#include "RecordsConnection.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

#include <cstdlib>

namespace {

// Qt replaces a connection when its name is added again, so every store needs its own. The atomic
// counter keeps names distinct across threads as well.
QString NewConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("corvina-records-%1").arg(counter.fetchAndAddRelaxed(1));
}

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// A file of the user's alone, in a folder made for the user alone when it is new.
bool PrepareFile(const QString& File, QString* Error)
{
    const QFileInfo info(File);
    const QString folder = info.absolutePath();
    if (!QFileInfo::exists(folder)) {
        if (!QDir().mkpath(folder)) {
            if (Error)
                *Error = QStringLiteral("%1: the folder cannot be made").arg(QDir::toNativeSeparators(folder));
            return false;
        }
        // Only a folder made here is narrowed; one that existed keeps its permissions.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QFile f(File);
    // ReadWrite creates a missing file and keeps the content of an existing one, so the
    // permissions are set before SQLite writes any records.
    if (!f.open(QIODevice::ReadWrite)) {
        if (Error)
            *Error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(File), f.errorString());
        return false;
    }
    f.close();
    // SQLite gives its journal files the permissions of the database file.
    if (!f.setPermissions(kOwnerOnly)) {
        if (Error)
            *Error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(File), f.errorString());
        return false;
    }
    return true;
}

bool Pragma(QSqlDatabase& Db, const QString& Sql, QString* Error)
{
    QSqlQuery q(Db);
    if (q.exec(Sql))
        return true;
    if (Error)
        *Error = q.lastError().text();
    return false;
}

// The store on the connection Name once it is open, its tables brought up to date; else the
// connection goes.
std::unique_ptr<TRecordStore> Prepared(const QString& Name, bool Open, QString* Error)
{
    if (Open) {
        // The false keeps database() from opening the connection, which the caller has already
        // done.
        auto store = std::make_unique<TRecordStore>(QSqlDatabase::database(Name, false), Name);
        if (store->Prepare())
            return store;
        // Copied while the store still exists; its destructor then closes and removes the
        // connection.
        if (Error)
            *Error = store->Error();
        return nullptr;
    }
    QSqlDatabase::database(Name, false).close();
    QSqlDatabase::removeDatabase(Name);
    return nullptr;
}

} // namespace

QString DefaultRecordsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/records.sqlite");
}

QString DefaultOutboxFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/records-outbox.sqlite");
}

std::unique_ptr<TRecordStore> OpenSqliteStore(const QString& File, QString* Error)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        if (Error)
            *Error = QStringLiteral("the SQLite driver of Qt is not installed");
        return nullptr;
    }
    if (!PrepareFile(File, Error))
        return nullptr;
    const QString name = NewConnectionName();
    bool ok = false;
    {
        // The inner scope ends this handle before Prepared runs, which may have to remove the
        // connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(File);
        // Connect options take effect on opening, so they are set before it. A locked database is
        // waited for up to 5000 ms.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        // Deleted records are overwritten on disk, not merely unlinked.
        ok = db.open() && Pragma(db, QStringLiteral("PRAGMA journal_mode=WAL"), Error)
             && Pragma(db, QStringLiteral("PRAGMA synchronous=NORMAL"), Error)
             && Pragma(db, QStringLiteral("PRAGMA secure_delete=ON"), Error);
        if (!ok && Error && !db.lastError().text().trimmed().isEmpty())
            *Error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(File), db.lastError().text());
    }
    return Prepared(name, ok, Error);
}

// A password file, when named, takes the place of the environment variable: a problem with the
// file fails instead of falling back. An unset variable is no error and gives an empty password,
// which OpenPostgresStore then does not set.
bool RecordsPassword(const TRecordsSettings& Settings, QString& Password, QString* Error)
{
    Password.clear();
    if (!Settings.PasswordFile.isEmpty()) {
        const QFileInfo info(Settings.PasswordFile);
        if (!info.isFile()) {
            if (Error)
                *Error = QStringLiteral("%1: not a file").arg(QDir::toNativeSeparators(Settings.PasswordFile));
            return false;
        }
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                          | QFile::WriteOther | QFile::ExeOther;
        // One bit for the group or others is enough to refuse the file: mode 0640 fails, 0600
        // passes.
        if (info.permissions() & others) {
            if (Error)
                *Error = QStringLiteral("%1: others may read it (it must be readable by its owner only, mode 0600)")
                             .arg(QDir::toNativeSeparators(Settings.PasswordFile));
            return false;
        }
        QFile f(Settings.PasswordFile);
        if (!f.open(QIODevice::ReadOnly)) {
            if (Error)
                *Error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(Settings.PasswordFile), f.errorString());
            return false;
        }
        // Only the first line counts, and trimming removes its line break along with blanks at
        // either end, so a password in a file cannot start or end with one.
        Password = QString::fromUtf8(f.readLine(4096)).trimmed();
        return true;
    }
    Password = qEnvironmentVariable("CORVINA_RECORDS_PASSWORD");
    return true;
}

std::unique_ptr<TRecordStore> OpenPostgresStore(const TRecordsSettings& Settings, QString* Error)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        if (Error)
            *Error = QStringLiteral("the PostgreSQL driver of Qt is not installed");
        return nullptr;
    }
    QString password;
    if (!RecordsPassword(Settings, password, Error))
        return nullptr;
    const QString name = NewConnectionName();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(Settings.Host);
        db.setPort(Settings.Port);
        db.setDatabaseName(Settings.Database);
        db.setUserName(Settings.User);
        if (!password.isEmpty())
            db.setPassword(password);
        // At least 2 seconds, because PostgreSQL's client takes 0 or a negative timeout as waiting
        // without end.
        db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(qMax(2, Settings.ConnectTimeout)));
        ok = db.open();
        // The client's reason names the server and the user, never the password.
        if (!ok && Error)
            *Error = QStringLiteral("%1:%2: %3").arg(Settings.Host).arg(Settings.Port).arg(db.lastError().text().trimmed());
    }
    return Prepared(name, ok, Error);
}
