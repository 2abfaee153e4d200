/*
 * Formats dates and times for a language number by way of a Qt locale. The overloads that take a
 * translator only look up its current language, or English without one, and pass it to the
 * numbered ones, so both give the same text.
 */
#include "LanguageDates.h"

#include "Translator.h"

#include <QDateTime>

namespace {

constexpr int kEnglish = 1;

QString DateFormat(const QLocale& Locale)
{
    QString format = Locale.dateFormat(QLocale::ShortFormat);
    // The check keeps a four-digit year from being doubled to eight letters; "dd/MM/yy" becomes
    // "dd/MM/yyyy".
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

} // namespace

QLocale LanguageLocale(int Language)
{
    switch (Language) {
    case 0: return QLocale(QLocale::Italian, QLocale::Italy);
    case 2: return QLocale(QLocale::Spanish, QLocale::Spain);
    // English, and also the fallback for a number outside 0 to 2.
    default: return QLocale(QLocale::English, QLocale::UnitedKingdom);
    }
}

QLocale LanguageLocale(const TTranslator* Translator)
{
    return LanguageLocale(Translator ? Translator->LinguaCorrente() : kEnglish);
}

QString LanguageDate(int Language, const QDate& Date)
{
    const QLocale locale = LanguageLocale(Language);
    return locale.toString(Date, DateFormat(locale));
}

QString LanguageDate(const TTranslator* Translator, const QDate& Date)
{
    return LanguageDate(Translator ? Translator->LinguaCorrente() : kEnglish, Date);
}

QString LanguageDateTime(int Language, const QDateTime& Time)
{
    const QLocale locale = LanguageLocale(Language);
    return locale.toString(Time.toLocalTime(), DateFormat(locale) + QStringLiteral(" HH:mm"));
}

QString LanguageDateTime(const TTranslator* Translator, const QDateTime& Time)
{
    return LanguageDateTime(Translator ? Translator->LinguaCorrente() : kEnglish, Time);
}
