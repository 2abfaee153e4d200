/*
 * Runs the simulator as a child process and exchanges text lines with it over standard input and
 * output. Start comes first: it takes the device path from the first output line and publishes it
 * for the communication library. Peek and Poke go through Command, which sends one line and waits
 * for one reply.
 */
#include "SimulatedUnit.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>

TSimulatedUnit::~TSimulatedUnit()
{
    Stop();
}

QString TSimulatedUnit::BinFolder()
{
    const QByteArray env = qgetenv("CORVINA_BIN_DIR");
    return env.isEmpty() ? QCoreApplication::applicationDirPath() : QString::fromLocal8Bit(env);
}

bool TSimulatedUnit::Start(const QStringList& Arguments)
{
    m_process.setProgram(QDir(BinFolder()).filePath(QStringLiteral("corvina-unit-sim")));
    m_process.setArguments(Arguments);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start();
    if (!m_process.waitForStarted(5000)) {
        m_error = QStringLiteral("cannot start %1").arg(m_process.program());
        return false;
    }
    m_device = ReadLine(5000);
    if (m_device.isEmpty() || !m_device.startsWith(QLatin1Char('/'))) {
        m_error = QStringLiteral("no device from the simulator: %1 %2")
                      .arg(m_device, QString::fromLocal8Bit(m_process.readAllStandardError()));
        return false;
    }
    // Set in this process's environment, so programs started later, such as corvina-cli, inherit
    // it.
    qputenv("SERQORDL_PORT4", m_device.toLocal8Bit());
    return true;
}

void TSimulatedUnit::Stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.write("quit\n");
    m_process.closeWriteChannel();
    // The simulator gets two seconds to quit by itself before it is killed.
    if (!m_process.waitForFinished(2000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

QString TSimulatedUnit::ReadLine(int TimeoutMs)
{
    QDeadlineTimer deadline(TimeoutMs);
    while (!m_process.canReadLine()) {
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
            return QString();
        // The remaining time can reach 0 after the check above; the wait is kept to at least 1 ms.
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    return QString::fromLocal8Bit(m_process.readLine()).trimmed();
}

QString TSimulatedUnit::Command(const QString& Line)
{
    m_process.write((Line + QLatin1Char('\n')).toLocal8Bit());
    m_process.waitForBytesWritten(1000);
    return ReadLine(5000);
}

int TSimulatedUnit::Peek(int Address)
{
    // "ok peek 204 61" splits into four parts and gives 61; a timeout's empty reply splits into
    // one and gives -1.
    const QStringList reply = Command(QStringLiteral("peek %1").arg(Address)).split(QLatin1Char(' '));
    // "ok peek <address> <value>"
    if (reply.size() != 4 || reply[0] != QLatin1String("ok"))
        return -1;
    bool ok = false;
    const int v = reply[3].toInt(&ok);
    return ok ? v : -1;
}

bool TSimulatedUnit::Poke(int Address, int Value)
{
    return Command(QStringLiteral("poke %1 %2").arg(Address).arg(Value)).startsWith(QLatin1String("ok"));
}
