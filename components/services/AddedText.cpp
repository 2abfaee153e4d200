#include "AddedText.h"

#include "Translator.h"

QString AddedText(TTranslator* Translator, int Index, const QString& English)
{
    if (!Translator || Index < 0 || Index >= Translator->MaxStrings())
        return English;
    const QString text = Translator->GetString(Index, QString(), 0);
    return text.isEmpty() ? English : text;
}
