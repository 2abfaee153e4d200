/*
 * Finds the caption of a parameter in two steps: a fixed table gives the text index for a
 * catalogue name, then the translator gives the text for that index. A name without a usable index
 * comes back unchanged, so callers always have something to show.
 */
#include "ParameterCaptions.h"

#include "Translator.h"

#include <QHash>

// The table is built on the first call and shared by later ones. Names must match exactly, upper
// and lower case included.
int ParameterCaptionIndex(const QString& ItemName)
{
    // The caption labels and check boxes of the configuration window's bound controls.
    static const QHash<QString, int> captions = {
        {QStringLiteral("TIPO_ACCENSIONE"), 27},
        {QStringLiteral("TIPO_SEGNALE_GIRI"), 34},
        {QStringLiteral("TIPO_CAMBIO"), 37},
        {QStringLiteral("TEMPERATURA_PER_CAMBIO"), 42},
        {QStringLiteral("GiriPerCambio"), 43},
        {QStringLiteral("TempoDiCicchetto"), 130},
        {QStringLiteral("TEMPO_SOVRAPPOSIZIONE"), 44},
        {QStringLiteral("TipoSensore"), 49},
        {QStringLiteral("TIPO_TPS"), 53},
        {QStringLiteral("TIPO_SONDA_LAMBDA"), 60},
        {QStringLiteral("RITARDO_LETTURA_SONDA"), 45},
        {QStringLiteral("TIPO_EMULAZIONE"), 67},
        {QStringLiteral("TIPO_COMMUTATORE"), 46},
        {QStringLiteral("GiriCutOff"), 82},
        {QStringLiteral("POSIZIONE_IN_CUTOFF"), 83},
        {QStringLiteral("FLAG_CONFIGURAZIONE_2"), 90}, // one bit, one check box
        {QStringLiteral("ISTERESI_MINIMO_TPS"), 91},
        {QStringLiteral("RifLambdaAlMinimo"), 105},
        {QStringLiteral("RifLambdaFuoriMinimo"), 106},
        {QStringLiteral("GiriFuoriGiri"), 89},
        {QStringLiteral("POSIZIONE_DEFAULT"), 85},
        {QStringLiteral("MASSIMA_APERTURA_ATTUATORE"), 86},
        {QStringLiteral("MINIMA_APERTURA_ATTUATORE"), 87},
        {QStringLiteral("POSIZIONE_IN_AFFONDATA"), 79},
        {QStringLiteral("TPS_PER_AFFONDATA"), 80},
    };
    return captions.value(ItemName, -1);
}

QString ParameterCaption(TTranslator* Translator, const QString& ItemName)
{
    const int index = ParameterCaptionIndex(ItemName);
    // The upper bound covers a language library with fewer texts: TIPO_CAMBIO has index 37, so
    // with MaxStrings() at 37 the last usable index is 36 and the name itself is returned.
    if (!Translator || index < 0 || index >= Translator->MaxStrings())
        return ItemName;
    return Translator->GetString(index, ItemName, 0);
}

// Gives exactly one caption per name, so positions in the two lists correspond.
QStringList ParameterCaptions(TTranslator* Translator, const QStringList& ItemNames)
{
    QStringList captions;
    captions.reserve(ItemNames.size());
    for (const QString& name : ItemNames)
        captions << ParameterCaption(Translator, name);
    return captions;
}
