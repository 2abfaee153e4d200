// Backups at scale, as the installer meets them: a folder of 20 and one of 10,000 young
// backups of the one identification every unit of the model reports (named as earlier
// versions named them, with a blank, so that every version lists them).
//
//   backups   `corvina-cli backups`, a process of its own: time with 10,000 against 20
//             (bound: ratio 2)
//   read      `corvina-cli read` against the simulated unit pacing at 19200 baud, with the
//             unit differing from the backups so that each read writes one: time and peak
//             memory with 10,000 against 20 (bound: ratio 1.1 each), after a first read that
//             takes the backups into the workshop's records (printed, not held to a bound)
//   dialog    the restore dialog as the program opens it (the listing, then the dialog) until
//             its table's first paint is done, with 10,000 backups (bound: 100 ms)
//
// Usage: backups_bench [RUNS] [--cli PATH] (PATH: another build's corvina-cli to compare).

#include "BackupName.h"
#include "ConfigFile.h"
#include "FormRestore.h"
#include "LibraryLoader.h"
#include "MeasuredRun.h"
#include "QorConnection.h"
#include "SerialDataModule.h"
#include "SimulatedUnit.h"
#include "Translator.h"
#include "UnitBackup.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QString kUnit = QStringLiteral("00-24-19-00-00-00");

// A whole configuration (the catalogue's defaults, another cut-off), so that the records
// take the backups in and the unit's own configuration differs from every one of them.
QByteArray ConfigurationOfAnotherCar()
{
    TSerialDataModule dm;
    dm.CloseLink(false);
    dm.QorConnection()->SetDllName(QString());
    dm.ResetAllToDefault();
    QByteArray text = dm.Parameters().Text();
    text.replace("\r\nGIRI CUTOFF=2300\r\n", "\r\nGIRI CUTOFF=4000\r\n");
    return text;
}

// A data folder whose backups folder holds Count backups taken a minute apart over the last
// days, all of one identification and one configuration.
struct TDataFolder
{
    QTemporaryDir Home;
    QString Backups() const { return Home.filePath(QStringLiteral("data/qor srl/Corvina/backups")); }
    QStringList Environment() const
    {
        return {QStringLiteral("HOME=") + Home.path(), QStringLiteral("XDG_CONFIG_HOME=") + Home.filePath("config"),
                QStringLiteral("XDG_DATA_HOME=") + Home.filePath("data"), QStringLiteral("LC_ALL=C.UTF-8")};
    }
    bool Fill(int Count)
    {
        if (!QDir().mkpath(Backups()))
            return false;
        TKeyBlock block;
        block.fill(5);
        const QByteArray file = BuildConfigContainer(block, ConfigurationOfAnotherCar());
        const QDateTime start = QDateTime::currentDateTime().addSecs(-3600);
        for (int k = 0; k < Count; ++k) {
            QString name = BackupFileName(start.addSecs(-60 * k), kUnit).replace(u'_', u' ');
            QFile f(QDir(Backups()).filePath(name));
            if (!f.open(QIODevice::WriteOnly) || f.write(file) != file.size())
                return false;
            Filled.insert(name);
        }
        return true;
    }
    // Takes the backups the runs added away again, so that every run meets the same folder.
    void Reset() const
    {
        for (const QString& n : QDir(Backups()).entryList(QDir::Files))
            if (!Filled.contains(n))
                QFile::remove(QDir(Backups()).filePath(n));
    }
    QSet<QString> Filled;
};

