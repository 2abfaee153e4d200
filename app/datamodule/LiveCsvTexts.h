#pragma once
// The texts of the live recording's column titles: their indexes in the language library and
// their English form for libraries that do not hold them. The live chart's series names
// (185-189) title the values they show; the others have their own.

#include <QString>

class TTranslator;

enum TLiveCsvText {
    lcTime = 324,                // "Time"
    lcSteps = 325,               // "steps", the actuator's unit
    lcTpsIdleVoltage = 326,      // "TPS idle voltage"
    lcActuatorDefault = 327,     // "Actuator default position"
    lcTpsBand = 328,             // "TPS band"
    lcLambdaBand = 329,          // "Lambda band"
};

QString LiveCsvText(TTranslator* Translator, TLiveCsvText Index);

// The title of a live value (VAL_GIRI: "Engine speed") in the translator's language; the
// catalogue name for one without a title.
QString LiveChannelTitle(TTranslator* Translator, const QString& ItemName);
// A unit as the installer reads it: "steps" translated, the symbols (rpm, V, °C) as they are.
QString LiveUnitText(TTranslator* Translator, const QString& Unit);
