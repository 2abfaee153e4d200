// The configuration window against the simulated unit with its engine running, the windows
// started as the program starts them (the main window, then the configuration window after
// its first frame):
//   open      F1 to the end of the window's first painted frame: the main window's F1 action
//             (bound 100 ms)
//   update    one live update of the panel: a packet into the nine live values (seven labels,
//             seven lamps) with nothing painted (the updates the labels ask for are dropped),
//             and with the panel painted after each packet
//   cpu       the program's CPU while the window is open and the refresher runs (bound 2 %)
//   memory    resident memory over the run, sampled every 10 s (bound: no growth)
// config_window_bench [--seconds N]   length of the CPU and memory run (default 20; 600 for
//                                     the ten-minute run)

#include "AfterFirstPaint.h"
#include "DataRefresher.h"
#include "FormConfig.h"
#include "FormMain.h"
#include "LibraryLoader.h"
#include "LivePanel.h"
#include "MeasuredRun.h"
#include "ProcessFigures.h"
#include "ProgramWindows.h"
#include "WorkshopRecords.h"
#include "QorPacketData.h"
#include "ProgramEnvironment.h"
#include "SerialDataModule.h"
#include "SimulatedUnit.h"
#include "Translator.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>
#include <vector>

namespace {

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
    // The records as the program opens them, in a data folder of this run's own.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    TWorkshopRecords records;
    TProgramWindows windows(&dm, &records);
    windows.Show();
    QElapsedTimer made;
    made.start();
    while (!windows.Config() && made.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!windows.Config()) {
        std::fprintf(stderr, "the configuration window was not made\n");
        return 1;
    }
    TFormConfig& form = *windows.Config();
    if (dm.ConnectUnit(4, 0) != 0 || !dm.LinkConnected()) {
        std::fprintf(stderr, "cannot connect to the simulated unit\n");
        return 1;
    }
    Wait(200); // the connection state reaches the window

    // F1 to the end of the first frame: the action F1 triggers, which shows the window modally.
    QAction* f1 = nullptr;
    for (QAction* a : windows.Main().findChildren<QAction*>())
        if (a->shortcut() == QKeySequence(Qt::Key_F1))
            f1 = a;
    if (!f1) {
        std::fprintf(stderr, "no F1 action on the main window\n");
        return 1;
    }
    std::vector<double> open;
    for (int run = 0; run < 20; ++run) {
        QElapsedTimer t;
        t.start();
        AfterFirstPaint(&form, [&] {
            open.push_back(t.nsecsElapsed() / 1e6);
            form.done(0);
        });
        f1->trigger();
        Wait(20); // hidden again before the next opening
    }
    std::printf("open      F1 to the end of the first frame: median %.2f ms, max %.2f ms over %zu opens "
                "(bound 100 ms: %s)\n",
                Median(open), *std::max_element(open.begin(), open.end()), open.size(),
                Median(open) < 100 ? "within" : "OVER");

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
    // Nothing painted: the panel's widgets stop painting while the packets go in, and the
    // updates they asked for are dropped before painting is allowed again.
    const int updates = 5000;
    QWidget* panel = form.LivePanel();
    panel->setUpdatesEnabled(false);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < updates; ++i)
        feed(i);
    const double notify = t.nsecsElapsed() / 1e3 / updates;
    QApplication::removePostedEvents(nullptr, QEvent::UpdateRequest);
    panel->setUpdatesEnabled(true);
    Wait(100);
    const int painted = 500;
    t.restart();
    for (int i = 0; i < painted; ++i) {
        feed(i);
        panel->repaint();
    }
    const double paint = t.nsecsElapsed() / 1e3 / painted;
    std::printf("update    %.1f us per packet without painting (labels and lamps), %.1f us with the panel "
                "painted\n",
                notify, paint);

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
