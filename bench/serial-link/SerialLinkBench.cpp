// Link throughput against the simulated unit pacing its line at 19200 baud: the program's
// connect sequence with one read of every configuration datum, then 100 packet reads. For
// each phase: elapsed time, the time the bytes exchanged take on the line, and their ratio.
// Usage: serial_link_bench [simulator options]
#include "LinkLibrary.h"
#include "SimulatedUnit.h"
#include "WireTime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <functional>

namespace {

constexpr int BAUD = 19200;
constexpr double TARGET_RATIO = 1.05;
constexpr int PACKET_READS = 100;

bool IsConfigurationAddress(int a)
{
    static const int gaps[] = {176, 181, 190, 191, 192, 193, 201, 203, 217, 220, 221, 222};
    if (a < 161 || a > 226)
        return false;
    for (int g : gaps)
        if (g == a)
            return false;
    return true;
}

struct TPhase
{
    const char* Name;
    int Exchanges = 0;
    int Failures = 0;
    std::uint64_t Bytes = 0;
    std::uint64_t Retries = 0;
    std::uint64_t Waits = 0;
    double ElapsedMs = 0;

    double WireMs() const { return SerQor::WireTimeMicroseconds(Bytes, BAUD) / 1000.0; }
    double Ratio() const { return WireMs() > 0 ? ElapsedMs / WireMs() : 0; }
};

TPhase Measure(const char* Name, const TLinkLibrary& Library, ISerialLink* Link, const std::function<void(TPhase&)>& Body)
{
    TPhase phase{Name};
    const TLinkStatistics before = Library.StatisticsOf(Link);
    QElapsedTimer timer;
    timer.start();
    Body(phase);
    phase.ElapsedMs = timer.nsecsElapsed() / 1e6;
    const TLinkStatistics after = Library.StatisticsOf(Link);
    phase.Bytes = (after.BytesSent - before.BytesSent) + (after.BytesReceived - before.BytesReceived);
    phase.Retries = after.Retries - before.Retries;
    phase.Waits = after.ReadWaits - before.ReadWaits;
    return phase;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Further arguments go to the simulator (e.g. --transcript FILE).
    QStringList simArguments{"--baud", QString::number(BAUD)};
    simArguments += app.arguments().mid(1);
    TSimulatedUnit sim;
    if (!sim.Start(simArguments)) {
        std::fprintf(stderr, "the simulator did not start (%s)\n", qPrintable(TSimulatedUnit::Executable()));
        return 1;
    }
    TLinkLibrary library;
    QString error;
    if (!library.Load(QFileInfo(TSimulatedUnit::Executable()).absolutePath(), error)) {
        std::fprintf(stderr, "cannot load SerQorDL: %s\n", qPrintable(error));
        return 1;
    }
    ISerialLink* link = library.Create();

    const TPhase connect = Measure("connect + read all", library, link, [&](TPhase& p) {
        unsigned char record[6] = {};
        auto step = [&](bool ok) { ++p.Exchanges; p.Failures += !ok; };
        link->Initialize(0);
        link->SetPort(4);
        link->SelectStandardMode();
        link->Configure(0);
        step(link->ReadIdentification(record));
        step(link->Connect());
        for (int a = 161; a <= 226; ++a) {
            if (!IsConfigurationAddress(a))
                continue;
            int value = 0;
            step(link->ReadMemory(0, a, &value));
        }
        int command = 0;
        step(link->ReadData(0, &command));
    });
    const TPhase packets = Measure("100 packet reads", library, link, [&](TPhase& p) {
        for (int i = 0; i < PACKET_READS; ++i) {
            unsigned char packet[64];
            int length = sizeof packet;
            ++p.Exchanges;
            p.Failures += !link->ReadPacket(CW_PACKET, packet, &length);
        }
    });
    link->Disconnect();
    library.Destroy(link);

    std::printf("SerQorDL against corvina-unit-sim pacing at %d baud (8N1, 10 bits per byte)\n", BAUD);
    std::printf("%-20s %9s %8s %8s %11s %11s %7s %7s %11s\n", "phase", "exchanges", "failures", "bytes",
                "elapsed ms", "wire ms", "ratio", "bound", "waits/exch");
    for (const TPhase& p : {connect, packets})
        std::printf("%-20s %9d %8d %8llu %11.1f %11.1f %7.3f %7.2f %11.2f%s\n", p.Name, p.Exchanges, p.Failures,
                    static_cast<unsigned long long>(p.Bytes), p.ElapsedMs, p.WireMs(), p.Ratio(), TARGET_RATIO,
                    p.Exchanges ? double(p.Waits) / p.Exchanges : 0.0,
                    p.Ratio() <= TARGET_RATIO ? "" : "  (above the bound)");
    std::printf("retries: %llu + %llu\n", static_cast<unsigned long long>(connect.Retries),
                static_cast<unsigned long long>(packets.Retries));
    return 0;
}
