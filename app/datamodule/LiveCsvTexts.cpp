#include "LiveCsvTexts.h"

#include "AddedText.h"

#include <QHash>

namespace {

QString EnglishLiveCsvText(TLiveCsvText Index)
{
    switch (Index) {
    case lcTime: return QStringLiteral("Time");
    case lcSteps: return QStringLiteral("steps");
    case lcTpsIdleVoltage: return QStringLiteral("TPS idle voltage");
    case lcActuatorDefault: return QStringLiteral("Actuator default position");
    case lcTpsBand: return QStringLiteral("TPS band");
    case lcLambdaBand: return QStringLiteral("Lambda band");
    }
    return QString();
}

// A title's text: the chart's series names with their English form, or one of ours (null).
struct TTitle
{
    int Index;
    const char* English;
};

} // namespace

QString LiveCsvText(TTranslator* Translator, TLiveCsvText Index)
{
    return AddedText(Translator, int(Index), EnglishLiveCsvText(Index));
}

QString LiveChannelTitle(TTranslator* Translator, const QString& ItemName)
{
    static const QHash<QString, TTitle> titles = {
        {QStringLiteral("VAL_GIRI"), {185, "Engine speed"}},
        {QStringLiteral("VALORE_LAMBDA"), {186, "Lambda voltage"}},
        {QStringLiteral("VALOR_TPS"), {187, "TPS voltage"}},
        {QStringLiteral("VAL_TEMPERATURA"), {188, "Temperature"}},
        {QStringLiteral("POSIZIONE_ATTUATORE"), {189, "Actuator position"}},
        {QStringLiteral("VALORE_MINIMO_TPS"), {lcTpsIdleVoltage, nullptr}},
        {QStringLiteral("VALORE_POSIZIONE_DEFAULT"), {lcActuatorDefault, nullptr}},
        {QStringLiteral("FASCIA_TPS"), {lcTpsBand, nullptr}},
        {QStringLiteral("FASCIA_LAMBDA"), {lcLambdaBand, nullptr}},
    };
    const auto it = titles.constFind(ItemName);
    if (it == titles.cend())
        return ItemName;
    return it->English ? AddedText(Translator, it->Index, QString::fromUtf8(it->English))
                       : LiveCsvText(Translator, TLiveCsvText(it->Index));
}

QString LiveUnitText(TTranslator* Translator, const QString& Unit)
{
    return Unit == QLatin1String("steps") ? LiveCsvText(Translator, lcSteps) : Unit;
}
