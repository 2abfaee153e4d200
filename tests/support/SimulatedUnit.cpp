/*
 * Runs the simulator as a child process and talks to it in lines over its standard input and
 * output. Start() ends an earlier process, launches a new one, takes its first output line as the
 * device and puts that into this process's environment. Command() sends a line and takes the next
 * one as the answer, so no earlier line may be left unread. Peek(), Poke() and Stat() parse that
 * answer.
 */
#include "SimulatedUnit.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>

namespace {

constexpr int kStartTimeoutMs = 5000;
constexpr int kReplyTimeoutMs = 5000;
constexpr int kEndTimeoutMs = 2000;

} // namespace

TSimulatedUnit::~TSimulatedUnit()
{
    Stop();
}

QString TSimulatedUnit::BinFolder()
{
    const QString dir = qEnvironmentVariable("CORVINA_BIN_DIR");
    if (!dir.isEmpty())
        return dir;
    // applicationDirPath() needs an application object; before one exists, the link to the running
    // program is resolved and its folder taken.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                        : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

QString TSimulatedUnit::Executable()
{
    return QDir(BinFolder()).filePath(QStringLiteral("corvina-unit-sim"));
}

bool TSimulatedUnit::Start(const QStringList& Arguments)
{
    Stop();
    m_error.clear();
    m_device.clear();
    QStringList arguments = Arguments;
    if (const QString transcript = qEnvironmentVariable("CORVINA_SIM_TRANSCRIPT"); !transcript.isEmpty())
        arguments << QStringLiteral("--transcript") << transcript;
    // Its complaints go to our standard error, where a failing test shows them; a pipe that
    // nobody reads could fill and stop the simulator.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(Executable(), arguments);
    if (!m_process.waitForStarted(kStartTimeoutMs)) {
        m_error = QStringLiteral("cannot start %1").arg(m_process.program());
        return false;
    }
    m_device = ReadLine(kStartTimeoutMs);
    // A timeout or an early exit gives an empty line, which fails this check too.
    if (!m_device.startsWith(QLatin1Char('/'))) {
        m_error = QStringLiteral("no device from the simulator (\"%1\"; its messages are on standard error)")
                      .arg(m_device);
        return false;
    }
    qputenv("SERQORDL_PORT4", m_device.toLocal8Bit());
    return true;
}

// Tries the quit command, then terminate, then kill, waiting up to 2 s after each, so 6 s at
// worst.
void TSimulatedUnit::Stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.write("quit\n");
    m_process.closeWriteChannel();
    if (m_process.waitForFinished(kEndTimeoutMs))
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(kEndTimeoutMs))
        Kill();
}

void TSimulatedUnit::Kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(kEndTimeoutMs);
}

QString TSimulatedUnit::ReadLine(int TimeoutMs)
{
    QDeadlineTimer deadline(TimeoutMs);
    // A whole line already buffered is returned even when the process has ended or no time is
    // left.
    while (!m_process.canReadLine()) {
        if (deadline.hasExpired() || m_process.state() != QProcess::Running)
            return QString();
        // QProcess takes a negative wait as no limit, so the time is held at 1 ms or more.
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    return QString::fromLocal8Bit(m_process.readLine()).trimmed();
}

QString TSimulatedUnit::ReadReply()
{
    return ReadLine(kReplyTimeoutMs);
}

QString TSimulatedUnit::Command(const QString& Line)
{
    if (m_process.state() != QProcess::Running)
        return QStringLiteral("error not running");
    m_process.write((Line + QLatin1Char('\n')).toLocal8Bit());
    m_process.waitForBytesWritten(kReplyTimeoutMs);
    return ReadLine(kReplyTimeoutMs);
}

int TSimulatedUnit::Peek(int Address)
{
    // "ok peek <address> <value>"
    const QStringList reply = Command(QStringLiteral("peek %1").arg(Address)).split(QLatin1Char(' '));
    // For address 100 holding 50 the reply "ok peek 100 50" has four parts; an error, or the empty
    // text of a timeout, gives -1.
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

long long TSimulatedUnit::Stat(const QString& Name)
{
    const QString reply = Command(QStringLiteral("stats"));
    // With the '=' in the prefix, "bad" does not match "bad_frames=3", while "bad_frames" gives 3.
    for (const QString& part : reply.split(QLatin1Char(' ')))
        if (part.startsWith(Name + QLatin1Char('=')))
            return part.section(QLatin1Char('='), 1).toLongLong();
    return -1;
}
