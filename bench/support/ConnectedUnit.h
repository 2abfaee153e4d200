#pragma once
// The windows' benchmarks' set-up: the simulated unit started with the given arguments, a data
// module speaking English from the language library, and its connect; failures are printed.

#include <QStringList>

class TSerialDataModule;
class TSimulatedUnit;

bool StartUnit(TSimulatedUnit& Unit, const QStringList& Arguments);
void UseEnglishTexts(TSerialDataModule& DataModule);
// Connects on port 4, where the simulated unit is.
bool ConnectToUnit(TSerialDataModule& DataModule);
