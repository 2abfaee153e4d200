#pragma once
// The titles of the live recording's columns and the chart's series: the chart's series names
// (185-189) title the values they show; the others have their own (ProgramTexts.h).

#include <QString>

class TTranslator;

// The title of a live value (VAL_GIRI: "Engine speed") in the translator's language; the
// catalogue name for one without a title.
QString LiveChannelTitle(TTranslator* Translator, const QString& ItemName);
// A unit as the installer reads it: "steps" translated, the symbols (rpm, V, °C) as they are.
QString LiveUnitText(TTranslator* Translator, const QString& Unit);
