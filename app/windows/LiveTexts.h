#pragma once
// The texts of the software configuration window, the all-parameters table and the live chart:
// their indexes in the language library and their English form for libraries that do not hold
// them.

#include <QString>

class TTranslator;

enum TLiveText {
    ltAllParameters = 170,          // "All parameters"
    ltParameter = 171,              // "Parameter"
    ltValue = 172,                  // "Value"
    ltLimits = 173,                 // "Limits"
    ltRawValue = 174,               // "Raw value"
    ltBits = 175,                   // "Bits"
    ltSearch = 176,                 // "Search:"
    ltUnknownOptions = 177,         // "Options whose bit in a flag byte is not known:"
    ltOutsideLimits = 178,          // "The value is outside the parameter's limits"
    ltLiveChart = 179,              // "Live chart"
    ltPause = 180,                  // "Pause"
    ltResume = 181,                 // "Resume"
    ltRecord = 182,                 // "Record"
    ltStopRecording = 183,          // "Stop recording"
    ltRecordingTo = 184,            // "Recording to %s"
    ltEngineSpeed = 185,            // "Engine speed"
    ltLambdaVoltage = 186,          // "Lambda voltage"
    ltTpsVoltage = 187,             // "TPS voltage"
    ltTemperature = 188,            // "Temperature"
    ltActuatorPosition = 189,       // "Actuator position"
    ltCsvFilter = 190,              // "CSV file (*.csv)"
    ltRecordingFailed = 191,        // "It's impossible to write the recording"
    ltClose = 192,                  // "Close"
    ltSeconds = 193,                // "Seconds"
    ltSettingsWithoutField = 194,   // "Settings without a field of their own (set them in the table):"
};

// The text of Index in the translator's current language, English when its library lacks it.
QString LiveText(TTranslator* Translator, TLiveText Index);
QString EnglishLiveText(TLiveText Index);
