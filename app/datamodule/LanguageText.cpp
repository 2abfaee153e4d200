#include "LanguageText.h"

#include "Translator.h"

QString LanguageText(TTranslator* Translator, int Index, const QString& English)
{
    // Lookups are not range-checked: past the library's count an index reads the next language.
    if (!Translator || Index >= Translator->MaxStrings())
        return English;
    return Translator->GetString(Index, English, 0);
}
