/*
 * Brings a benchmark to a connected unit in separate steps; the two that can fail, starting and
 * connecting, print a line to stderr and return false.
 */
#include "ConnectedUnit.h"

#include "LibraryLoader.h"
#include "SerialDataModule.h"
#include "SimulatedUnit.h"
#include "Translator.h"

#include <cstdio>

bool StartUnit(TSimulatedUnit& Unit, const QStringList& Arguments)
{
    if (Unit.Start(Arguments))
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(Unit.Error()));
    return false;
}

void UseEnglishTexts(TSerialDataModule& DataModule)
{
    TTranslator* t = DataModule.Translator();
    t->SetDllName(ProgramFolder() + QStringLiteral("/Dizionario\\QorLanguages.dll"));
    t->LoadLanguageLibrary();
    t->SetLinguaCorrente(1);
}

bool ConnectToUnit(TSerialDataModule& DataModule)
{
    // ConnectUnit must return 0 first; the link is asked about only then, and both must hold.
    if (DataModule.ConnectUnit(4, 0) == 0 && DataModule.LinkConnected())
        return true;
    std::fprintf(stderr, "cannot connect to the simulated unit\n");
    return false;
}
