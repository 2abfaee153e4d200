/*
 * Runs a private PostgreSQL server through its command-line programs and creates databases on it.
 * Start checks the folder and the binaries, settles which account runs the commands, calls initdb
 * once and ends in Restart, which starts the server on the existing data; after that Stop and
 * Restart can alternate. All three use Run, which turns a timeout, a crash or a non-zero exit code
 * into false and a text in m_error. CreateDatabase instead connects to the running server through
 * Qt's SQL driver.
 */
#include "PostgresServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

TPostgresServer::TPostgresServer()
    : m_dir(QDir::tempPath() + QStringLiteral("/corvina-pg-XXXXXX"))
{
    const QString env = qEnvironmentVariable("CORVINA_PG_BINARIES");
    m_binaries = env.isEmpty() ? QStringLiteral("/usr/lib/postgresql/15/bin") : env;
}

TPostgresServer::~TPostgresServer()
{
    // This body runs before the members are destroyed, so the server is stopped before m_dir
    // removes the folder with its data.
    if (m_running)
        Stop();
}

bool TPostgresServer::Run(const QStringList& Command, int TimeoutMs)
{
    QStringList args = Command;
    QString program = args.takeFirst();
    if (m_asPostgres) {
        // "initdb -D x" becomes "runuser -u postgres -- initdb -D x"; the -- keeps runuser from
        // reading the program's options as its own.
        args = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + args;
        program = QStringLiteral("runuser");
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(TimeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        // Put together before the kill, which would replace the timeout in errorString with a
        // crash.
        m_error = program + QLatin1Char(' ') + args.join(QLatin1Char(' ')) + QStringLiteral(": ")
                  + QString::fromLocal8Bit(p.readAll()) + p.errorString();
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    return true;
}

bool TPostgresServer::Start()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    if (!QFileInfo(m_binaries + QStringLiteral("/initdb")).isExecutable()) {
        m_error = m_binaries + QStringLiteral("/initdb is missing (Debian's postgresql package)");
        return false;
    }
    if (geteuid() == 0) {
        const passwd* pw = getpwnam("postgres");
        if (!pw) {
            m_error = QStringLiteral("running as root, and there is no postgres account to run the server");
            return false;
        }
        // Set before the first Run, so initdb already runs as postgres. QTemporaryDir makes the
        // folder accessible to its creator only, hence the change of owner.
        m_asPostgres = true;
        if (chown(QFile::encodeName(m_dir.path()).constData(), pw->pw_uid, pw->pw_gid) != 0) {
            m_error = QStringLiteral("the temporary folder cannot be given to postgres");
            return false;
        }
    }
    const QString data = m_dir.filePath(QStringLiteral("data"));
    if (!Run({m_binaries + QStringLiteral("/initdb"), QStringLiteral("-D"), data, QStringLiteral("-U"), User(),
              QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
              QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")},
             60000))
        return false;
    return Restart();
}

bool TPostgresServer::Restart()
{
    // Without fsync a power cut could lose data, but an immediate stop ends only the processes:
    // what they had written stays with the kernel, and the next start recovers from it.
    const QString options = QStringLiteral("-k %1 -p %2 -c listen_addresses= -c fsync=off -c full_page_writes=off"
                                           " -c max_connections=30")
                                .arg(m_dir.path())
                                .arg(kPort);
    // -w waits until the server accepts connections, at most the 30 seconds of -t. Run's 40
    // seconds are longer, so pg_ctl gives up first and its own message reaches m_error.
    if (!Run({m_binaries + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")),
              QStringLiteral("-o"), options, QStringLiteral("-l"), m_dir.filePath(QStringLiteral("server.log")),
              QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("30"), QStringLiteral("start")},
             40000))
        return false;
    m_running = true;
    return true;
}

bool TPostgresServer::Stop()
{
    // Cleared whatever pg_ctl answers, so the destructor does not try again after a failed stop.
    m_running = false;
    return Run({m_binaries + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")),
                QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")},
               30000);
}

bool TPostgresServer::CreateDatabase(const QString& Name)
{
    const QString connection = QStringLiteral("corvina-pg-admin");
    bool ok = false;
    {
        // db and q must be gone before removeDatabase, which otherwise finds the connection still
        // in use; hence the block around them.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(SocketFolder());
        db.setPort(kPort);
        db.setDatabaseName(QStringLiteral("postgres"));
        db.setUserName(User());
        if (db.open()) {
            QSqlQuery q(db);
            // A name of the test's own making, not outside input.
            ok = q.exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(Name));
            if (!ok)
                m_error = q.lastError().text();
        } else {
            m_error = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}
