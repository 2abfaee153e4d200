#pragma once
// What a load would change: the parameters whose values differ between two configurations,
// one row each, in catalogue order. A file's values are those a load would give the items
// (the same INI reading and rules), taken in a data module of its own that has no link, so
// that nothing reaches the unit.

#include <QList>
#include <QString>

class TSerialDataModule;

struct TDiffRow
{
    QString Name;    // catalogue name
    QString Caption; // caption in the installer's language, else the catalogue name
    QString First;   // user value text in the first configuration (the unit's, for a unit)
    QString Second;  // user value text in the second one (the file's)
    QString Unit;    // unit of measure, may be empty
};

struct TConfigurationDiff
{
    bool Ok = false; // false: a file could not be read whole; Error tells which and why
    QString Error;
    QList<TDiffRow> Rows;
};

// The items' current values of First against Second's; captions from First's translator.
TConfigurationDiff CompareConfigurations(TSerialDataModule& First, TSerialDataModule& Second);

// The connected unit's values (Unit's items) against the file's.
TConfigurationDiff CompareWithFile(TSerialDataModule& Unit, const QString& File);

// Two files, offline; captions and messages in Texts' language.
TConfigurationDiff CompareFiles(TSerialDataModule& Texts, const QString& First, const QString& Second);