int BenchCli(const QString& Cli, int Runs)
{
    TDataFolder few, many;
    if (!few.Fill(20) || !many.Fill(10000)) {
        std::fprintf(stderr, "cannot make the backup folders\n");
        return 1;
    }
    std::printf("corvina-cli backups (%s), %d runs each\n", qPrintable(Cli), Runs);
    std::vector<double> t20, t10k;
    for (int run = 0; run < Runs; ++run) {
        const TMeasuredRun a = RunMeasured(Cli, {"backups"}, few.Environment());
        const TMeasuredRun b = RunMeasured(Cli, {"backups"}, many.Environment());
        if (a.Exit != 0 || b.Exit != 0) {
            std::fprintf(stderr, "backups failed (%d, %d)\n", a.Exit, b.Exit);
            return 1;
        }
        t20.push_back(a.Milliseconds);
        t10k.push_back(b.Milliseconds);
    }
    const double ratio = Median(t10k) / Median(t20);
    std::printf("  20 backups: median %.1f ms (%s); 10,000: median %.1f ms (%s); ratio %.2f (bound 2: %s)\n\n",
                Median(t20), qPrintable(RangeText(t20, "%.1f")), Median(t10k), qPrintable(RangeText(t10k, "%.1f")), ratio,
                ratio <= 2 ? "within" : "OVER");

    TSimulatedUnit unit;
    if (!unit.Start({"--baud", "19200"})) {
        std::fprintf(stderr, "%s\n", qPrintable(unit.Error()));
        return 1;
    }
    std::printf("corvina-cli read against corvina-unit-sim at 19200 baud, %d runs each\n", Runs);
    std::vector<double> r20, r10k, m20, m10k;
    QTemporaryDir out;
    // The first connect takes the backups into the workshop's records, once for all: not timed.
    for (const TDataFolder* folder : {&few, &many}) {
        folder->Reset();
        const TMeasuredRun first = RunMeasured(Cli, {"read", out.filePath("first.qor")}, folder->Environment());
        std::printf("  first read (the records take the backups in): %.0f ms\n", first.Milliseconds);
    }
    for (int run = 0; run < Runs; ++run) {
        few.Reset();
        many.Reset();
        const TMeasuredRun a = RunMeasured(Cli, {"read", out.filePath("a.qor")}, few.Environment());
        const TMeasuredRun b = RunMeasured(Cli, {"read", out.filePath("b.qor")}, many.Environment());
        if (a.Exit != 0 || b.Exit != 0) {
            std::fprintf(stderr, "read failed (%d, %d)\n", a.Exit, b.Exit);
            return 1;
        }
        r20.push_back(a.Milliseconds);
        r10k.push_back(b.Milliseconds);
        m20.push_back(a.PeakMiB);
        m10k.push_back(b.PeakMiB);
    }
    const double timeRatio = Median(r10k) / Median(r20);
    const double memoryRatio = Median(m10k) / Median(m20);
    std::printf("  time:   20 backups median %.0f ms (%s), 10,000 median %.0f ms (%s): ratio %.3f (bound 1.1: %s)\n",
                Median(r20), qPrintable(RangeText(r20, "%.0f")), Median(r10k), qPrintable(RangeText(r10k, "%.0f")), timeRatio,
                timeRatio <= 1.1 ? "within" : "OVER");
    std::printf("  memory: 20 backups median %.1f MiB, 10,000 median %.1f MiB: ratio %.3f (bound 1.1: %s)\n\n",
                Median(m20), Median(m10k), memoryRatio, memoryRatio <= 1.1 ? "within" : "OVER");
    return 0;
}

// From the listing to the end of the table's first paint.
double OpenDialog(TUnitBackup& Backup, TTranslator& Translator)
{
    QElapsedTimer clock;
    clock.start();
    TFormRestore dialog(Backup.List(), &Translator);
    auto* table = dialog.findChild<QAbstractItemView*>(QStringLiteral("TableBackups"));
    struct TPaintWatch : QObject
    {
        bool Painted = false;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                Painted = true;
            return false;
        }
    } watch;
    table->viewport()->installEventFilter(&watch);
    dialog.show();
    // The paint is over once the event that carried it has returned.
    while (!watch.Painted)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double ms = clock.nsecsElapsed() / 1e6;
    table->viewport()->removeEventFilter(&watch);
    return ms;
}

int BenchDialog(int Runs)
{
    TDataFolder many;
    if (!many.Fill(10000))
        return 1;
    TUnitBackup backup;
    backup.SetFolder(many.Backups());
    TTranslator translator;
    translator.SetDllName(ProgramFolder() + QStringLiteral("/Dizionario\\QorLanguages.dll"));
    translator.LoadLanguageLibrary();
    translator.SetLinguaCorrente(1);
    std::vector<double> ms;
    OpenDialog(backup, translator); // the first opening loads fonts and styles
    for (int run = 0; run < Runs; ++run)
        ms.push_back(OpenDialog(backup, translator));
    std::printf("Restore dialog with 10,000 backups, listing to first paint, %d runs: median %.1f ms (%s) "
                "(bound 100 ms: %s)\n",
                Runs, Median(ms), qPrintable(RangeText(ms, "%.1f")), Median(ms) < 100 ? "within" : "OVER");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int runs = 5;
    QString cli = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("corvina-cli"));
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--cli") && i + 1 < args.size())
            cli = args[++i];
        else
            runs = std::max(1, args[i].toInt());
    }
    if (int r = BenchCli(cli, runs))
        return r;
    return BenchDialog(runs);
}
