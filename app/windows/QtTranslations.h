#pragma once
// Qt's own texts (the file dialogs, the message boxes' buttons, a field's context menu) in
// the installer's language, switched with it: Qt's translations for languages 0 (Italian),
// 1 (English) and 2 (Spanish), from the folder where the system keeps them.

#include <QString>
#include <memory>

class QTranslator;

class TQtTranslations
{
public:
    TQtTranslations();
    ~TQtTranslations();

    // Installs the translations of Language in place of the previous ones; false when the
    // machine has none for it (Qt's English texts show then).
    bool Use(int Language);
    // The locale name of the translations installed ("it", "en", "es"), empty for none.
    QString Installed() const { return m_installed; }

    // The locale name of a language of the language library, empty for an unknown one.
    static QString LocaleName(int Language);

private:
    std::unique_ptr<QTranslator> m_translator;
    QString m_installed;
};
