#pragma once
// The language of corvina-cli's messages: --language it|en|es; else the first language that
// LANGUAGE (a colon-separated list) or LC_MESSAGES names among the three; else the language
// the program stored. 0 Italian, 1 English, 2 Spanish.

#include <QString>

constexpr int NoLanguage = -1;

// The language a code or locale name names ("it", "en_GB.UTF-8", "es_ES@euro"), or NoLanguage.
int LanguageOfLocaleName(const QString& Name);

// The choice above, from the option (empty when not given), the two variables' values and
// the stored language. An option naming none of the three gives NoLanguage.
int ChooseLanguage(const QString& Option, const QString& LanguageVariable, const QString& MessagesVariable,
                   int Stored);
