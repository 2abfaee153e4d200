/*
 * Holds the fixed tables that tie language texts and catalogue items to the tabs of a settings
 * window. A caption number stands in one table only: as an editable field, as an option or as a
 * setting without a field. Each table is built on the first call of its function and returned by
 * reference from then on.
 */
#include "SoftwareConfigFields.h"

int SoftwareTabTitle(TSoftwareTab Tab)
{
    // The title texts follow the enumerator order: stPower is 0 and gives 108, stCruise is 3 and
    // gives 111. Inserting or reordering a tab shifts the titles.
    return 108 + int(Tab);
}

const QList<TSoftwareField>& SoftwareFields()
{
    // The item is spelled out because the edit's name does not always yield it:
    // QorValEditTPSSbananata goes with QorNumberTPSRif2.
    static const QList<TSoftwareField> fields = {
        // Power (wide-open load).
        {stPower, 117, "QorValEditRifLambdaInPotenza", "RifLambdaInPotenza"},
        {stPower, 123, "QorValEditTPSSbananata", "QorNumberTPSRif2"},
        {stPower, 124, "QorValEditGiriSbananata", "GiriSbananata"},
        {stPower, 126, "QorValEditPosizioneInOpenLoop", "PosizioneInOpenLoop"},
        {stPower, 127, "QorValEditVelIngrSbana", "QorNumberVelIngrSbana"},
        {stPower, 128, "QorValEditVelSmagrSbana", "QorNumberVelSmagrSbana"},
        // Others.
        {stOthers, 113, "QorValEditAperturaSfigFuoriMin", "AperturaSfigFuoriMin"},
        {stOthers, 114, "QorValEditAperturaSfigFuoriMinEco", "AperturaSfigFuoriMinEco"},
        {stOthers, 116, "QorValEditTPSFasciaApprendimento", "TPSFasciaApprendimento"},
        {stOthers, 130, "QorValEditTempoDiCicchetto", "TempoDiCicchetto"},
        // Idle.
        {stIdle, 131, "QorValEditVelIngrMinimo", "VelIngrMinimo"},
        {stIdle, 132, "QorValEditVelSmagrMinimo", "VelSmagrMinimo"},
        {stIdle, 135, "QorValEditFrazDefEntroMinimo", "FrazDefEntroMinimo"},
        {stIdle, 137, "QorValEditValoreMinimoTPS", "ValoreMinimoTPS"},
        // Cruise.
        {stCruise, 138, "QorValEditVelIngrCrociera", "VelIngrCrociera"},
        {stCruise, 139, "QorValEditVelSmagrCrociera", "VelSmagrCrociera"},
        {stCruise, 144, "QorValEditFrazDefEscoMinimo", "FrazDefEscoMinimo"},
    };
    return fields;
}

const QList<int>& UnknownOptionCaptions()
{
    static const QList<int> captions = {112, 118, 122, 125, 136};
    return captions;
}

const QList<int>& UnmatchedSettingCaptions()
{
    static const QList<int> captions = {115, 119, 120, 121, 133, 134, 140, 141, 142, 143};
    return captions;
}
