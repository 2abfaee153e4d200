#pragma once
// The unit's configuration bytes as a backup carries them besides the parameters' values, so
// that a restore gives the unit back exactly what it held: values the file's text rounds, two
// parameters sharing one key or one byte, and bits no parameter describes all come back.
//
//   [MEMORIA CENTRALINA]
//   162=32          address=byte, decimal, one line for every address of a parameter
//
// Readers that do not know the section pass over it.

#include "ParameterSet.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class TCustomIniFile;

constexpr char UNIT_BYTES_SECTION[] = "MEMORIA CENTRALINA";

// The parameters of Set the unit holds by address, by address (commands left out: the erase
// order is never written from a file).
QMap<int, QList<const TParameter*>> ByteParameters(const TParameterSet& Set);

// The byte at each address as the parameters hold it after reading the unit: each
// parameter's own bits over the whole byte the read gave.
QMap<int, int> UnitBytes(const TParameterSet& Set);

// The section's text for Set, in the profile routines' form.
QByteArray UnitBytesText(const TParameterSet& Set);

// The bytes of Ini's section for every address of Layout. False when the file has no such
// section; true otherwise, with Bad naming the addresses missing or not holding a byte.
bool ReadUnitBytes(TCustomIniFile& Ini, const TParameterSet& Layout, QMap<int, int>& Bytes, QStringList& Bad);
