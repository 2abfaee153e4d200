// The configuration window against the simulated unit with its engine running:
//   open      F1 to shown: ShowModal until its event loop runs with the window shown
//   update    one live update of the panel: a packet into the nine live values (seven labels,
//             seven lamps), with and without painting the panel at once
//   cpu       the program's CPU while the window is open and the refresher runs (bound 2 %)
//   memory    resident memory over the run, sampled every 10 s (bound: no growth)
// config_window_bench [--seconds N]   length of the CPU and memory run (default 20; 600 for
//                                     the ten-minute run)

#include "DataRefresher.h"
#include "FormConfig.h"
#include "LibraryLoader.h"
#include "LivePanel.h"
#include "QorPacketData.h"
#include "ProgramEnvironment.h"
#include "SerialDataModule.h"
#include "SimulatedUnit.h"
#include "Translator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long ResidentKiB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

// Runs the event loop for Ms milliseconds, as the program idles while the window is open.
void Wait(qint64 Ms)
{
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(Ms), &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int seconds = 20;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::max(1, std::atoi(argv[i + 1]));

    TSimulatedUnit unit;
    if (!unit.Start({QStringLiteral("--engine"), QStringLiteral("running")})) {
        std::fprintf(stderr, "%s\n", qPrintable(unit.Error()));
        return 1;
    }
    TSerialDataModule dm;
    LoadLanguageLibrary(dm);
    dm.Translator()->SetLinguaCorrente(1);
    TFormConfig form(&dm);
    dm.ApplyLanguage();
    if (dm.ConnectUnit(4, 0) != 0 || !dm.LinkConnected()) {
        std::fprintf(stderr, "cannot connect to the simulated unit\n");
        return 1;
    }
    Wait(200); // the connection state reaches the window

    // F1 to shown.
    std::vector<double> open;
    for (int run = 0; run < 20; ++run) {
        QElapsedTimer t;
        t.start();
        QTimer::singleShot(0, &form, [&] {
            open.push_back(t.nsecsElapsed() / 1e6);
            form.done(0);
        });
        form.ShowModal();
    }
    std::printf("open      median %.2f ms, max %.2f ms over %zu opens\n", Median(open),
                *std::max_element(open.begin(), open.end()), open.size());

    // One live update of the panel.
    form.show();
    Wait(100);
    unsigned char record[4 + 9] = {};
    const std::int32_t count = 9;
    std::memcpy(record, &count, 4);
    QList<TQorPacketData*> live;
    for (QObject* c : dm.Components())
        if (auto* p = qobject_cast<TQorPacketData*>(c))
            live << p;
    auto feed = [&](int i) {
        for (int k = 0; k < 9; ++k)
            record[4 + k] = static_cast<unsigned char>(40 + (i * 7 + k * 13) % 200);
        record[4 + 6] = static_cast<unsigned char>(i % 3);
        record[4 + 7] = static_cast<unsigned char>(i % 4);
        for (TQorPacketData* p : live)
            p->UpdateData(record);
    };
    const int updates = 5000;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < updates; ++i)
        feed(i);
    const double notify = t.nsecsElapsed() / 1e3 / updates;
    const int painted = 500;
    t.restart();
    for (int i = 0; i < painted; ++i) {
        feed(i);
        form.LivePanel()->repaint();
    }
    const double paint = t.nsecsElapsed() / 1e3 / painted;
    std::printf("update    %.1f us per packet (labels and lamps), %.1f us with the panel painted\n", notify, paint);

    // CPU and memory with the window open and the refresher polling the running engine.
    dm.DataRefresher()->SetEnabled(true);
    Wait(1000);
    const long rssStart = ResidentKiB();
    long rssMax = rssStart;
    const double cpu0 = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    std::vector<long> samples{rssStart};
    while (wall.elapsed() < seconds * 1000LL) {
        Wait(std::min<qint64>(10000, seconds * 1000LL - wall.elapsed()));
        samples.push_back(ResidentKiB());
        rssMax = std::max(rssMax, samples.back());
    }
    const double cpu = (CpuSeconds() - cpu0) / (wall.elapsed() / 1000.0) * 100.0;
    dm.DataRefresher()->SetEnabled(false);
    std::printf("cpu       %.2f %% of one core over %d s (bound 2 %%: ratio %.2f)\n", cpu, seconds, cpu / 2.0);
    std::printf("memory    resident %ld KiB at start, %ld KiB at end, %ld KiB at most (growth %+ld KiB over %d s)\n",
                rssStart, samples.back(), rssMax, samples.back() - rssStart, seconds);
    form.hide();
    return 0;
}
