#pragma once
// The simulated unit in its own process on a pseudo-terminal, for the tests and the
// benchmarks: starts corvina-unit-sim, reads its device from the first line it prints, points
// the communication library's port 4 at it, and sends it control commands on standard input.

#include <QProcess>
#include <QString>
#include <QStringList>

class TSimulatedUnit
{
public:
    TSimulatedUnit() = default;
    ~TSimulatedUnit();
    TSimulatedUnit(const TSimulatedUnit&) = delete;
    TSimulatedUnit& operator=(const TSimulatedUnit&) = delete;

    // Starts the simulator with Arguments (ending one still running) and sets SERQORDL_PORT4
    // to its device; false, with Error(), when it does not come up. With
    // CORVINA_SIM_TRANSCRIPT=<file> the simulator records what it saw, to look into a failure.
    bool Start(const QStringList& Arguments = {});
    // Asks it to quit, then ends it.
    void Stop();
    // Ends the process at once, as if the unit were unplugged for good.
    void Kill();
    QString Device() const { return m_device; }
    QString Error() const { return m_error; }
    qint64 ProcessId() const { return m_process.processId(); }

    // One control command; the reply line ("ok ..." or "error ..."), empty on a timeout.
    QString Command(const QString& Line);
    // The next line the simulator prints (a reply to a command from another source).
    QString ReadReply();
    int Peek(int Address); // -1 when the reply is not understood
    bool Poke(int Address, int Value);
    // A counter of the "stats" reply (requests, answers, dropped, corrupted, bad_frames); -1
    // when it is missing.
    long long Stat(const QString& Name);

    // Where the programs of the build are (CORVINA_BIN_DIR, else the running program's
    // folder), and the simulator there.
    static QString BinFolder();
    static QString Executable();

private:
    QString ReadLine(int TimeoutMs);

    QProcess m_process;
    QString m_device;
    QString m_error;
};
