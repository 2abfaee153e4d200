// The rules between parameters: event handlers of the catalogue's items.

#include "SerialDataModule.h"

#include "ConfigWindowRules.h"
#include "NumericConversions.h"
#include "QorConnection.h"
#include "QorNumber.h"
#include "QorPacketData.h"

#include <algorithm>
#include <cmath>

void TSerialDataModule::SetRpmCoefficient(int t)
{
    double b = 117000.0; // four cylinders: 117000 x 4 / cylinders
    if (t == 1)
        b = 93600.0;
    else if (t == 2 || t == 6)
        b = 78000.0;
    else if (t == 3)
        b = 58500.0;
    for (const char* name : {"VAL_GIRI", "GiriPerCambio", "GiriSbananata", "GiriCutOff", "GiriFuoriGiri"})
        if (TQorSerialData* item = Item(QLatin1String(name)))
            item->SetCoeffB(b);
}

void TSerialDataModule::TIPO_ACCENSIONEGetData(TQorSerialData*)
{
    SetRpmCoefficient(Number(QStringLiteral("TIPO_ACCENSIONE"))->GetInt());
}

void TSerialDataModule::TIPO_ACCENSIONESetData(TQorSerialData*)
{
    TQorNumber* cambio = Number(QStringLiteral("GiriPerCambio"));
    TQorNumber* sbananata = Number(QStringLiteral("GiriSbananata"));
    TQorNumber* cutOff = Number(QStringLiteral("GiriCutOff"));
    TQorNumber* fuoriGiri = Number(QStringLiteral("GiriFuoriGiri"));
    // The thresholds keep their rpm; the unit gets the periods of the new ignition type.
    const int rpmCambio = cambio->GetInt();
    const int rpmSbananata = sbananata->GetInt();
    const int rpmCutOff = cutOff->GetInt();
    const int rpmFuoriGiri = fuoriGiri->GetInt();
    SetRpmCoefficient(Number(QStringLiteral("TIPO_ACCENSIONE"))->GetInt());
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
    if (Number(QStringLiteral("TIPO_CAMBIO"))->GetInt() != 2)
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
    TQorNumber* commutatore = Number(QStringLiteral("TIPO_COMMUTATORE"));
    if (!m_loadingFile)
        commutatore->SetInt(commutatore->GetInt() & ~64);
    if (Number(QStringLiteral("TIPO_CAMBIO"))->GetInt() == 2) {
        if (m_configWindow) {
            m_configWindow->SetFieldVisible(QStringLiteral("QORValueEditTempoDiCicchetto"), true);
            m_configWindow->SetFieldVisible(QStringLiteral("QorValEditNGiriCambio"), false);
            m_configWindow->SetFieldEnabled(QStringLiteral("QorValEditTempCambio"), false);
        }
        if (!m_loadingFile)
            Number(QStringLiteral("TempoDiCicchetto"))->SetDouble(0.8);
    } else {
        if (m_configWindow) {
            m_configWindow->SetFieldVisible(QStringLiteral("QORValueEditTempoDiCicchetto"), false);
            m_configWindow->SetFieldVisible(QStringLiteral("QorValEditNGiriCambio"), true);
        }
        if (!m_loadingFile)
            Number(QStringLiteral("GiriPerCambio"))->SetInt(2000);
    }
}

void TSerialDataModule::TIPO_TPSSetData(TQorSerialData*)
{
    const int kind = Number(QStringLiteral("TIPO_TPS"))->GetInt();
    const bool inverted = kind == 1 || kind == 3;
    for (const char* name : {"VALORE_MINIMO_TPS", "TPS_PER_AFFONDATA", "TPSSbananata", "TPSFasciaApprendimento"})
        if (TQorSerialData* item = Item(QLatin1String(name))) {
            item->SetCoeffA(inverted ? -5.0 : 5.0);
            item->SetCoeffB(inverted ? 1275.0 : 0.0);
        }
    for (const char* name : {"TPS_PER_AFFONDATA", "TPSSbananata", "TPSFasciaApprendimento"})
        Item(QLatin1String(name))->Load();
}

void TSerialDataModule::TIPO_SONDA_LAMBDASetData(TQorSerialData*)
{
    Item(QStringLiteral("FLAG_CONFIGURAZIONE_3"))->Load();
}

void TSerialDataModule::MASSIMA_APERTURA_ATTUATORESetData(TQorSerialData*)
{
    Pause(100);
    const int maximum = Number(QStringLiteral("MASSIMA_APERTURA_ATTUATORE"))->GetInt();
    const int minimum = Number(QStringLiteral("MINIMA_APERTURA_ATTUATORE"))->GetInt();
    TQorNumber* positionDefault = Number(QStringLiteral("POSIZIONE_DEFAULT"));
    Number(QStringLiteral("POSIZIONE_IN_CUTOFF"))->SetValueMax(maximum);
    positionDefault->SetValueMax(maximum);
    positionDefault->SetValueMin(minimum);
    positionDefault->Load();
}

void TSerialDataModule::FLAG_GONFIGURAZIONESetData(TQorSerialData*)
{
    if (m_configWindow)
        m_configWindow->OptionVisibility();
    Item(QStringLiteral("POSIZIONE_DEFAULT"))->Load();
}

void TSerialDataModule::RifLambdaAlMinimoSetData(TQorSerialData*)
{
    if (m_loadingFile)
        return; // the load writes the cold-rich reference from the file, after this one
    const double idle = Number(QStringLiteral("RifLambdaAlMinimo"))->GetDouble();
    const double cruise = Number(QStringLiteral("RifLambdaFuoriMinimo"))->GetDouble();
    Number(QStringLiteral("RifLambdaRiccoFreddo"))->SetDouble(idle >= cruise ? idle : cruise);
}

void TSerialDataModule::TIPO_COMMUTATOREGetData(TQorSerialData*)
{
    const int v = Number(QStringLiteral("TIPO_COMMUTATORE"))->GetInt();
    if (!m_configWindow)
        return;
    if (LinkLoaded())
        m_configWindow->SelectCommutator(LinkConnected() ? -1 : 0);
    if ((v & 135) == 5)
        m_configWindow->SelectCommutator(0); // push-button only
    else if ((v & 135) == 132)
        m_configWindow->SelectCommutator(1); // with level gauge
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
             Packet(QStringLiteral("FASCIA_LAMBDA"))->GetInt());
}

void TSerialDataModule::FASCIA_TPSGetData(TQorSerialData*)
{
    ShowBand(m_configWindow, QStringLiteral("LMDProgressFillTPS"), 4,
             Packet(QStringLiteral("FASCIA_TPS"))->GetInt());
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
