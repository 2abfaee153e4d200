#pragma once
// Random unit memories through the program and back, against the simulated unit: each memory
// is put into the unit, read by a connect (which makes its backup) and saved to a file; the
// backup and then the file are loaded into the reset unit, and the unit's bytes compared with
// the memory. Shared by the integration tests and the benchmark.

#include <QString>
#include <QStringList>

class TSerialDataModule;
class TSimulatedUnit;

struct TRoundTripFigures
{
    int Memories = 0;
    int BackupsExact = 0; // restored backups that gave back every byte
    int FilesSaved = 0;   // memories whose every value a file's text can hold
    int FilesExact = 0;   // of those, loads that gave back every byte the text describes
    QStringList Faults;   // the first few differences, to look into
};

// Count memories from a generator seeded with Seed; files go into Folder. The data module's
// link goes to port 4 (the simulated unit).
TRoundTripFigures RandomMemoryRoundTrips(TSerialDataModule& DataModule, TSimulatedUnit& Unit, int Count,
                                         unsigned Seed, const QString& Folder);
