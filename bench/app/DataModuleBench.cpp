// ConnectUnit against the simulated unit pacing at 19200 baud: the time of the call against
// the wire time of its exchanges at that rate plus the waits of the rules (bound: ratio 1.2).
// The read-back that ends a load into the unit at 19200 baud: what it adds to the load (its own
// time, from the load's last step to the end) against the wire time of the load's exchanges
// before it (bound: ratio 1.5); and the whole load with its read-back, the call's time against
// the wire time of all its exchanges (no bound of its own: it shows what the waits add).
// Save and load of a configuration file without the unit (bound: 20 ms each).

#include "LibraryLoader.h"
#include "LinkStatistics.h"
#include "QorConnection.h"
#include "SerialDataModule.h"
#include "SimulatedUnit.h"
#include "WaitView.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLibrary>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <functional>
#include <memory>
#include <cstdio>
#include <vector>

namespace {

constexpr int BAUD = 19200;
constexpr int BITS_PER_BYTE = 10; // 8N1

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Starts the simulated unit pacing at BAUD; says why on standard error when it does not start.
bool StartPacedUnit(TSimulatedUnit& Unit)
{
    if (!Unit.Start({"--baud", QString::number(BAUD)})) {
        std::fprintf(stderr, "%s\n", qPrintable(Unit.Error()));
        return false;
    }
    return true;
}

// The communication library's link statistics, loaded into Stats; null when it has none.
TGetLinkStatistics LinkStatistics(QLibrary& Stats)
{
    Stats.setFileName(QDir(ProgramFolder()).filePath(PlatformLibraryFileName("SerQorDL.dll")));
    return reinterpret_cast<TGetLinkStatistics>(Stats.resolve("_GetLinkStatistics"));
}

int BenchConnect(int Runs)
{
    TSimulatedUnit unit;
    if (!StartPacedUnit(unit))
        return 1;
    QLibrary stats;
    const TGetLinkStatistics getStatistics = LinkStatistics(stats);
    if (!getStatistics) {
        std::fprintf(stderr, "the library has no link statistics\n");
        return 1;
    }

    std::printf("ConnectUnit against corvina-unit-sim pacing at %d baud\n", BAUD);
    std::printf("%4s %10s %10s %10s %10s %10s %7s\n", "run", "bytes", "wire ms", "waits ms", "bound ms",
                "call ms", "ratio");
    std::vector<double> ratios;
    for (int run = 0; run < Runs; ++run) {
        TSerialDataModule dm;
        int waited = 0;
        dm.SetWaitFunction([&waited](int ms) {
            waited += ms;
            QThread::msleep(static_cast<unsigned long>(ms));
        });
        QElapsedTimer clock;
        clock.start();
        const int result = dm.ConnectUnit(4, 0);
        const double callMs = clock.nsecsElapsed() / 1e6;
        TLinkStatistics s{};
        if (result != 0 || !dm.QorConnection()->Link() || !getStatistics(dm.QorConnection()->Link(), &s)) {
            std::fprintf(stderr, "connect failed (%d)\n", result);
            return 1;
        }
        const double bytes = double(s.BytesSent + s.BytesReceived);
        const double wireMs = bytes * BITS_PER_BYTE * 1000.0 / BAUD;
        const double boundMs = wireMs + waited;
        const double ratio = callMs / boundMs;
        ratios.push_back(ratio);
        std::printf("%4d %10.0f %10.1f %10d %10.1f %10.1f %7.3f\n", run + 1, bytes, wireMs, waited, boundMs,
                    callMs, ratio);
        dm.CloseLink(false);
    }
    std::printf("ConnectUnit: median ratio %.3f (bound 1.2: %s)\n\n", Median(ratios),
                Median(ratios) <= 1.2 ? "within" : "OVER");
    return 0;
}

// Notes the moment the load turns to its read-back (the wait dialog's last text).
class TStepClock : public TWaitHost, public TWaitView
{
public:
    std::function<void()> OnText;
    std::unique_ptr<TWaitView> CreateWaitDialog(const QString&) override { return std::make_unique<TView>(*this); }
    void SetBusyCursor(bool) override {}
    void SetCaption(const QString&) override {}
    void SetText(const QString&) override { if (OnText) OnText(); }
    void SetProgress(int, bool) override {}
    void ShowNow() override {}
    bool IsShown() const override { return true; }
    int Progress() const override { return 0; }

private:
    // Each dialog passes its texts to the clock.
    struct TView : TWaitView
    {
        explicit TView(TStepClock& c) : Clock(c) {}
        void SetCaption(const QString&) override {}
        void SetText(const QString& t) override { Clock.SetText(t); }
        void SetProgress(int, bool) override {}
        void ShowNow() override {}
        bool IsShown() const override { return true; }
        int Progress() const override { return 0; }
        TStepClock& Clock;
    };
};

int BenchReadBack(int Runs)
{
    TSimulatedUnit unit;
    if (!StartPacedUnit(unit))
        return 1;
    QLibrary stats;
    const TGetLinkStatistics getStatistics = LinkStatistics(stats);
    QTemporaryDir dir;
    const QString path = dir.filePath("unit.qor");

    std::printf("LoadConfiguration into the unit at %d baud: the read-back against the load's wire time\n", BAUD);
    std::printf("%4s %12s %14s %14s %14s %7s %10s %7s\n", "run", "load bytes", "load wire ms", "check wire ms",
                "check ms", "ratio", "call ms", "whole");
    std::vector<double> ratios, wholeRatios;
    for (int run = 0; run < Runs; ++run) {
        TSerialDataModule dm;
        TStepClock clock;
        dm.SetWaitFunction([](int) {}); // the rules' pauses are not wire time
        if (dm.ConnectUnit(4, 0) != 0 || !getStatistics || !dm.SaveConfiguration(path)) {
            std::fprintf(stderr, "connect or save failed\n");
            return 1;
        }
        ISerialLink* link = dm.QorConnection()->Link();
        TLinkStatistics start{}, step{}, end{};
        QElapsedTimer timer;
        int texts = 0;
        clock.OnText = [&] {
            // The second text of the load's dialog is its last step.
            if (++texts == 2) {
                getStatistics(link, &step);
                timer.start();
            }
        };
        dm.SetWaitHost(&clock);
        getStatistics(link, &start);
        QElapsedTimer call;
        call.start();
        const bool loaded = dm.LoadConfiguration(path);
        const double checkMs = timer.isValid() ? timer.nsecsElapsed() / 1e6 : 0;
        const double callMs = call.nsecsElapsed() / 1e6;
        getStatistics(link, &end);
        if (!loaded || texts < 2) {
            std::fprintf(stderr, "the load failed\n");
            return 1;
        }
        const auto wire = [](const TLinkStatistics& a, const TLinkStatistics& b) {
            return double(b.BytesSent + b.BytesReceived - a.BytesSent - a.BytesReceived) * BITS_PER_BYTE * 1000.0
                / BAUD;
        };
        const double loadWire = wire(start, step);
        const double ratio = checkMs / loadWire;
        ratios.push_back(ratio);
        const double whole = callMs / wire(start, end);
        wholeRatios.push_back(whole);
        std::printf("%4d %12.0f %14.1f %14.1f %14.1f %7.3f %10.1f %7.3f\n", run + 1,
                    double(step.BytesSent + step.BytesReceived - start.BytesSent - start.BytesReceived), loadWire,
                    wire(step, end), checkMs, ratio, callMs, whole);
        dm.CloseLink(false);
    }
    std::printf("Read-back alone (what it adds to the load): median ratio to the load's own wire time %.3f "
                "(bound 1.5: %s)\n",
                Median(ratios), Median(ratios) < 1.5 ? "within" : "OVER");
    std::printf("Load with its read-back: median ratio of the call to all its wire time %.3f (no bound of its own)\n\n",
                Median(wholeRatios));
    return 0;
}

int BenchFiles(int Runs)
{
    QTemporaryDir dir;
    TSerialDataModule dm;
    dm.CloseLink(false);
    dm.QorConnection()->SetDllName(QString()); // no unit: the file side alone
    dm.ResetAllToDefault();
    const QString path = dir.filePath("bench.qor");
    std::vector<double> save, load;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        const bool saved = dm.SaveConfiguration(path);
        save.push_back(clock.nsecsElapsed() / 1e6);
        clock.restart();
        const bool loaded = dm.LoadConfiguration(path);
        load.push_back(clock.nsecsElapsed() / 1e6);
        if (!saved || !loaded) {
            std::fprintf(stderr, "save or load failed\n");
            return 1;
        }
    }
    const auto max = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
    std::printf("Configuration file, %d runs (bound 20 ms each)\n", Runs);
    std::printf("  SaveConfiguration: median %.2f ms, max %.2f ms, ratio to bound %.3f\n", Median(save), max(save),
                Median(save) / 20.0);
    std::printf("  LoadConfiguration: median %.2f ms, max %.2f ms, ratio to bound %.3f\n", Median(load), max(load),
                Median(load) / 20.0);
    return 0;
}

