/*
 * Maps live item names and units to texts in the translator's language.
 */
#include "LiveCsvTexts.h"

#include "ProgramTexts.h"

#include <QHash>

QString LiveChannelTitle(TTranslator* Translator, const QString& ItemName)
{
    // The table is built once and holds text numbers, not texts, so a later change of language
    // still takes effect.
    static const QHash<QString, int> titles = {
        {QStringLiteral("VAL_GIRI"), ltEngineSpeed},
        {QStringLiteral("VALORE_LAMBDA"), ltLambdaVoltage},
        {QStringLiteral("VALOR_TPS"), ltTpsVoltage},
        {QStringLiteral("VAL_TEMPERATURA"), ltTemperature},
        {QStringLiteral("POSIZIONE_ATTUATORE"), ltActuatorPosition},
        {QStringLiteral("VALORE_MINIMO_TPS"), lcTpsIdleVoltage},
        {QStringLiteral("VALORE_POSIZIONE_DEFAULT"), lcActuatorDefault},
        {QStringLiteral("FASCIA_TPS"), lcTpsBand},
        {QStringLiteral("FASCIA_LAMBDA"), lcLambdaBand},
    };
    const auto it = titles.constFind(ItemName);
    if (it == titles.cend())
        return ItemName;
    return ProgramText(Translator, *it);
}

QString LiveUnitText(TTranslator* Translator, const QString& Unit)
{
    // Has to match the unit's spelling in LiveChannels.cpp, or the word would stay untranslated.
    return Unit == QLatin1String("steps") ? LiveCsvText(Translator, lcSteps) : Unit;
}
