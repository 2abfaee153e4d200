#pragma once
// The texts of corvina-cli's own messages: their indexes in the language library and their
// English form for libraries that do not hold them.

#include <QString>

class TTranslator;

enum TCliText {
    clNotFound = 320,      // "%s: not found"
    clStandardInput = 321, // "(standard input)"
};

QString CliText(TTranslator* Translator, TCliText Index);
