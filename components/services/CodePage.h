#pragma once
// Windows code pages on top of iconv: whether one can be used, and conversion of UTF-16 text
// into it.

#include <QByteArray>
#include <QString>

// The iconv name of a code page (1252 -> "CP1252", 65001 -> "UTF-8", 28591 -> "ISO-8859-1");
// empty for numbers that name no code page.
QByteArray IconvCodePageName(int CodePage);

// True when text can be converted into the code page on this machine.
bool IsValidCodePage(int CodePage);

// Text converted into the code page, at most MaxBytes bytes and never a partial character;
// a character the code page lacks becomes "?". Empty when the code page is not valid.
QByteArray WideCharToMultiByte(int CodePage, const QString& Text, int MaxBytes);
