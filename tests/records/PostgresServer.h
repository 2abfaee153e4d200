#pragma once
// A PostgreSQL server of the test's own, from the distribution's binaries, in a temporary
// folder: its data and its socket there, no TCP port. PostgreSQL refuses to run as root, so
// under root the server runs as the "postgres" account the package creates.

#include <QString>
#include <QTemporaryDir>

class TPostgresServer
{
public:
    TPostgresServer();
    ~TPostgresServer();

    // initdb and start; false with Error() telling why.
    bool Start();
    bool Stop();     // immediate: as a crash or a pulled cable looks to the clients
    bool Restart();  // after Stop
    QString Error() const { return m_error; }

    QString SocketFolder() const { return m_dir.path(); }
    int Port() const { return kPort; }
    QString User() const { return QStringLiteral("corvina"); }
    // A fresh database; the name is returned.
    bool CreateDatabase(const QString& Name);

private:
    static constexpr int kPort = 55432; // only names the socket file in the private folder
    bool Run(const QStringList& Command, int TimeoutMs);

    QTemporaryDir m_dir;
    QString m_binaries;
    bool m_asPostgres = false;
    bool m_running = false;
    QString m_error;
};
