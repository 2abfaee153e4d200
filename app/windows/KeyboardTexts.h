#pragma once
// The dialogs' button texts with their mnemonics (Alt and the underlined letter): their
// indexes in the language library and their English form for libraries that do not hold them.

#include <QString>

class TTranslator;

enum TKeyboardText {
    ktLoadIntoUnit = 332, // "&Load into the ECU"
    ktRestore = 333,      // "&Restore"
};

QString KeyboardText(TTranslator* Translator, TKeyboardText Index);
// A text as a person reads it: without the mnemonic's ampersand ("&&" stays one "&").
QString WithoutMnemonic(const QString& Text);