// The largest texts a file may hold (1 MiB): many sections, or one section of many keys, after
// the real keys. Loading stays linear in the size: the time per KiB is about the same at a
// quarter and at the whole size.
int BenchLargeTexts()
{
    TSerialDataModule dm;
    dm.CloseLink(false);
    dm.QorConnection()->SetDllName(QString());
    dm.ResetAllToDefault();
    const QByteArray real = dm.ConfigurationText();
    std::printf("Largest configuration texts (loaded offline)\n");
    for (const char* shape : {"sections", "keys"}) {
        for (const qsizetype size : {qsizetype(256 * 1024), qsizetype(1024 * 1024 - 200)}) {
            QByteArray text = real;
            for (int i = 0; text.size() < size; ++i)
                text += shape[0] == 's' ? "[S" + QByteArray::number(i) + "]\r\nk=1\r\n"
                                        : "K" + QByteArray::number(i) + "=1\r\n";
            if (shape[0] == 'k')
                text = real.left(real.indexOf("[COMANDI]")) + text.mid(real.size()) + real.mid(real.indexOf("[COMANDI]"));
            QElapsedTimer clock;
            clock.start();
            const bool loaded = dm.LoadConfigurationText(text, QStringLiteral("large"));
            const double ms = clock.nsecsElapsed() / 1e6;
            if (!loaded) {
                std::fprintf(stderr, "large text refused\n");
                return 1;
            }
            std::printf("  %-8s %7lld bytes: %8.2f ms, %.4f ms per KiB\n", shape, static_cast<long long>(text.size()),
                        ms, ms / (double(text.size()) / 1024.0));
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    if (int r = BenchConnect(runs))
        return r;
    if (int r = BenchReadBack(runs))
        return r;
    if (int r = BenchFiles(20))
        return r;
    return BenchLargeTexts();
}
