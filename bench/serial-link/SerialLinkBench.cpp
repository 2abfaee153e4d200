// Link throughput against the simulated unit pacing its line at 19200 baud: the program's
// connect sequence with one read of every configuration datum, then 100 packet reads. For
// each phase: elapsed time, the time the bytes exchanged take on the line, and their ratio,
// held to the bound 1.05. The machine's other work moves a single run by a few per cent, so
// the sequence runs several times (connect, read, disconnect) and the median ratio is the
// figure, printed with the lowest and the highest.
// Usage: serial_link_bench [--runs N (default 7)] [simulator options]
#include "LinkLibrary.h"
#include "MeasuredRun.h"
#include "SimulatedUnit.h"
#include "WireTime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Drives one link object through repeated connect and packet phases and compares the elapsed time
// with the ideal time on the wire. The measuring helper reads the library's running counters
// before and after a phase, while the phase body counts exchanges and failures itself. Results
// collect in two lists, one per phase with an entry for each run, and are printed after the link
// is destroyed. This constant sets both the simulator's pace and the wire time, which must agree
// for the ratio to mean anything.
constexpr int BAUD = 19200;
constexpr double TARGET_RATIO = 1.05;
constexpr int PACKET_READS = 100;

// Of the 66 addresses from 161 to 226 the 12 gaps are left out, so 54 are read. With
// identification, connect and the closing data read, a run makes 57 exchanges.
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

    // At 10 bits per byte, 1920 bytes take 1000 ms.
    double WireMs() const { return SerQor::WireTimeMicroseconds(Bytes, BAUD) / 1000.0; }
    // Without bytes there is no wire time to divide by, and the ratio is 0. 1040 ms elapsed over
    // 1000 ms on the wire gives 1.04, within the bound.
    double Ratio() const { return WireMs() > 0 ? ElapsedMs / WireMs() : 0; }
};

TPhase Measure(const char* Name, const TLinkLibrary& Library, ISerialLink* Link, const std::function<void(TPhase&)>& Body)
{
    TPhase phase{Name};
    // The counters run on from phase to phase, so only the difference belongs to this one. Both
    // readings stay outside the timed span.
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
    QStringList rest = app.arguments().mid(1);
    int runs = 7;
    // The option and its number are taken out because the rest of the list goes to the simulator.
    // A final --runs without a number stays in.
    if (const qsizetype at = rest.indexOf(QStringLiteral("--runs")); at >= 0 && at + 1 < rest.size()) {
        runs = std::max(1, rest.at(at + 1).toInt());
        rest.remove(at, 2);
    }
    QStringList simArguments{"--baud", QString::number(BAUD)};
    simArguments += rest;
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

    std::vector<TPhase> connects, packetRuns;
    for (int run = 0; run < runs; ++run) {
        connects.push_back(Measure("connect + read all", library, link, [&](TPhase& p) {
            unsigned char record[6] = {};
            // A failed step is counted and the sequence goes on, so Exchanges is the same in every
            // run.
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
        }));
        packetRuns.push_back(Measure("100 packet reads", library, link, [&](TPhase& p) {
            for (int i = 0; i < PACKET_READS; ++i) {
                unsigned char packet[64];
                // Passed by address, so the full buffer size is set again before each read.
                int length = sizeof packet;
                ++p.Exchanges;
                p.Failures += !link->ReadPacket(CW_PACKET, packet, &length);
            }
        }));
        // Outside both timed phases; the next run then makes a connect of its own.
        link->Disconnect();
    }
    library.Destroy(link);

    std::printf("SerQorDL against corvina-unit-sim pacing at %d baud (8N1, 10 bits per byte), %d runs\n", BAUD, runs);
    std::printf("%-20s %9s %8s %8s %11s %11s %7s %13s %7s %11s\n", "phase (per run)", "exchanges", "failures", "bytes",
                "elapsed ms", "wire ms", "ratio", "ratio range", "bound", "waits/exch");
    for (const std::vector<TPhase>* phase : {&connects, &packetRuns}) {
        std::vector<double> ratios, elapsed;
        int failures = 0;
        std::uint64_t waits = 0, exchanges = 0, retries = 0;
        for (const TPhase& p : *phase) {
            ratios.push_back(p.Ratio());
            elapsed.push_back(p.ElapsedMs);
            failures += p.Failures;
            waits += p.Waits;
            exchanges += std::uint64_t(p.Exchanges);
            retries += p.Retries;
        }
        // Exchanges, bytes and wire time are printed from the first run, whereas failures, waits
        // and retries are summed over all runs.
        const TPhase& first = phase->front();
        // Median of the per-run ratios, so it need not equal the printed elapsed time divided by
        // the printed wire time.
        const double ratio = Median(ratios);
        std::printf("%-20s %9d %8d %8llu %11.1f %11.1f %7.3f %13s %7.2f %11.2f%s\n", first.Name, first.Exchanges, failures,
                    static_cast<unsigned long long>(first.Bytes), Median(elapsed), first.WireMs(), ratio,
                    qPrintable(RangeText(ratios, "%.3f")), TARGET_RATIO, exchanges ? double(waits) / double(exchanges) : 0.0,
                    ratio <= TARGET_RATIO ? "" : "  (above the bound)");
        std::printf("  retries in all runs: %llu\n", static_cast<unsigned long long>(retries));
    }
    return 0;
}
