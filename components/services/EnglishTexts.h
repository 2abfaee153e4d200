#pragma once
// The program's own copy of the English language texts, made at build time from the text file
// the language library is made of: the fallback of texts a library lacks.

#include <QString>

// The English text of Index; empty when the language files hold none.
QString EnglishText(int Index);
