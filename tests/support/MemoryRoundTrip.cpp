#include "MemoryRoundTrip.h"

#include "QorConnection.h"
#include "SerialDataModule.h"
#include "SimulatedUnit.h"
#include "UnitBackup.h"
#include "UnitBytes.h"

#include <QDir>
#include <QMap>

#include <random>

namespace {

constexpr int kMaxFaults = 10;

// What the unit holds at the given addresses.
QMap<int, int> UnitImage(TSimulatedUnit& Unit, const QList<int>& Addresses)
{
    QMap<int, int> image;
    for (int a : Addresses)
        image.insert(a, Unit.Peek(a));
    return image;
}

QString Differences(const QMap<int, int>& Expected, const QMap<int, int>& Got)
{
    QStringList lines;
    for (auto it = Expected.begin(); it != Expected.end(); ++it)
        if (Got.value(it.key()) != it.value())
            lines << QStringLiteral("%1: %2 not %3").arg(it.key()).arg(Got.value(it.key())).arg(it.value());
    return lines.join(QStringLiteral(", "));
}

// The bytes a load of the file's text gives a reset unit holding Factory, from Memory: what
// the text cannot tell apart comes back in the one form it has.
QMap<int, int> FileImage(const QMap<int, int>& Memory, const QMap<int, int>& Factory,
                         const QMap<int, QList<const TParameter*>>& Parameters)
{
    QMap<int, int> image = Memory;
    for (auto it = Parameters.begin(); it != Parameters.end(); ++it) {
        // Bits no parameter describes keep what the unit had.
        int described = 0;
        for (const TParameter* p : *it)
            described |= p->Mask;
        image[it.key()] = (Memory.value(it.key()) & described) | (Factory.value(it.key()) & ~described & 0xFF);
    }
    // The two step counts of the power band share one key: the later one (211) is in the file.
    image[214] = Memory.value(211);
    // Sign and magnitude: "-0" is written as 0.
    for (int a : {182, 183, 219})
        if (image.value(a) == 128)
            image[a] = 0;
    return image;
}

} // namespace

TRoundTripFigures RandomMemoryRoundTrips(TSerialDataModule& DataModule, TSimulatedUnit& Unit, int Count,
                                         unsigned Seed, const QString& Folder)
{
    TRoundTripFigures figures;
    const TParameterSet layout = DataModule.Parameters();
    const QMap<int, QList<const TParameter*>> parameters = ByteParameters(layout);
    const QList<int> addresses = parameters.keys();
    const auto fault = [&figures](const QString& Text) {
        if (figures.Faults.size() < kMaxFaults)
            figures.Faults << Text;
    };
    DataModule.CloseLink(false);
    Unit.Command(QStringLiteral("reset"));
    const QMap<int, int> factory = UnitImage(Unit, addresses);

    std::mt19937 generator(Seed);
    for (int k = 0; k < Count; ++k) {
        ++figures.Memories;
        QMap<int, int> memory;
        for (int a : addresses) {
            memory.insert(a, int(generator() % 256));
            Unit.Poke(a, memory.value(a));
        }
        DataModule.CloseLink(false);
        if (DataModule.ConnectUnit(4, 0) != 0 || !DataModule.QorConnection()->IsUnitConnected()
            || !DataModule.UnreadItems().isEmpty()) {
            fault(QStringLiteral("memory %1: the connect failed").arg(k));
            continue;
        }
        const QString backup = DataModule.UnitBackup()->LastFile();
        if (!DataModule.UnitBackup()->Status().isEmpty()) {
            fault(QStringLiteral("memory %1: no backup: %2").arg(k).arg(DataModule.UnitBackup()->Status()));
            continue;
        }
        const QString file = QDir(Folder).filePath(QStringLiteral("memory-%1.qor").arg(k));
        // A byte outside a table has no text: such a memory makes no file.
        const bool saved = DataModule.UnconvertibleItems().isEmpty() && DataModule.SaveConfiguration(file);

        Unit.Command(QStringLiteral("reset"));
        const bool restored = DataModule.LoadConfiguration(backup);
        const QMap<int, int> afterRestore = UnitImage(Unit, addresses);
        if (restored && afterRestore == memory)
            ++figures.BackupsExact;
        else
            fault(QStringLiteral("memory %1, backup: %2").arg(k).arg(Differences(memory, afterRestore)));

        if (!saved)
            continue;
        ++figures.FilesSaved;
        Unit.Command(QStringLiteral("reset"));
        const bool loaded = DataModule.LoadConfiguration(file);
        const QMap<int, int> expected = FileImage(memory, factory, parameters);
        const QMap<int, int> afterLoad = UnitImage(Unit, addresses);
        if (loaded && afterLoad == expected)
            ++figures.FilesExact;
        else
            fault(QStringLiteral("memory %1, file%2: %3").arg(k).arg(loaded ? "" : " (load failed)").arg(Differences(expected, afterLoad)));
        QFile::remove(file);
    }
    DataModule.CloseLink(false);
    return figures;
}
