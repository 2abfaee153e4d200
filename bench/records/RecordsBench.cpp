// The records' speed on SQLite: 100,000 events (each with a real configuration container) on
// 10,000 vehicles. Measures a search by plate prefix and opening a vehicle (its record and its
// events), each against 50 ms, and what a connect's event costs (its configuration built from
// the data module, the vehicle proposed, the event stored) against 20 ms.
//   records_bench [VEHICLES [EVENTS]]

#include "QorConnection.h"
#include "RecordedConfiguration.h"
#include "RecordStore.h"
#include "SerialDataModule.h"
#include "WorkshopRecords.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Fills a temporary store once, then times three kinds of work on it and prints the spread of each
// against its bound. The plate generator is deterministic, so the searches can rebuild plates that
// the fill stored without keeping a list of them. The two read phases use the run number to choose
// a vehicle. The recording phase comes last because it writes, and the read phases should see the
// store as it was filled.
QString Plate(int N)
{
    // Italian style: two letters, three digits, two letters.
    const char a = char('A' + N % 26), b = char('A' + (N / 26) % 26);
    // The four letters keep plates distinct for N below 456,976. N = 37 gives L, B, 037, A, A, so
    // "LB 037 AA"; its first three characters are two letters and a space.
    return QStringLiteral("%1%2 %3 %4%5")
        .arg(QLatin1Char(a))
        .arg(QLatin1Char(b))
        .arg(N % 1000, 3, 10, QLatin1Char('0'))
        .arg(QLatin1Char(char('A' + (N / 676) % 26)))
        .arg(QLatin1Char(char('A' + (N / 17576) % 26)));
}

struct TFigures
{
    double Median = 0;
    double P95 = 0;
    double Worst = 0;
};

// Picks its figures by index from the sorted times, so Runs must be at least 1. With 200 runs the
// median is index 100, the 95th percentile index 190 and the worst index 199.
TFigures Measure(int Runs, const std::function<void(int)>& Work)
{
    QList<double> ms;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer t;
        t.start();
        Work(i);
        ms << t.nsecsElapsed() / 1e6;
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.last()};
}

// The ratio uses the median alone: 10 ms against a bound of 50 prints 0.200, however slow the
// worst run was.
void Report(const char* What, const TFigures& F, double Bound)
{
    std::printf("%s: median %.3f ms, 95th percentile %.3f ms, worst %.3f ms (target < %.0f ms, ratio %.3f)\n", What,
                F.Median, F.P95, F.Worst, Bound, F.Median / Bound);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // At least 1, because the modulo and the random choice below need a vehicle.
    const int vehicles = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int events = argc > 2 ? std::max(1, atoi(argv[2])) : 100000;
    QTemporaryDir dir;
    TSerialDataModule dm;
    dm.QorConnection()->SetDllName(QString());
    dm.QorConnection()->SetAutoLoadLibrary(false);
    dm.ResetAllToDefault();
    TRecordEvent model;
    if (!MakeRecordEvent(dm, TEventKind::Connect, QString(), model)) {
        std::fprintf(stderr, "records_bench: the configuration cannot be recorded\n");
        return 1;
    }

    TWorkshopRecords records;
    TRecordsSettings settings;
    settings.File = dir.filePath(QStringLiteral("records.sqlite"));
    if (!records.Open(settings)) {
        std::fprintf(stderr, "records_bench: %s\n", records.Error().toLocal8Bit().constData());
        return 1;
    }
    TRecordStore& store = *records.Store();
    QElapsedTimer fill;
    fill.start();
    {
        // Filling only: no wait for the disk after each event.
        QSqlQuery(store.Database()).exec(QStringLiteral("PRAGMA synchronous=OFF"));
        QList<qint64> ids;
        for (int v = 0; v < vehicles; ++v) {
            TVehicle vehicle;
            vehicle.Plate = Plate(v);
            vehicle.Make = v % 3 ? QStringLiteral("Fiat") : QStringLiteral("Opel");
            vehicle.Model = v % 2 ? QStringLiteral("Punto") : QStringLiteral("Corsa");
            vehicle.Customer = QStringLiteral("Customer %1").arg(v);
            store.SaveVehicle(vehicle);
            ids << vehicle.Id;
        }
        const QDateTime start = QDateTime::currentDateTimeUtc().addYears(-3);
        for (int e = 0; e < events; ++e) {
            TRecordEvent event = model;
            // At 900 s apart, 100,000 events span about 1,042 days and end shortly before now. The
            // qint64 keeps the product from overflowing int beyond some 2.38 million events.
            event.Time = start.addSecs(qint64(e) * 900);
            event.VehicleId = ids[QRandomGenerator::global()->bounded(int(ids.size()))];
            event.Raw[e % event.Raw.size()] = char(e);
            store.AddEvent(event);
        }
        // The setting belongs to the connection, so it is put back here before anything is timed.
        QSqlQuery(store.Database()).exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        QSqlQuery(store.Database()).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    std::printf("records: %d vehicles, %lld events, filled in %.1f s\n", vehicles, store.EventCount(),
                fill.elapsed() / 1000.0);

    int found = 0;
    Report("search by plate prefix (3 characters)", Measure(200, [&](int i) {
               TRecordQuery q;
               // 37 shares no factor with 676, so at the default size the 200 runs ask for
               // different prefixes, each matching about 10,000 / 676 = 15 plates.
               q.Plate = Plate(i * 37 % vehicles).left(3);
               found += int(store.FindVehicles(q).size());
           }),
           50);
    std::printf("  vehicles found per search: %.1f\n", found / 200.0);
    int opened = 0;
    Report("opening a vehicle (record and events)", Measure(200, [&](int i) {
               TVehicle v;
               // Counts on the new database numbering its vehicles from 1: run 3 opens vehicle
               // 160.
               store.Vehicle(1 + (i * 53) % vehicles, v);
               opened += int(store.VehicleEvents(v.Id).size());
           }),
           50);
    std::printf("  events per vehicle opened: %.1f\n", opened / 200.0);
    Report("recording a connect's event (configuration, proposal, event)", Measure(200, [&](int) {
               TRecordEvent e;
               MakeRecordEvent(dm, TEventKind::Connect, QString(), e);
               store.VehicleWithConfiguration(e.Raw);
               records.Record(e);
           }),
           20);
    return 0;
}
