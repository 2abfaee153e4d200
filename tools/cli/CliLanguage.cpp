#include "CliLanguage.h"

#include <QStringList>

int LanguageOfLocaleName(const QString& Name)
{
    // The language part: what comes before the territory, code set or modifier.
    const QString code = Name.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('.'), 0, 0)
                             .section(QLatin1Char('@'), 0, 0).toLower();
    if (code == QLatin1String("it"))
        return 0;
    if (code == QLatin1String("en"))
        return 1;
    if (code == QLatin1String("es"))
        return 2;
    return NoLanguage;
}

int ChooseLanguage(const QString& Option, const QString& LanguageVariable, const QString& MessagesVariable,
                   int Stored)
{
    // As an option only the two-letter codes: "it_IT" there is more likely a slip than a wish.
    if (!Option.isEmpty())
        return Option.size() == 2 ? LanguageOfLocaleName(Option) : NoLanguage;
    for (const QString& entry : LanguageVariable.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (const int language = LanguageOfLocaleName(entry); language != NoLanguage)
            return language;
    if (const int language = LanguageOfLocaleName(MessagesVariable); language != NoLanguage)
        return language;
    return Stored;
}
