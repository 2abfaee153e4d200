// The largest configuration file the program accepts (1 MiB: the real keys and about 130,000
// more in the configuration section), shown and written by `corvina-cli` in a process of its
// own, against a file of the real size (about 2 KB):
//
//   show   time (bound 100 ms) and peak memory (bound 30 MiB; the excess over the small
//          file's peak is printed as a multiple of the file's size)
//   write  the same against the simulated unit (unpaced): the excess time over the small
//          file's write is what the size costs (bound 100 ms)
//
// Usage: big_file_bench [RUNS] [--cli PATH] (PATH: another build's corvina-cli to compare).

#include "ConfigFile.h"
#include "MeasuredRun.h"
#include "SimulatedUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct TFigures
{
    std::vector<double> Ms, MiB;
};

bool Measure(const QString& Cli, const QStringList& Arguments, const QStringList& Environment, int Runs, TFigures& F)
{
    for (int run = 0; run < Runs; ++run) {
        const TMeasuredRun r = RunMeasured(Cli, Arguments, Environment);
        if (r.Exit != 0) {
            std::fprintf(stderr, "%s failed (%d)\n", qPrintable(Arguments.join(u' ')), r.Exit);
            return false;
        }
        F.Ms.push_back(r.Milliseconds);
        F.MiB.push_back(r.PeakMiB);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int runs = 5;
    QString cli = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("corvina-cli"));
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--cli") && i + 1 < args.size())
            cli = args[++i];
        else
            runs = std::max(1, args[i].toInt());
    }

    QTemporaryDir home;
    const QStringList env = {QStringLiteral("HOME=") + home.path(), QStringLiteral("XDG_CONFIG_HOME=") + home.filePath("config"),
                             QStringLiteral("XDG_DATA_HOME=") + home.filePath("data"), QStringLiteral("LC_ALL=C.UTF-8")};
    const QString small = home.filePath(QStringLiteral("small.qor")), big = home.filePath(QStringLiteral("big.qor"));
    if (RunMeasured(cli, {"defaults", small}, env).Exit != 0) {
        std::fprintf(stderr, "defaults failed\n");
        return 1;
    }
    QByteArray real;
    if (!DecryptConfigText(small, real))
        return 1;
    // The added keys in the configuration section, before the commands' section.
    const qsizetype split = real.indexOf("[COMANDI]");
    QByteArray text = real.left(split);
    int keys = 0;
    const qsizetype room = CONFIG_FILE_MAX_SIZE - CONFIG_FILE_TEXT_OFFSET - (real.size() - split);
    for (;; ++keys) {
        const QByteArray line = QByteArray::number(keys, 16) + "=1\r\n";
        if (text.size() + line.size() > room)
            break;
        text += line;
    }
    text += real.mid(split);
    if (!WriteConfigFile(big, text)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(big));
        return 1;
    }
    const double fileMiB = double(QFileInfo(big).size()) / (1024 * 1024);
    std::printf("%s: %lld bytes, %d keys added; %d runs each (%s)\n", qPrintable(QFileInfo(big).fileName()),
                static_cast<long long>(QFileInfo(big).size()), keys, runs, qPrintable(cli));

    TFigures showSmall, showBig;
    if (!Measure(cli, {"show", small}, env, runs, showSmall) || !Measure(cli, {"show", big}, env, runs, showBig))
        return 1;
    const double excess = Median(showBig.MiB) - Median(showSmall.MiB);
    std::printf("  show small: %.1f ms (%s), %.1f MiB\n", Median(showSmall.Ms), qPrintable(RangeText(showSmall.Ms, "%.1f")),
                Median(showSmall.MiB));
    std::printf("  show big:   %.1f ms (%s) (bound 100 ms: %s), peak %.1f MiB (%s) (bound 30 MiB: %s), "
                "%.1f MiB over the small file = %.1f times the file\n",
                Median(showBig.Ms), qPrintable(RangeText(showBig.Ms, "%.1f")), Median(showBig.Ms) < 100 ? "within" : "OVER",
                Median(showBig.MiB), qPrintable(RangeText(showBig.MiB, "%.1f")), Median(showBig.MiB) < 30 ? "within" : "OVER",
                excess, excess / fileMiB);

    TSimulatedUnit unit;
    if (!unit.Start()) {
        std::fprintf(stderr, "%s\n", qPrintable(unit.Error()));
        return 1;
    }
    TFigures writeSmall, writeBig;
    if (!Measure(cli, {"write", small}, env, runs, writeSmall) || !Measure(cli, {"write", big}, env, runs, writeBig))
        return 1;
    const double extra = Median(writeBig.Ms) - Median(writeSmall.Ms);
    std::printf("  write small: %.1f ms (%s), %.1f MiB\n", Median(writeSmall.Ms), qPrintable(RangeText(writeSmall.Ms, "%.1f")),
                Median(writeSmall.MiB));
    std::printf("  write big:   %.1f ms (%s), %.1f ms more than the small file (bound 100 ms: %s), peak %.1f MiB "
                "(bound 30 MiB: %s)\n",
                Median(writeBig.Ms), qPrintable(RangeText(writeBig.Ms, "%.1f")), extra, extra < 100 ? "within" : "OVER",
                Median(writeBig.MiB), Median(writeBig.MiB) < 30 ? "within" : "OVER");
    return 0;
}
