#pragma once
// The INI text of a configuration file as the profile routines write it into an empty file:
// sections in the order of their first key, "key=value" lines, CR LF, 8-bit text.

#include <QByteArray>
class TCustomIniFile;

QByteArray ProfileText(TCustomIniFile& Ini);
