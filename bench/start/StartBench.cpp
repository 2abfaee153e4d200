// The program's start against a minimal Qt Widgets window, in the same runs, taken in turn:
// the time from the process's start to its first painted frame, and the resident memory then
// (the probe library, preloaded into both, reports them). Offscreen by default; under Xvfb
// when QT_QPA_PLATFORM=xcb and a display are given. Each run has fresh, empty settings.
// Bound: the program's median within 1.3 times the minimal window's.
// Usage: start_bench [runs, default 15]

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr double START_RATIO_BOUND = 1.3;

struct TRun
{
    double Ms = -1, Rss = -1;
};

TRun Run(const QString& Program, const QString& Probe)
{
    QTemporaryDir home;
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
    env.insert(QStringLiteral("FIRST_PAINT_REPORT"), report);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(Program, {});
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
    r.Ms = fields.value(0).toDouble();
    r.Rss = fields.value(1).toDouble();
    return r;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
    const QDir bin(QCoreApplication::applicationDirPath());
    const QString probe = bin.filePath(QStringLiteral("libfirst_paint_probe.so"));
    const QString program = bin.filePath(QStringLiteral("Corvina"));
    const QString minimal = bin.filePath(QStringLiteral("minimal_window"));
    std::vector<double> ms[2], rss[2];
    for (int i = 0; i < runs; ++i)
        for (int which = 0; which < 2; ++which) {
            const TRun r = Run(which == 0 ? minimal : program, probe);
            if (r.Ms < 0) {
                std::fprintf(stderr, "run %d of %s reported nothing\n", i, which == 0 ? "the minimal window" : "Corvina");
                return 1;
            }
            ms[which].push_back(r.Ms);
            rss[which].push_back(r.Rss);
        }
    auto range = [](const std::vector<double>& v) {
        return std::make_pair(*std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
    };
    std::printf("start to first paint, %d runs each in turn (%s)\n", runs,
                qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen"))));
    const char* names[2] = {"minimal window", "Corvina"};
    for (int w = 0; w < 2; ++w) {
        const auto [lo, hi] = range(ms[w]);
        std::printf("  %-15s median %6.1f ms (%.1f-%.1f), resident %.1f MB\n", names[w], Median(ms[w]), lo, hi,
                    Median(rss[w]));
    }
    const double ratio = Median(ms[1]) / Median(ms[0]);
    std::printf("  ratio of the medians: %.2f (bound %.1f, ratio to the bound %.2f); memory ratio %.2f\n", ratio,
                START_RATIO_BOUND, ratio / START_RATIO_BOUND, Median(rss[1]) / Median(rss[0]));
    return 0;
}
