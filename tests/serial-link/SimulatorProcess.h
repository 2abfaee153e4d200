#pragma once
// The simulated unit as a separate process on a pseudo-terminal, for the tests and the
// benchmark: starts it, reads the device from its first line, sends it commands.
#include <QProcess>
#include <QString>
#include <QStringList>

class TSimulatorProcess
{
public:
    ~TSimulatorProcess();

    // Starts corvina-unit-sim with Arguments; false when it does not come up.
    bool Start(const QStringList& Arguments = {});
    // The device path it printed.
    QString Device() const { return m_device; }
    // Sends one command line and returns the reply line ("ok ..." or "error ...").
    QString Command(const QString& Line);
    // The value of one memory byte, read through the control channel (-1 on failure).
    int Peek(int Address);
    // A counter from the "stats" reply (requests, answers, dropped, corrupted, bad_frames).
    long long Stat(const QString& Name);
    // The next line the simulator prints (a reply to a command from another source).
    QString ReadReply() { return ReadLine(5000); }
    qint64 ProcessId() const { return m_process.processId(); }
    // Ends the process at once, as if the unit were unplugged for good.
    void Kill();
    void Stop();

    static QString Executable();

private:
    QString ReadLine(int TimeoutMs);


    QProcess m_process;
    QString m_device;
};
