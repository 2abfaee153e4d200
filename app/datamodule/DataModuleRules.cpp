// The rules between parameters: event handlers of the catalogue's items.

#include "SerialDataModule.h"

#include "ConfigWindowRules.h"
#include "NumericConversions.h"
#include "QorConnection.h"
#include "QorNumber.h"
#include "QorPacketData.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

void TSerialDataModule::SetRpmCoefficient(int t)
{
    double b = 117000.0; // four cylinders: 117000 x 4 / cylinders
    if (t == 1)
        b = 93600.0;
    else if (t == 2 || t == 6)
        b = 78000.0;
    else if (t == 3)
        b = 58500.0;
    // The file check sets the coefficient on catalogues without the rules, too.
    if (!m_rules.IsResolved())
        return;
    for (TQorSerialData* item : std::initializer_list<TQorSerialData*>{
             m_rules.VAL_GIRI, m_rules.GiriPerCambio, m_rules.GiriSbananata, m_rules.GiriCutOff,
             m_rules.GiriFuoriGiri})
        item->SetCoeffB(b);
}

void TSerialDataModule::TIPO_ACCENSIONEGetData(TQorSerialData*)
{
    SetRpmCoefficient(m_rules.TIPO_ACCENSIONE->GetInt());
}

void TSerialDataModule::TIPO_ACCENSIONESetData(TQorSerialData*)
{
    TQorNumber* cambio = m_rules.GiriPerCambio;
    TQorNumber* sbananata = m_rules.GiriSbananata;
    TQorNumber* cutOff = m_rules.GiriCutOff;
    TQorNumber* fuoriGiri = m_rules.GiriFuoriGiri;
    // The thresholds keep their rpm; the unit gets the periods of the new ignition type.
    const int rpmCambio = cambio->GetInt();
    const int rpmSbananata = sbananata->GetInt();
    const int rpmCutOff = cutOff->GetInt();
    const int rpmFuoriGiri = fuoriGiri->GetInt();
    SetRpmCoefficient(m_rules.TIPO_ACCENSIONE->GetInt());
    // A unit lost gets nothing more; a load writes the thresholds itself in its rpm pass, so
    // that an interrupted load leaves no value from memory in the unit.
    if (m_connection->UnitLost())
        return;
    Pause(1000);
    if (m_loadingFile)
        return;
    sbananata->SetInt(rpmSbananata);
    cutOff->SetInt(rpmCutOff);
    fuoriGiri->SetDisableLimits(true);
    fuoriGiri->SetInt(rpmFuoriGiri);
    fuoriGiri->SetDisableLimits(false);
    // With gas starting the byte holds the priming time instead.
    if (m_rules.TIPO_CAMBIO->GetInt() != 2)
        cambio->SetInt(rpmCambio);
}

void TSerialDataModule::TIPO_CAMBIOSetData(TQorSerialData*)
{
    if (m_configWindow) {
        m_configWindow->SetFieldEnabled(QStringLiteral("QorValEditNGiriCambio"), true);
        m_configWindow->SetFieldEnabled(QStringLiteral("QorValEditTempCambio"), true);
        m_configWindow->SetFieldEnabled(QStringLiteral("QorValEditTempSovr"), true);
    }
    // A load writes the companions itself, each after the changeover type.
    TQorNumber* commutatore = m_rules.TIPO_COMMUTATORE;
    if (!m_loadingFile)
        commutatore->SetInt(commutatore->GetInt() & ~64);
    if (m_rules.TIPO_CAMBIO->GetInt() == 2) {
        if (m_configWindow) {
            m_configWindow->SetFieldVisible(QStringLiteral("QORValueEditTempoDiCicchetto"), true);
            m_configWindow->SetFieldVisible(QStringLiteral("QorValEditNGiriCambio"), false);
            m_configWindow->SetFieldEnabled(QStringLiteral("QorValEditTempCambio"), false);
        }
        if (!m_loadingFile)
            m_rules.TempoDiCicchetto->SetDouble(0.8);
    } else {
        if (m_configWindow) {
            m_configWindow->SetFieldVisible(QStringLiteral("QORValueEditTempoDiCicchetto"), false);
            m_configWindow->SetFieldVisible(QStringLiteral("QorValEditNGiriCambio"), true);
        }
        if (!m_loadingFile)
            m_rules.GiriPerCambio->SetInt(2000);
    }
}

void TSerialDataModule::TIPO_TPSSetData(TQorSerialData*)
{
    const int kind = m_rules.TIPO_TPS->GetInt();
    const bool inverted = kind == 1 || kind == 3;
    // The live value and the thresholds share the scale; only the thresholds are read again.
    TQorSerialData* const thresholds[] = {m_rules.TPS_PER_AFFONDATA, m_rules.TPSSbananata,
                                          m_rules.TPSFasciaApprendimento};
    for (TQorSerialData* item : {static_cast<TQorSerialData*>(m_rules.VALORE_MINIMO_TPS),
                                 thresholds[0], thresholds[1], thresholds[2]}) {
        item->SetCoeffA(inverted ? -5.0 : 5.0);
        item->SetCoeffB(inverted ? 1275.0 : 0.0);
    }
    for (TQorSerialData* item : thresholds)
        item->Load();
}

