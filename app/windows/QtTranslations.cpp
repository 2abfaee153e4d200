/*
 * Keeps at most one Qt translator installed in the application, together with the locale name it
 * was loaded for; the two are set and cleared together. Asking for the installed language again
 * costs no reload.
 */
#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

TQtTranslations::TQtTranslations() = default;

TQtTranslations::~TQtTranslations()
{
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
}

QString TQtTranslations::LocaleName(int Language)
{
    static const char* const names[] = {"it", "en", "es"};
    return Language >= 0 && Language < 3 ? QString::fromLatin1(names[Language]) : QString();
}

bool TQtTranslations::Use(int Language)
{
    const QString name = LocaleName(Language);
    if (!name.isEmpty() && name == m_installed)
        return true;
    // The old translator goes before the new one is tried, so an unknown language or a failed load
    // does not leave the previous language showing.
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
        m_installed.clear();
    }
    if (name.isEmpty())
        return false;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(name), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    // Recorded only after a successful load, so a language that failed is tried afresh at the next
    // call.
    m_translator = std::move(translator);
    m_installed = name;
    return true;
}
