// The program's start as its entry point does it (message sink, wait host, data module, the
// program's windows: the main window shown, the configuration window made after its first
// frame), each run in a fresh process: the time from the process's start to the end of the
// main window's first painted frame, the resident memory once the configuration window is
// made too, and after a connect to the simulated unit through the window's connect action.
// Offscreen, and under Xvfb when xvfb-run is there. Bounds: start 150 ms, resident memory 60 MB.

#include "ProcessFigures.h"

#include "AfterFirstPaint.h"
#include "FormAttesa.h"
#include "FormMain.h"
#include "ProgramWindows.h"
#include "WorkshopRecords.h"
#include "MessageBoxSink.h"
#include "SerialDataModule.h"
#include "SimulatedUnit.h"

#include <QAction>
#include <QDialog>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QSettings>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>
#include <vector>

namespace {

constexpr double START_BOUND_MS = 150;
constexpr double RSS_BOUND_MB = 60;
constexpr int RUNS = 9;

int Child(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    TMessageBoxSink messages;
    TWidgetWaitHost waitHost;
    TSerialDataModule dataModule;
    dataModule.SetMessageSink(&messages);
    dataModule.SetWaitHost(&waitHost);
    // The records as the program opens them, in a data folder of this run's own.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    TWorkshopRecords records;
    TProgramWindows windows(&dataModule, &records);
    windows.Show();
    // The frame is over once the event that painted it has returned. Watched after the
    // program's own watch is set, so told first: before the configuration window is made.
    double painted = -1;
    AfterFirstPaint(&windows.Main(), [&] { painted = SinceProcessStart(); });
    QElapsedTimer wait;
    wait.start();
    while (!windows.Config() && wait.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    const double started = ResidentMegabytes();
    TFormMain& window = windows.Main();
    // A question the program asks once connected (which vehicle it is) gets no answer here.
    QTimer dismiss;
    QObject::connect(&dismiss, &QTimer::timeout, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog && !qobject_cast<TFormAttesa*>(dialog))
            dialog->reject();
    });
    dismiss.start(50);
    window.findChild<QAction*>(QStringLiteral("ActionConnect"))->trigger();
    wait.restart();
    while (window.PortText().isEmpty() && wait.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    const double connected = window.PortText().isEmpty() ? -1 : ResidentMegabytes();
    std::printf("%.1f %.1f %.1f\n", painted, started, connected);
    return 0;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

void Measure(const char* Platform, const QString& Program, const QStringList& Arguments)
{
    std::vector<double> start, rss, rssConnected;
    for (int i = 0; i < RUNS; ++i) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QLatin1String(Platform));
        p.setProcessEnvironment(env);
        p.start(Program, Arguments);
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            std::printf("%-10s run %d failed: %s\n", Platform, i, p.readAllStandardError().constData());
            return;
        }
        const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split('\n').last().split(' ');
        start.push_back(f.value(0).toDouble());
        rss.push_back(f.value(1).toDouble());
        rssConnected.push_back(f.value(2).toDouble());
    }
    const double s = Median(start), r = Median(rss), c = Median(rssConnected);
    std::printf("%-10s %9.1f %7.2f %10.1f %7.2f %14.1f %7.2f\n", Platform, s, s / START_BOUND_MS, r, r / RSS_BOUND_MB, c,
                c / RSS_BOUND_MB);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && argv[1] == QByteArray("--child"))
        return Child(argc, argv);

    QCoreApplication app(argc, argv);
    TSimulatedUnit unit;
    if (!unit.Start()) {
        std::fprintf(stderr, "%s\n", qPrintable(unit.Error()));
        return 1;
    }
    const QString self = QCoreApplication::applicationFilePath();
    std::printf("Main window start (process start to the end of the first frame) and resident memory with the "
                "configuration window made; median of %d runs\n", RUNS);
    std::printf("%-10s %9s %7s %10s %7s %14s %7s\n", "platform", "start ms", "/150ms", "RSS MB", "/60MB",
                "connected MB", "/60MB");
    Measure("offscreen", self, {QStringLiteral("--child")});
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfb.isEmpty())
        std::printf("%-10s (no xvfb-run)\n", "xcb");
    else
        Measure("xcb", xvfb, {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1024x768x24"), self,
                              QStringLiteral("--child")});
    return 0;
}
