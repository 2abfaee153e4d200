// The refresh rhythm and the program's CPU with each window open, against the simulated unit
// pacing at 19200 baud with its engine running: the configuration window alone, then the live
// chart open, closed again, the software configuration window open (on its first tab and on
// the all-parameters tab), and the chart recording to a CSV file. For each phase: packet reads
// per second (the simulator's count), the interval between packets (mean, max, how many over
// 120 ms; bound 100-120 ms) and the CPU share of one core (the process's CPU time over the
// phase's wall time). The chart's own share is its phase's CPU less the window alone's
// (bound 2 %).
// Usage: live_windows_bench [seconds per phase, default 10]

#include "ConnectedUnit.h"
#include "FormConfig.h"
#include "FormLiveChart.h"
#include "FormSoftConfig.h"
#include "Messages.h"
#include "QorPacketData.h"
#include "SerialDataModule.h"
#include "ProcessFigures.h"
#include "SimulatedUnit.h"
#include "DataRefresher.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr double INTERVAL_MIN_MS = 100;
constexpr double INTERVAL_MAX_MS = 120;
constexpr double CHART_CPU_BOUND = 2.0;

// The time of every packet the engine speed takes (one data message per packet).
class TPacketClock : public QObject
{
public:
    QElapsedTimer Clock;
    std::vector<double> At;
    bool event(QEvent* e) override
    {
        if (TMessage* m = TMessage::From(e); m && m->Msg == WM_DATACHANGED) {
            const double now = Clock.nsecsElapsed() / 1e6;
            // The engine-stopped rule may tell of a second change in the same cycle.
            if (At.empty() || now - At.back() > 5)
                At.push_back(now);
            return true;
        }
        return QObject::event(e);
    }
};

struct TPhase
{
    double ReadsPerSecond = 0, Mean = 0, Max = 0, Cpu = 0;
    int Over = 0, Under = 0, Intervals = 0;
};

void Wait(int Ms)
{
    QEventLoop loop;
    QTimer::singleShot(Ms, &loop, &QEventLoop::quit);
    loop.exec();
}

TPhase Measure(TSimulatedUnit& Unit, TPacketClock& Clock, int Seconds)
{
    Wait(500); // what the last change set going settles first
    TPhase p;
    const long long reads0 = Unit.Stat(QStringLiteral("requests"));
    Clock.At.clear();
    QElapsedTimer wall;
    wall.start();
    const double cpu0 = CpuSeconds();
    Wait(Seconds * 1000);
    p.Cpu = 100.0 * (CpuSeconds() - cpu0) / (wall.nsecsElapsed() / 1e9);
    p.ReadsPerSecond = (Unit.Stat(QStringLiteral("requests")) - reads0) / (wall.nsecsElapsed() / 1e9);
    double sum = 0;
    for (std::size_t i = 1; i < Clock.At.size(); ++i) {
        const double d = Clock.At[i] - Clock.At[i - 1];
        sum += d;
        p.Max = std::max(p.Max, d);
        p.Over += d > INTERVAL_MAX_MS;
        p.Under += d < INTERVAL_MIN_MS;
        ++p.Intervals;
    }
    p.Mean = p.Intervals ? sum / p.Intervals : 0;
    return p;
}

void Print(const char* Name, const TPhase& p)
{
    std::printf("  %-34s %5.2f reads/s  interval %6.1f / %6.1f ms (max ratio %.2f), %3d over %.0f ms, %3d under "
                "%.0f ms of %4d  CPU %5.2f %%\n",
                Name, p.ReadsPerSecond, p.Mean, p.Max, p.Max / INTERVAL_MAX_MS, p.Over, INTERVAL_MAX_MS, p.Under,
                INTERVAL_MIN_MS, p.Intervals, p.Cpu);
}

// Runs Inside while the software window is open (its own modal loop runs meanwhile).
TPhase InSoftwareWindow(TFormConfig& Form, const std::function<TPhase(TFormSoftConfig*)>& Inside)
{
    TPhase result;
    bool done = false;
    QTimer::singleShot(0, &Form, [&] {
        QTimer::singleShot(100, &Form, [&] {
            result = Inside(Form.SoftConfig());
            done = true;
            Form.SoftConfig()->reject();
        });
        QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
        QApplication::sendEvent(&Form, &f4);
    });
    while (!done)
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 10;

    TSimulatedUnit unit;
    if (!StartUnit(unit, {QStringLiteral("--baud"), QStringLiteral("19200"), QStringLiteral("--engine"),
                          QStringLiteral("running")}))
        return 1;
    TSerialDataModule dm;
    UseEnglishTexts(dm);
    TFormConfig form(&dm);
    dm.ApplyLanguage();
    if (!ConnectToUnit(dm))
        return 1;
    TPacketClock clock;
    clock.Clock.start();
    for (QObject* c : dm.Components())
        if (auto* p = qobject_cast<TQorPacketData*>(c); p && p->Name() == QLatin1String("VAL_GIRI"))
            p->AddNotificationList(&clock);
    form.resize(1280, 800);
    form.show();
    dm.DataRefresher()->SetEnabled(true);

    std::printf("refresh and CPU per window, %d s per phase, unit at 19200 baud\n", seconds);
    const TPhase alone = Measure(unit, clock, seconds);
    Print("configuration window", alone);

    form.OpenLiveChart();
    const TPhase chart = Measure(unit, clock, seconds);
    Print("live chart open", chart);
    form.LiveChart()->close();
    const TPhase closed = Measure(unit, clock, seconds);
    Print("chart closed again", closed);

    Print("software window open", InSoftwareWindow(form, [&](TFormSoftConfig*) { return Measure(unit, clock, seconds); }));
    Print("software window, all parameters", InSoftwareWindow(form, [&](TFormSoftConfig* soft) {
              soft->PageControl()->setCurrentIndex(soft->PageControl()->count() - 1);
              return Measure(unit, clock, seconds);
          }));

    QTemporaryDir dir;
    form.OpenLiveChart();
    if (!form.LiveChart()->StartRecording(dir.filePath(QStringLiteral("run.csv"))))
        std::fprintf(stderr, "cannot record\n");
    const TPhase recording = Measure(unit, clock, seconds);
    Print("chart recording", recording);
    form.LiveChart()->close();

    const double chartShare = chart.Cpu - alone.Cpu;
    const double recordingShare = recording.Cpu - alone.Cpu;
    std::printf("  chart's own CPU: %.2f %% (bound %.0f %%, ratio %.2f); with the recording %.2f %% (ratio %.2f)\n",
                chartShare, CHART_CPU_BOUND, chartShare / CHART_CPU_BOUND, recordingShare,
                recordingShare / CHART_CPU_BOUND);
    std::printf("  reads per second closed / before the chart: ratio %.2f\n",
                alone.ReadsPerSecond > 0 ? closed.ReadsPerSecond / alone.ReadsPerSecond : 0);
    dm.DataRefresher()->SetEnabled(false);
    return 0;
}
