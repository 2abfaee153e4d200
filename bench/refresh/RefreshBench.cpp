// Refresh loop figures: the data module's live values on one packet at 100 ms with sleep time
// 20 ms, connected to the simulated unit pacing at 19200 baud (its engine running) through the
// communication library, as the program refreshes them. Prints the interval between packet
// reads (mean, maximum, drift over the run; bound 100 to 120 ms) and the process's CPU time
// per second while refreshing (bound 1 %) and while disabled.
// Usage: refresh_bench [seconds refreshing, default 10] [seconds disabled, default 5]

#include "DataRefresher.h"
#include "ProcessFigures.h"
#include "QorPacketData.h"
#include "SerialDataModule.h"
#include "SimulatedUnit.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Runs the event loop for the given time; returns the CPU seconds used per wall second.
double CpuPerSecondWhileRunning(QCoreApplication& app, double seconds)
{
    const double cpu0 = CpuSeconds();
    const auto t0 = Clock::now();
    QTimer::singleShot(int(seconds * 1000), &app, &QCoreApplication::quit);
    app.exec();
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    return (CpuSeconds() - cpu0) / wall;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const double refreshing = argc > 1 ? std::atof(argv[1]) : 10.0;
    const double disabled = argc > 2 ? std::atof(argv[2]) : 5.0;

    TSimulatedUnit unit;
    if (!unit.Start({QStringLiteral("--baud"), QStringLiteral("19200"), QStringLiteral("--engine"),
                     QStringLiteral("running")})) {
        std::fprintf(stderr, "%s\n", qPrintable(unit.Error()));
        return 1;
    }
    TSerialDataModule dm;
    dm.SetWaitFunction([](int) {});
    if (dm.ConnectUnit(4, 0) != 0 || !dm.LinkConnected()) {
        std::fprintf(stderr, "cannot connect to the simulated unit\n");
        return 1;
    }
    TDataRefresher& refresher = *dm.DataRefresher();
    refresher.SetSleepTime(20);

    std::vector<Clock::time_point> reads;
    reads.reserve(std::size_t(refreshing * 20) + 16);
    QList<TQorPacketData*> items;
    for (QObject* c : dm.Components())
        if (auto* p = qobject_cast<TQorPacketData*>(c)) {
            p->SetTimeInterval(100);
            items << p;
        }
    if (items.isEmpty()) {
        std::fprintf(stderr, "no live values\n");
        return 1;
    }
    // The first item is served by every packet read; what it did before goes on.
    const TQorDataEvent before = items[0]->OnGetData;
    items[0]->OnGetData = [&reads, before](TQorSerialData* Item) {
        reads.push_back(Clock::now());
        if (before)
            before(Item);
    };

    refresher.SetEnabled(true);
    const double cpuRefreshing = CpuPerSecondWhileRunning(app, refreshing);
    refresher.SetEnabled(false);
    const auto stopDeadline = Clock::now() + std::chrono::seconds(2);
    while (refresher.GetEnabled() && Clock::now() < stopDeadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const std::size_t readsWhileEnabled = reads.size();
    const double cpuDisabled = CpuPerSecondWhileRunning(app, disabled);

    std::vector<double> gaps;
    for (std::size_t i = 1; i < readsWhileEnabled; ++i)
        gaps.push_back(std::chrono::duration<double, std::milli>(reads[i] - reads[i - 1]).count());
    std::printf("refresh loop: %lld live values on one packet from corvina-unit-sim at 19200 baud, interval 100 ms, "
                "sleep time 20 ms, %.0f s\n",
                static_cast<long long>(items.size()), refreshing);
    if (gaps.empty()) {
        std::printf("no packet reads measured\n");
        return 1;
    }
    const double mean = std::accumulate(gaps.begin(), gaps.end(), 0.0) / double(gaps.size());
    const double maxGap = *std::max_element(gaps.begin(), gaps.end());
    const double minGap = *std::min_element(gaps.begin(), gaps.end());
    // Drift: mean interval of the last quarter against the first quarter.
    const std::size_t q = std::max<std::size_t>(1, gaps.size() / 4);
    const double first = std::accumulate(gaps.begin(), gaps.begin() + long(q), 0.0) / double(q);
    const double last = std::accumulate(gaps.end() - long(q), gaps.end(), 0.0) / double(q);
    const long long requests = unit.Stat(QStringLiteral("requests"));

    std::printf("packet reads               %zu (requests the unit answered in all: %lld, after disabling: %zu)\n",
                readsWhileEnabled, requests, reads.size() - readsWhileEnabled);
    std::printf("interval between reads     mean %.1f ms, min %.1f ms, max %.1f ms (bound 100 to 120 ms: %s)\n",
                mean, minGap, maxGap, mean >= 100 && mean <= 120 ? "within" : "OUTSIDE");
    std::printf("drift                      first quarter %.1f ms, last quarter %.1f ms (target: none)\n",
                first, last);
    std::printf("CPU while refreshing       %.3f %% of one core (bound 1 %%: ratio %.2f)\n",
                cpuRefreshing * 100.0, cpuRefreshing * 100.0 / 1.0);
    std::printf("CPU while disabled         %.3f %% of one core over %.0f s (target 0)\n",
                cpuDisabled * 100.0, disabled);
    return 0;
}
