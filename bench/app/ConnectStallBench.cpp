// The UI thread during a connect to the simulated unit pacing at 19200 baud, with the real
// wait dialog: the longest time between two turns of its event loop (goal: under 50 ms), with
// the link work in the worker as the program does it, and with the read of every parameter on
// the UI thread (the read-all, as the connect did before) for comparison.

#include "FormAttesa.h"
#include "SerialDataModule.h"
#include "SimulatedUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int BAUD = 19200;

// Runs Operation while a 1 ms timer on this thread notes the longest gap between its turns.
double LongestStall(const std::function<void()>& Operation, double& CallMs)
{
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    clock.start();
    tick.start();
    Operation();
    CallMs = clock.nsecsElapsed() / 1e6;
    longest = std::max(longest, clock.nsecsElapsed() - last);
    return longest / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    TSimulatedUnit unit;
    if (!unit.Start({"--baud", QString::number(BAUD)})) {
        std::fprintf(stderr, "%s\n", qPrintable(unit.Error()));
        return 1;
    }
    TWidgetWaitHost waitHost;
    std::printf("The UI thread during ConnectUnit against corvina-unit-sim pacing at %d baud\n", BAUD);
    std::printf("%4s %22s %10s %26s %10s\n", "run", "connect: stall ms", "call ms", "read-all on UI: stall ms",
                "call ms");
    double worst = 0;
    for (int run = 0; run < runs; ++run) {
        TSerialDataModule dm;
        dm.SetWaitHost(&waitHost);
        dm.SetWaitFunction([](int) {});
        double connectMs = 0, readAllMs = 0;
        int result = -9;
        const double stall = LongestStall([&] { result = dm.ConnectUnit(4, 0); }, connectMs);
        if (result != 0) {
            std::fprintf(stderr, "connect failed (%d)\n", result);
            return 1;
        }
        const double before = LongestStall([&] { dm.LoadAllFromUnit(); }, readAllMs);
        worst = std::max(worst, stall);
        std::printf("%4d %22.1f %10.1f %26.1f %10.1f\n", run + 1, stall, connectMs, before, readAllMs);
        dm.CloseLink(false);
    }
    std::printf("Longest UI stall during a connect: %.1f ms (goal 50 ms: %s)\n", worst, worst < 50 ? "within" : "OVER");
    return 0;
}
