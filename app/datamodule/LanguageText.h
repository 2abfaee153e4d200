#pragma once
// A text of the current language for an index that a language library may not hold yet: a
// library made before the text existed reports fewer strings per language, and the text then
// shows in its English form, compiled into the program.

#include <QString>

class TTranslator;

QString LanguageText(TTranslator* Translator, int Index, const QString& English);
