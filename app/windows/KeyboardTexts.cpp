/*
 * Supplies button texts with their mnemonics and turns such a text back into plain wording.
 */
#include "KeyboardTexts.h"

#include "AddedText.h"

QString KeyboardText(TTranslator* Translator, TKeyboardText Index)
{
    switch (Index) {
    case ktLoadIntoUnit: return AddedText(Translator, int(Index), QStringLiteral("&Load into the ECU"));
    case ktRestore: return AddedText(Translator, int(Index), QStringLiteral("&Restore"));
    }
    return QString();
}

QString WithoutMnemonic(const QString& Text)
{
    QString plain;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        // Drops the ampersand and copies the character after it: "&Restore" gives "Restore", "A &&
        // B" gives "A & B". One at the very end stays.
        if (Text[i] == u'&' && i + 1 < Text.size())
            ++i;
        plain += Text[i];
    }
    return plain;
}
