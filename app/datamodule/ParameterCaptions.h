#pragma once
// The language text that captions a parameter on the configuration window, by catalogue name.
// Parameters without a caption of their own (option bytes whose bits have several check
// boxes, parameters no window shows) have none: -1.

#include <QString>
#include <QStringList>

class TTranslator;

int ParameterCaptionIndex(const QString& ItemName);

// The caption in the translator's language, or the catalogue name when there is none.
QString ParameterCaption(TTranslator* Translator, const QString& ItemName);
// The same for each of a list of parameters, in its order.
QStringList ParameterCaptions(TTranslator* Translator, const QStringList& ItemNames);

// A parameter the configuration window sets with a combo box: how many choices it lists after
// its caption (CaptionIndex + 1 ... CaptionIndex + count, the position being the user value);
// 0 for any other.
int ChoiceCount(int CaptionIndex);
