// Refresh loop figures: nine live values on one packet at 100 ms with sleep time 20 ms,
// against the test link library. Prints the interval between packet reads (mean, maximum,
// drift over the run) and the process's CPU time per second while refreshing and while
// disabled. Usage: refresh_bench [seconds refreshing, default 10] [seconds disabled, default 5]

#include "DataRefresher.h"
#include "QorConnection.h"
#include "QorPacketData.h"
#include "TestLinkControl.h"

#include <QCoreApplication>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto s = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return s(u.ru_utime) + s(u.ru_stime);
}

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

    TestLink_Reset();
    const unsigned char packet[9] = {128, 40, 7, 90, 12, 200, 33, 1, 0};
    TestLink_SetPacket(packet, 9);

    TQorConnection connection;
    connection.SetDllName("TestSerialLink.dll");
    if (!connection.LoadDll()) {
        std::fprintf(stderr, "the test link library did not load\n");
        return 1;
    }
    TDataRefresher refresher;
    refresher.SetConnection(&connection);
    refresher.SetSleepTime(20);

    std::vector<Clock::time_point> reads;
    reads.reserve(std::size_t(refreshing * 20) + 16);
    std::vector<std::unique_ptr<TQorPacketData>> items;
    for (int i = 0; i < 9; ++i) {
        auto item = std::make_unique<TQorPacketData>();
        item->SetOffset(i);
        item->SetTimeInterval(100);
        item->SetDataRefresher(&refresher);
        item->SetActive(true);
        items.push_back(std::move(item));
    }
    // The first item is served by every packet read.
    items[0]->OnGetData = [&reads](TQorSerialData*) { reads.push_back(Clock::now()); };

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
    std::printf("refresh loop: 9 live values on one packet, interval 100 ms, sleep time 20 ms, %.0f s\n",
                refreshing);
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
    const int calls = TestLink_CallCount("ReadPacket");

    std::printf("packet reads               %zu (link calls ReadPacket: %d, after disabling: %zu)\n",
                readsWhileEnabled, calls, reads.size() - readsWhileEnabled);
    std::printf("interval between reads     mean %.1f ms, min %.1f ms, max %.1f ms (target 100 to 120 ms)\n",
                mean, minGap, maxGap);
    std::printf("drift                      first quarter %.1f ms, last quarter %.1f ms (target: none)\n",
                first, last);
    std::printf("CPU while refreshing       %.3f %% of one core (target under 1 %%, ratio %.2f)\n",
                cpuRefreshing * 100.0, cpuRefreshing * 100.0 / 1.0);
    std::printf("CPU while disabled         %.3f %% of one core over %.0f s (target 0)\n",
                cpuDisabled * 100.0, disabled);
    return 0;
}
