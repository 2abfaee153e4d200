#pragma once
// The simulated unit in its own process on a pseudo-terminal, with the communication library
// pointed at it (port 4), and its control commands on standard input.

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

    // Starts corvina-unit-sim with Arguments and points the library's port 4 at its device.
    bool Start(const QStringList& Arguments = {});
    void Stop();
    QString Device() const { return m_device; }
    QString Error() const { return m_error; }

    // One control command; the reply line ("ok ..." or "error ..."), empty on a timeout.
    QString Command(const QString& Line);
    int Peek(int Address);            // -1 when the reply is not understood
    bool Poke(int Address, int Value);

    // Where the programs of the build are.
    static QString BinFolder();

private:
    QString ReadLine(int TimeoutMs);

    QProcess m_process;
    QString m_device;
    QString m_error;
};
