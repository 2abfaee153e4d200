// The program's start against a minimal Qt Widgets window, in the same runs, taken in turn:
// the time from the launch to the first painted frame of the program's main window (the
// minimal one's label), and the resident memory then. The probe library, preloaded into both,
// reports them; the launch is stamped right before the process is started.
// Two kinds of start, as an installer meets them: the first one (fresh, empty settings and
// data folders) and a later one (the settings and records that an earlier start, closed as
// usual, left behind; the figure an installer sees every day). Offscreen by default; under
// Xvfb when QT_QPA_PLATFORM=xcb and a display are given.
// Bound: the program's median within 1.3 times the minimal window's.
// Usage: start_bench [runs of each kind, default 15]

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr double START_RATIO_BOUND = 1.3;
// How long the start that prepares a later one runs on after its first frame: the work that
// waits for that frame (the records opened, the first start's import) is done by then.
constexpr int PREPARING_RUN_MS = 1500;

struct TRun
{
    double Ms = -1, Rss = -1;
};

struct TProgram
{
    const char* Title;
    QString Path, Window;
    std::unique_ptr<QTemporaryDir> KeptHome; // of its later starts
};

double BootMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// One start in the user folders under Home; Linger > 0 lets it run on that long after its first
// frame and end as when closed.
TRun Run(const TProgram& Program, const QString& Probe, const QString& Home, int Linger = 0)
{
    const QDir home(Home);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("LD_PRELOAD"), Probe);
    const QString report = home.filePath(QStringLiteral("first-paint"));
    QFile::remove(report);
    env.insert(QStringLiteral("FIRST_PAINT_REPORT"), report);
    env.insert(QStringLiteral("FIRST_PAINT_WINDOW"), Program.Window);
    if (Linger > 0)
        env.insert(QStringLiteral("FIRST_PAINT_LINGER"), QString::number(Linger));
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The kernel's own start time counts in 10 ms ticks: too coarse for starts of 50 ms.
    env.insert(QStringLiteral("FIRST_PAINT_LAUNCHED"), QString::number(BootMilliseconds(), 'f', 3));
    p.setProcessEnvironment(env);
    p.start(Program.Path, {});
    TRun r;
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    QFile f(report);
    if (!f.open(QIODevice::ReadOnly))
        return r;
    const QList<QByteArray> fields = f.readAll().trimmed().split(' ');
    // A frame of another window is not the start's end.
    if (QString::fromUtf8(fields.value(2)) != Program.Window)
        return r;
    r.Ms = fields.value(0).toDouble();
    r.Rss = fields.value(1).toDouble();
    return r;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

// Runs both programs in turn, Runs times; false when a run reported nothing.
bool Measure(const char* Kind, TProgram (&Programs)[2], const QString& Probe, int Runs, bool Later)
{
    std::vector<double> ms[2], rss[2];
    for (int i = 0; i < Runs; ++i)
        for (int w = 0; w < 2; ++w) {
            TProgram& program = Programs[w];
            std::unique_ptr<QTemporaryDir> fresh;
            if (!Later)
                fresh = std::make_unique<QTemporaryDir>();
            const TRun r = Run(program, Probe, Later ? program.KeptHome->path() : fresh->path());
            if (r.Ms < 0) {
                std::fprintf(stderr, "%s run %d of the %s reported nothing\n", Kind, i, program.Title);
                return false;
            }
            ms[w].push_back(r.Ms);
            rss[w].push_back(r.Rss);
        }
    std::printf("%s, %d runs each in turn (%s)\n", Kind, Runs,
                qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen"))));
    for (int w = 0; w < 2; ++w) {
        const auto [lo, hi] = std::minmax_element(ms[w].begin(), ms[w].end());
        std::printf("  %-15s median %6.1f ms (%.1f-%.1f), resident %.1f MB\n", Programs[w].Title, Median(ms[w]), *lo,
                    *hi, Median(rss[w]));
    }
    const double ratio = Median(ms[1]) / Median(ms[0]);
    std::printf("  ratio of the medians: %.2f (bound %.1f, ratio to the bound %.2f); memory ratio %.2f\n", ratio,
                START_RATIO_BOUND, ratio / START_RATIO_BOUND, Median(rss[1]) / Median(rss[0]));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
    const QDir bin(QCoreApplication::applicationDirPath());
    const QString probe = bin.filePath(QStringLiteral("libfirst_paint_probe.so"));
    TProgram programs[2] = {
        {"minimal window", bin.filePath(QStringLiteral("minimal_window")), QStringLiteral("MinimalWindow"), nullptr},
        {"Corvina", bin.filePath(QStringLiteral("Corvina")), QStringLiteral("FormMain"), nullptr},
    };
    if (!Measure("first start (fresh settings) to the first paint", programs, probe, runs, false))
        return 1;
    // The earlier start of the later ones: run to its end, as an installer closes the program.
    for (TProgram& p : programs) {
        p.KeptHome = std::make_unique<QTemporaryDir>();
        if (Run(p, probe, p.KeptHome->path(), PREPARING_RUN_MS).Ms < 0) {
            std::fprintf(stderr, "the start that prepares the later ones of the %s reported nothing\n", p.Title);
            return 1;
        }
    }
    return Measure("later start (settings and records kept) to the first paint", programs, probe, runs, true) ? 0 : 1;
}
