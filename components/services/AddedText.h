#pragma once
// Texts added to the language library after the first 145 of each language. A library that
// predates them holds fewer texts per language, and an index past its count would land in the
// next language's texts: such a text then comes from the program itself, in English.

#include <QString>

class TTranslator;

QString AddedText(TTranslator* Translator, int Index, const QString& English);
// The same with the English text of the language files.
QString AddedText(TTranslator* Translator, int Index);