void TSerialDataModule::TIPO_SONDA_LAMBDASetData(TQorSerialData*)
{
    m_rules.FLAG_CONFIGURAZIONE_3->Load();
}

void TSerialDataModule::MASSIMA_APERTURA_ATTUATORESetData(TQorSerialData*)
{
    Pause(100);
    const int maximum = m_rules.MASSIMA_APERTURA_ATTUATORE->GetInt();
    const int minimum = m_rules.MINIMA_APERTURA_ATTUATORE->GetInt();
    TQorNumber* positionDefault = m_rules.POSIZIONE_DEFAULT;
    m_rules.POSIZIONE_IN_CUTOFF->SetValueMax(maximum);
    positionDefault->SetValueMax(maximum);
    positionDefault->SetValueMin(minimum);
    positionDefault->Load();
}

void TSerialDataModule::FLAG_GONFIGURAZIONESetData(TQorSerialData*)
{
    if (m_configWindow)
        m_configWindow->OptionVisibility();
    m_rules.POSIZIONE_DEFAULT->Load();
}

void TSerialDataModule::RifLambdaAlMinimoSetData(TQorSerialData*)
{
    if (m_loadingFile)
        return; // the load writes the cold-rich reference from the file, after this one
    const double idle = m_rules.RifLambdaAlMinimo->GetDouble();
    const double cruise = m_rules.RifLambdaFuoriMinimo->GetDouble();
    m_rules.RifLambdaRiccoFreddo->SetDouble(idle >= cruise ? idle : cruise);
}

void TSerialDataModule::TIPO_COMMUTATOREGetData(TQorSerialData*)
{
    const int v = m_rules.TIPO_COMMUTATORE->GetInt();
    if (!m_configWindow)
        return;
    // Bits 0, 1, 2 and 7 hold the kind; a value of neither kind (the default 0 too) shows no
    // choice, with the unit connected or not.
    int shown = -1;
    if ((v & 135) == 5)
        shown = 0; // push-button only
    else if ((v & 135) == 132)
        shown = 1; // with level gauge
    m_configWindow->SelectCommutator(shown);
}

void TSerialDataModule::VAL_GIRIGetData(TQorSerialData* Sender)
{
    auto* giri = qobject_cast<TQorPacketData*>(Sender);
    if (!giri)
        return;
    // A period of 255 or more means the engine is stopped.
    if (giri->RawValue() >= 255) {
        giri->SetTransformation(ttNone);
        giri->InitData(0.0);
    } else {
        giri->SetTransformation(ttFormula);
    }
}

static void ShowBand(TConfigWindowRules* Window, const QString& Prefix, int Count, int Band)
{
    if (!Window || Band < 0 || Band >= Count)
        return;
    for (int k = 0; k < Count; ++k)
        Window->SetLamp(Prefix + QString::number(k), k == Band ? 100 : 0);
}

void TSerialDataModule::FASCIA_LAMBDAGetData(TQorSerialData*)
{
    ShowBand(m_configWindow, QStringLiteral("LMDProgressFillLambda"), 3,
             m_rules.FASCIA_LAMBDA->GetInt());
}

void TSerialDataModule::FASCIA_TPSGetData(TQorSerialData*)
{
    ShowBand(m_configWindow, QStringLiteral("LMDProgressFillTPS"), 4,
             m_rules.FASCIA_TPS->GetInt());
}

void TSerialDataModule::PosizioneASondaFreddaConvertToUser(TQorSerialData*, int EcuValue, double& ConvertedValue)
{
    // Bit 7 is the sign, bits 0..6 the magnitude.
    ConvertedValue = EcuValue < 128 ? EcuValue : 128 - EcuValue;
}

void TSerialDataModule::PosizioneASondaFreddaConvertToEcu(TQorSerialData*, double UserValue, int& ConvertedValue)
{
    ConvertedValue = UserValue >= 0 ? TruncToInt(UserValue) : TruncToInt(128 - UserValue);
}

void TSerialDataModule::FLAG_CONFIGURAZIONE_3ConvertToUser(TQorSerialData*, int EcuValue, double& ConvertedValue)
{
    ConvertedValue = EcuValue ^ 16; // bit 4 is stored inverted
}

void TSerialDataModule::FLAG_CONFIGURAZIONE_3ConvertToEcu(TQorSerialData*, double UserValue, int& ConvertedValue)
{
    ConvertedValue = TruncToInt(UserValue) ^ 16;
}
