/*
 * Looks a text up in the translator by index and falls back to English when there is no
 * translator, the index is out of its range or the text is empty.
 */
#include "AddedText.h"

#include "EnglishTexts.h"
#include "Translator.h"

QString AddedText(TTranslator* Translator, int Index, const QString& English)
{
    if (!Translator || Index < 0 || Index >= Translator->MaxStrings())
        return English;
    const QString text = Translator->GetString(Index, QString(), 0);
    return text.isEmpty() ? English : text;
}

QString AddedText(TTranslator* Translator, int Index)
{
    return AddedText(Translator, Index, EnglishText(Index));
}
