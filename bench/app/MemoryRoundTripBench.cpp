// A thousand random unit memories (or the count given) through the program and back, against
// the simulated unit at full speed: how many connect backups, restored into the reset unit,
// gave back every byte, and how many saved files loaded back into the bytes their text
// describes; the first differences are printed.

#include "MemoryRoundTrip.h"
#include "QorConnection.h"
#include "SerialDataModule.h"
#include "SimulatedUnit.h"
#include "UnitBackup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    QTemporaryDir dir;
    TSimulatedUnit unit;
    if (!dir.isValid() || !unit.Start()) {
        std::fprintf(stderr, "%s\n", qPrintable(unit.Error()));
        return 1;
    }
    TSerialDataModule dm;
    if (!dm.IsValid()) {
        std::fprintf(stderr, "%s\n", qPrintable(dm.Error()));
        return 1;
    }
    dm.SetWaitFunction([](int) {});
    dm.UnitBackup()->SetFolder(dir.filePath(QStringLiteral("backups")));
    QElapsedTimer clock;
    clock.start();
    const TRoundTripFigures f = RandomMemoryRoundTrips(dm, unit, count, 1u, dir.path());
    std::printf("random unit memories: %d in %.1f s\n", f.Memories, clock.elapsed() / 1000.0);
    std::printf("backups restored byte for byte: %d of %d\n", f.BackupsExact, f.Memories);
    std::printf("files saved (every byte inside the tables): %d; loaded back as saved: %d of %d\n", f.FilesSaved,
                f.FilesExact, f.FilesSaved);
    for (const QString& fault : f.Faults)
        std::printf("  %s\n", qPrintable(fault));
    return 0;
}
