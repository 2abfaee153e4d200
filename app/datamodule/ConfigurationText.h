#pragma once
// The INI text of a configuration file as the profile routines write it into an empty file:
// sections in the order of their first key, "key=value" lines, CR LF, 8-bit text.

#include <QByteArray>
#include <QList>
#include <QStringList>

class QObject;
class TCustomIniFile;

QByteArray ProfileText(TCustomIniFile& Ini);

// The text of every parameter among Components (live values are never written), in their
// order; the names of the parameters that could not be written go to Failed.
QByteArray ConfigurationText(const QList<QObject*>& Components, QStringList* Failed = nullptr);
