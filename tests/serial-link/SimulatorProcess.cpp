/*
 * Runs the simulator as a child process and talks to it line by line. Start launches it and keeps
 * the first printed line as the device path; after that Command writes one line and waits for one
 * line back. Peek and Stat go through Command and parse the reply text. Replies are matched to
 * commands by order alone, so a line printed for another source has to be read before the next
 * command. Stop tries an orderly end first and falls back to Kill.
 */
#include "SimulatorProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>

namespace {

constexpr int START_TIMEOUT_MS = 5000;
constexpr int REPLY_TIMEOUT_MS = 5000;

} // namespace

TSimulatorProcess::~TSimulatorProcess()
{
    Stop();
}

QString TSimulatorProcess::Executable()
{
    QString dir = qEnvironmentVariable("CORVINA_BIN_DIR");
    // The application folder is known only once a QCoreApplication exists; before that, the /proc
    // link to the running program gives its folder.
    if (dir.isEmpty())
        dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                           : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    return QDir(dir).filePath(QStringLiteral("corvina-unit-sim"));
}

bool TSimulatorProcess::Start(const QStringList& Arguments)
{
    Stop();
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // CORVINA_SIM_TRANSCRIPT=<file> records what the simulator saw, to look into a failure.
    QStringList arguments = Arguments;
    if (const QString transcript = qEnvironmentVariable("CORVINA_SIM_TRANSCRIPT"); !transcript.isEmpty())
        arguments << QStringLiteral("--transcript") << transcript;
    m_process.start(Executable(), arguments);
    if (!m_process.waitForStarted(START_TIMEOUT_MS))
        return false;
    m_device = ReadLine(START_TIMEOUT_MS);
    return m_device.startsWith(QLatin1Char('/'));
}

QString TSimulatorProcess::ReadLine(int TimeoutMs)
{
    QDeadlineTimer deadline(TimeoutMs);
    // A buffered line is returned even after the process has ended; otherwise its end stops the
    // wait early.
    while (!m_process.canReadLine()) {
        if (deadline.hasExpired() || m_process.state() != QProcess::Running)
            return {};
        // Waiting only for the time left keeps output that arrives in pieces from restarting the
        // full timeout.
        m_process.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
    }
    return QString::fromUtf8(m_process.readLine()).trimmed();
}

QString TSimulatorProcess::Command(const QString& Line)
{
    if (m_process.state() != QProcess::Running)
        return QStringLiteral("error not running");
    m_process.write((Line + QLatin1Char('\n')).toUtf8());
    m_process.waitForBytesWritten(REPLY_TIMEOUT_MS);
    return ReadLine(REPLY_TIMEOUT_MS);
}

int TSimulatorProcess::Peek(int Address)
{
    const QString reply = Command(QStringLiteral("peek %1").arg(Address));
    if (!reply.startsWith(QLatin1String("ok ")))
        return -1;
    bool ok = false;
    const int value = reply.section(QLatin1Char(' '), -1).toInt(&ok);
    return ok ? value : -1;
}

long long TSimulatorProcess::Stat(const QString& Name)
{
    const QString reply = Command(QStringLiteral("stats"));
    // The added '=' keeps a name from matching a longer one: "bad" does not take "bad_frames=2".
    for (const QString& part : reply.split(QLatin1Char(' ')))
        if (part.startsWith(Name + QLatin1Char('=')))
            return part.section(QLatin1Char('='), 1).toLongLong();
    return -1;
}

void TSimulatorProcess::Kill()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(START_TIMEOUT_MS);
    }
}

void TSimulatorProcess::Stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    m_process.terminate();
    if (!m_process.waitForFinished(START_TIMEOUT_MS))
        Kill();
}
