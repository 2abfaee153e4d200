#pragma once
// What a load would change: the settings whose bits differ between what the unit holds (or a
// first configuration would leave there) and what a load of a configuration would leave
// there, byte by byte over the bytes the load writes, one row per setting in catalogue order.
// The order to erase and the second readings of a setting's byte are not settings: they are
// never compared. Nothing reaches the unit.

#include "ParameterSet.h"

#include <QList>
#include <QString>

class TSerialDataModule;

struct TDiffRow
{
    QString Name;    // catalogue name
    QString Caption; // caption in the installer's language, else the catalogue name
    QString First;   // user value text in the first configuration (the unit's, for a unit)
    QString Second;  // user value text in the second one (the file's, as the unit would hold it)
    QString Unit;    // unit of measure, may be empty
};

struct TConfigurationDiff
{
    bool Ok = false; // false: a file could not be read whole; Error tells which and why
    QString Error;
    QList<TDiffRow> Rows;
};

// First against Second; captions from Catalogue's translator, user values converted with
// Catalogue's items (each set with its own ignition and TPS types).
TConfigurationDiff CompareParameterSets(TSerialDataModule& Catalogue, const TParameterSet& First,
                                        const TParameterSet& Second);

// The items' current values of First against Second's; captions from First's translator.
TConfigurationDiff CompareConfigurations(TSerialDataModule& First, TSerialDataModule& Second);

// What the unit holds, as the program last read or wrote it (Unit's items), against File.
TConfigurationDiff CompareWithFile(TSerialDataModule& Unit, const QString& File);

// Two files, offline; captions and messages in Texts' language.
TConfigurationDiff CompareFiles(TSerialDataModule& Texts, const QString& First, const QString& Second);

// What a load of File would write, as a parameter set on Catalogue's current values: false,
// with Error the message a load would show (caption, text and details), when the file
// cannot be read or a value is refused.
bool ReadFileParameters(TSerialDataModule& Catalogue, const QString& File, TParameterSet& Set, QString& Error);
