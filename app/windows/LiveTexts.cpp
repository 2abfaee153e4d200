/*
 * Pairs the text indexes of the live windows with their English wording. LiveText hands both to
 * AddedText with the translator, so the English form is at hand when the language library lacks
 * the text.
 */
#include "LiveTexts.h"

#include "AddedText.h"

QString EnglishLiveText(TLiveText Index)
{
    // There is no default case, so a compiler that checks enum switches can point out an index
    // added without a text. A number outside the enum ends at the empty string below.
    switch (Index) {
    case ltAllParameters: return QStringLiteral("All parameters");
    case ltParameter: return QStringLiteral("Parameter");
    case ltValue: return QStringLiteral("Value");
    case ltLimits: return QStringLiteral("Limits");
    case ltRawValue: return QStringLiteral("Raw value");
    case ltBits: return QStringLiteral("Bits");
    case ltSearch: return QStringLiteral("Search:");
    case ltUnknownOptions: return QStringLiteral("Options whose bit in a flag byte is not known:");
    case ltOutsideLimits: return QStringLiteral("The value is outside the parameter's limits");
    case ltLiveChart: return QStringLiteral("Live chart");
    case ltPause: return QStringLiteral("Pause");
    case ltResume: return QStringLiteral("Resume");
    case ltRecord: return QStringLiteral("Record");
    case ltStopRecording: return QStringLiteral("Stop recording");
    // Returned with the %s still in it; the caller has to fill it in.
    case ltRecordingTo: return QStringLiteral("Recording to %s");
    case ltEngineSpeed: return QStringLiteral("Engine speed");
    case ltLambdaVoltage: return QStringLiteral("Lambda voltage");
    case ltTpsVoltage: return QStringLiteral("TPS voltage");
    case ltTemperature: return QStringLiteral("Temperature");
    case ltActuatorPosition: return QStringLiteral("Actuator position");
    // Has the form of a Qt file dialog filter, where the pattern in brackets selects the files, so
    // a translation must keep that part.
    case ltCsvFilter: return QStringLiteral("CSV file (*.csv)");
    case ltRecordingFailed: return QStringLiteral("It's impossible to write the recording");
    case ltClose: return QStringLiteral("Close");
    case ltSeconds: return QStringLiteral("Seconds");
    case ltSettingsWithoutField: return QStringLiteral("Settings without a field of their own (set them in the table):");
    }
    return QString();
}

QString LiveText(TTranslator* Translator, TLiveText Index)
{
    // The enum's number is itself the index in the library, so renumbering TLiveText would fetch
    // other texts.
    return AddedText(Translator, int(Index), EnglishLiveText(Index));
}
