#pragma once
// The language text that captions a parameter on the configuration window, by catalogue name.
// Parameters without a caption of their own (option bytes whose bits have several check
// boxes, parameters no window shows) have none: -1.

#include <QString>

class TTranslator;

int ParameterCaptionIndex(const QString& ItemName);

// The caption in the translator's language, or the catalogue name when there is none.
QString ParameterCaption(TTranslator* Translator, const QString& ItemName);
