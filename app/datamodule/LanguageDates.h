#pragma once
// Dates and times as the installer's language writes them: everything the windows, the news
// and the job sheet show to the installer goes through here, so that a change of language
// changes them all. What goes into files, file names and the records keeps its own fixed form.

#include <QLocale>
#include <QString>

class QDate;
class QDateTime;
class TTranslator;

// The language's way of writing dates and numbers (0 Italian, 1 English, 2 Spanish).
QLocale LanguageLocale(int Language);
// The translator's current language's (English without one).
QLocale LanguageLocale(const TTranslator* Translator);
// A day as that language writes it briefly, with the year in full ("10/03/2026").
QString LanguageDate(int Language, const QDate& Date);
QString LanguageDate(const TTranslator* Translator, const QDate& Date);
// A time the same way, to the minute, in local time ("10/03/2026 09:30").
QString LanguageDateTime(int Language, const QDateTime& Time);
QString LanguageDateTime(const TTranslator* Translator, const QDateTime& Time);
