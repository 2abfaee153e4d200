// The UI thread during a connect to the simulated unit pacing at 19200 baud, with the real
// wait dialog: the longest time between two turns of its event loop (goal: under 50 ms), with
// the link work in the worker as the program does it, and with the read of every parameter on
// the UI thread (the read-all, as the connect did before) for comparison. Then the same for a
// load of the configuration just saved, for the erase, and for an edit of the ignition type
// (the unit's second before the thresholds follow), all with the unit's real pauses.

#include "FormAttesa.h"
#include "QorNumber.h"
#include "SerialDataModule.h"
#include "SimulatedUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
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
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("unit.qor"));
    std::printf("The UI thread during ConnectUnit, LoadConfiguration, EraseUnit and an ignition type edit against "
                "corvina-unit-sim pacing at %d baud\n",
                BAUD);
    std::printf("%4s %18s %8s %22s %8s %15s %8s %16s %8s %17s %8s\n", "run", "connect: stall ms", "call ms",
                "read-all on UI: stall", "call ms", "load: stall ms", "call ms", "erase: stall ms", "call ms",
                "ignition: stall ms", "call ms");
    double worst = 0, worstLoad = 0, worstErase = 0, worstIgnition = 0;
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
        if (!dm.SaveConfiguration(file)) {
            std::fprintf(stderr, "save failed\n");
            return 1;
        }
        // The load and the erase take the pauses the unit needs (after the ignition type, the
        // actuator's travel, the erase order), as the program does.
        dm.SetWaitFunction({});
        double loadMs = 0, eraseMs = 0;
        bool loaded = false, erased = false;
        const double load = LongestStall([&] { loaded = dm.LoadConfiguration(file); }, loadMs);
        const double erase = LongestStall([&] { erased = dm.EraseUnit(); }, eraseMs);
        if (!loaded || !erased) {
            std::fprintf(stderr, "%s failed\n", loaded ? "erase" : "load");
            return 1;
        }
        // The erase left the factory's type: another one, as the installer picks it.
        TQorNumber* ignition = dm.Number(QStringLiteral("TIPO_ACCENSIONE"));
        double ignitionMs = 0;
        bool set = false;
        const double edit = LongestStall([&] { set = ignition->SetInt(ignition->GetInt() == 2 ? 4 : 2); }, ignitionMs);
        if (!set) {
            std::fprintf(stderr, "ignition type edit failed\n");
            return 1;
        }
        worstIgnition = std::max(worstIgnition, edit);
        worst = std::max(worst, stall);
        worstLoad = std::max(worstLoad, load);
        worstErase = std::max(worstErase, erase);
        std::printf("%4d %18.1f %8.1f %22.1f %8.1f %15.1f %8.1f %16.1f %8.1f %17.1f %8.1f\n", run + 1, stall, connectMs,
                    before, readAllMs, load, loadMs, erase, eraseMs, edit, ignitionMs);
        dm.CloseLink(false);
    }
    std::printf("Longest UI stall during a connect: %.1f ms (goal 50 ms: %s)\n", worst, worst < 50 ? "within" : "OVER");
    std::printf("Longest UI stall during a load: %.1f ms (goal 50 ms: %s)\n", worstLoad,
                worstLoad < 50 ? "within" : "OVER");
    std::printf("Longest UI stall during an erase: %.1f ms (goal 50 ms: %s)\n", worstErase,
                worstErase < 50 ? "within" : "OVER");
    std::printf("Longest UI stall during an ignition type edit: %.1f ms (goal 50 ms: %s)\n", worstIgnition,
                worstIgnition < 50 ? "within" : "OVER");
    return 0;
}
