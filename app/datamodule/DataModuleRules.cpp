/*
 * Carries a change of one parameter over to what depends on it: conversion coefficients, bounds,
 * values to write or read again, and the configuration window's fields and lamps. The SetData
 * handlers take the new value from their item and then write or load the dependants. Conversions
 * go first, since a raw value means something else under another coefficient. Several handlers
 * hold back their writes during a file load, because the load writes those items itself. The
 * conversion setters do nothing until the items are resolved; the handlers that use items make no
 * such check, so Resolve has to succeed first.
 */
#include "DataModuleRules.h"

#include "SerialDataModule.h"

#include "ConfigWindowRules.h"
#include "LinkWorker.h"
#include "NumericConversions.h"
#include "QorConnection.h"
#include "QorNumber.h"
#include "QorPacketData.h"
#include "WaveTime.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>

namespace {

// The rules that give the unit time to take a change (a pause, then writes or reads) make
// their exchanges on the link worker while a unit is connected, so that the window that made
// the change keeps painting meanwhile; inside an operation that already does, they join it.
class TRuleExchanges
{
public:
    explicit TRuleExchanges(TSerialDataModule& Module)
    {
        // Without a connected link or a worker the optional stays empty, and the exchanges run as
        // they would without this object.
        if (Module.LinkConnected() && Module.LinkWorker())
            m_routing.emplace(*Module.LinkWorker(), *Module.QorConnection());
    }

private:
    std::optional<TLinkWorker::TRouting> m_routing;
};

} // namespace

void TDataModuleRules::SetRpmCoefficient(int t)
{
    double b = 117000.0; // four cylinders: 117000 x 4 / cylinders
    // By that formula type 1 means five cylinders (468000 / 5 = 93600), 2 and 6 mean six (78000)
    // and 3 means eight (58500). Other types, 0 included, keep the four-cylinder value.
    if (t == 1)
        b = 93600.0;
    else if (t == 2 || t == 6)
        b = 78000.0;
    else if (t == 3)
        b = 58500.0;
    // The file check sets the coefficient on catalogues without the rules, too.
    if (!m_items.IsResolved())
        return;
    // The live speed and the four thresholds share the coefficient. An item added here belongs in
    // the list of TSavedConversions too, or its coefficient would not be put back.
    for (TQorSerialData* item : std::initializer_list<TQorSerialData*>{
             m_items.VAL_GIRI, m_items.GiriPerCambio, m_items.GiriSbananata, m_items.GiriCutOff,
             m_items.GiriFuoriGiri})
        item->SetCoeffB(b);
}

// A read only changes the coefficient; unlike the SetData handler, it writes no thresholds.
void TDataModuleRules::TIPO_ACCENSIONEGetData(TQorSerialData*)
{
    SetRpmCoefficient(m_items.TIPO_ACCENSIONE->GetInt());
}

void TDataModuleRules::TIPO_ACCENSIONESetData(TQorSerialData*)
{
    TQorNumber* cambio = m_items.GiriPerCambio;
    TQorNumber* sbananata = m_items.GiriSbananata;
    TQorNumber* cutOff = m_items.GiriCutOff;
    TQorNumber* fuoriGiri = m_items.GiriFuoriGiri;
    // The thresholds keep their rpm; the unit gets the periods of the new ignition type.
    const int rpmCambio = cambio->GetInt();
    const int rpmSbananata = sbananata->GetInt();
    const int rpmCutOff = cutOff->GetInt();
    const int rpmFuoriGiri = fuoriGiri->GetInt();
    // Has to stay between the four reads above and the writes below: the reads need the old
    // coefficient, the writes the new one.
    SetRpmCoefficient(m_items.TIPO_ACCENSIONE->GetInt());
    // A unit lost gets nothing more; a load writes the thresholds itself in its rpm pass, so
    // that an interrupted load leaves no value from memory in the unit.
    if (m_dm.QorConnection()->UnitLost())
        return;
    // Lives to the end of the method, so that the pause and the writes share one routing.
    const TRuleExchanges exchanges(m_dm);
    // A load waits here too and returns only afterwards, so the unit gets its pause before the
    // load goes on.
    m_dm.Pause(1000);
    if (m_dm.LoadingFile())
        return;
    sbananata->SetInt(rpmSbananata);
    cutOff->SetInt(rpmCutOff);
    // The limits are lifted for this one write and put back at once, so that the kept rpm is not
    // held to the item's range.
    fuoriGiri->SetDisableLimits(true);
    fuoriGiri->SetInt(rpmFuoriGiri);
    fuoriGiri->SetDisableLimits(false);
    // With gas starting the byte holds the priming time instead.
    if (m_items.TIPO_CAMBIO->GetInt() != 2)
        cambio->SetInt(rpmCambio);
}

void TDataModuleRules::TIPO_CAMBIOSetData(TQorSerialData*)
{
    // Enabled first for whatever type; type 2 then disables QorValEditTempCambio again. Leaving
    // type 2 therefore brings that field back.
    if (m_dm.ConfigWindow()) {
        m_dm.ConfigWindow()->SetFieldEnabled(QStringLiteral("QorValEditNGiriCambio"), true);
        m_dm.ConfigWindow()->SetFieldEnabled(QStringLiteral("QorValEditTempCambio"), true);
        m_dm.ConfigWindow()->SetFieldEnabled(QStringLiteral("QorValEditTempSovr"), true);
    }
    // A load writes the companions itself, each after the changeover type.
    TQorNumber* commutatore = m_items.TIPO_COMMUTATORE;
    // Clears bit 6 and keeps the rest: 69 (64 + 4 + 1) becomes 5. The commutator kind sits in
    // other bits and does not change.
    if (!m_dm.LoadingFile())
        commutatore->SetInt(commutatore->GetInt() & ~64);
    // One byte serves as priming time for type 2 and as changeover rpm otherwise, so one field
    // replaces the other. Outside a load each branch also writes a starting value, 0.8 or 2000,
    // because what the byte held under its other meaning does not carry over.
    if (m_items.TIPO_CAMBIO->GetInt() == 2) {
        if (m_dm.ConfigWindow()) {
            m_dm.ConfigWindow()->SetFieldVisible(QStringLiteral("QORValueEditTempoDiCicchetto"), true);
            m_dm.ConfigWindow()->SetFieldVisible(QStringLiteral("QorValEditNGiriCambio"), false);
            m_dm.ConfigWindow()->SetFieldEnabled(QStringLiteral("QorValEditTempCambio"), false);
        }
        if (!m_dm.LoadingFile())
            m_items.TempoDiCicchetto->SetDouble(0.8);
    } else {
        if (m_dm.ConfigWindow()) {
            m_dm.ConfigWindow()->SetFieldVisible(QStringLiteral("QORValueEditTempoDiCicchetto"), false);
            m_dm.ConfigWindow()->SetFieldVisible(QStringLiteral("QorValEditNGiriCambio"), true);
        }
        if (!m_dm.LoadingFile())
            m_items.GiriPerCambio->SetInt(2000);
    }
}

void TDataModuleRules::SetTpsScale(int Kind)
{
    if (!m_items.IsResolved())
        return;
    const bool inverted = Kind == 1 || Kind == 3;
    for (TQorSerialData* item : std::initializer_list<TQorSerialData*>{
             m_items.VALORE_MINIMO_TPS, m_items.TPS_PER_AFFONDATA, m_items.TPSSbananata,
             m_items.TPSFasciaApprendimento}) {
        // 1275 is 5 x 255, so the inverted scale mirrors the direct one over a byte. Taken as A x
        // raw + B, a raw 55 gives 275 directly and 1000 inverted. Both coefficients are set in
        // both cases, so a change back leaves nothing of the earlier scale.
        item->SetCoeffA(inverted ? -5.0 : 5.0);
        item->SetCoeffB(inverted ? 1275.0 : 0.0);
    }
}

TDataModuleRules::TSavedConversions::TSavedConversions(const TDataModuleRules& Rules)
{
    const TRuleItems& r = Rules.m_items;
    if (!r.IsResolved())
        return;
    // These are the items SetRpmCoefficient and SetTpsScale change. Only their coefficients A and
    // B are kept, not their values or transformations.
    for (TQorSerialData* item : std::initializer_list<TQorSerialData*>{
             r.VAL_GIRI, r.GiriPerCambio, r.GiriSbananata, r.GiriCutOff, r.GiriFuoriGiri,
             r.VALORE_MINIMO_TPS, r.TPS_PER_AFFONDATA, r.TPSSbananata, r.TPSFasciaApprendimento})
        m_saved.append({item, item->CoeffA(), item->CoeffB()});
}

TDataModuleRules::TSavedConversions::~TSavedConversions()
{
    // The list is empty if the items were not resolved at construction, and nothing is touched
    // then. The pointers are not owned: the items have to outlive this object.
    for (const TCoefficients& c : m_saved) {
        c.Item->SetCoeffA(c.A);
        c.Item->SetCoeffB(c.B);
    }
}

// The value comes as an argument instead of from the item, so a file's type can set the
// conversions while the item keeps its own value. Items are matched by pointer, and one that is
// neither type changes nothing.
void TDataModuleRules::ApplyConversionOf(const TQorSerialData* Item, int Value)
{
    if (!m_items.IsResolved() || !Item)
        return;
    if (Item == m_items.TIPO_ACCENSIONE)
        SetRpmCoefficient(Value);
    else if (Item == m_items.TIPO_TPS)
        SetTpsScale(Value);
}

void TDataModuleRules::TIPO_TPSSetData(TQorSerialData*)
{
    // The scale comes before the loads below, so that the values read are converted for the new
    // type.
    SetTpsScale(m_items.TIPO_TPS->GetInt());
    // The live value and the thresholds share the scale; only the thresholds are read again.
    for (TQorSerialData* item : std::initializer_list<TQorSerialData*>{
             m_items.TPS_PER_AFFONDATA, m_items.TPSSbananata, m_items.TPSFasciaApprendimento})
        item->Load();
}

void TDataModuleRules::TIPO_SONDA_LAMBDASetData(TQorSerialData*)
{
    m_items.FLAG_CONFIGURAZIONE_3->Load();
}

void TDataModuleRules::ApplyActuatorBounds()
{
    const int maximum = m_items.MASSIMA_APERTURA_ATTUATORE->GetInt();
    const int minimum = m_items.MINIMA_APERTURA_ATTUATORE->GetInt();
    // POSIZIONE_IN_CUTOFF takes only the upper bound here; its minimum stays as it was.
    m_items.POSIZIONE_IN_CUTOFF->SetValueMax(maximum);
    m_items.POSIZIONE_DEFAULT->SetValueMax(maximum);
    m_items.POSIZIONE_DEFAULT->SetValueMin(minimum);
}

void TDataModuleRules::MASSIMA_APERTURA_ATTUATORESetData(TQorSerialData*)
{
    const TRuleExchanges exchanges(m_dm);
    m_dm.Pause(100);
    // The bounds are renewed before the load, so that POSIZIONE_DEFAULT is read with its new range
    // in place.
    ApplyActuatorBounds();
    m_items.POSIZIONE_DEFAULT->Load();
}

void TDataModuleRules::FLAG_GONFIGURAZIONESetData(TQorSerialData*)
{
    if (m_dm.ConfigWindow())
        m_dm.ConfigWindow()->OptionVisibility();
    m_items.POSIZIONE_DEFAULT->Load();
}

void TDataModuleRules::RifLambdaAlMinimoSetData(TQorSerialData*)
{
    if (m_dm.LoadingFile())
        return; // the load writes the cold-rich reference from the file, after this one
    const double idle = m_items.RifLambdaAlMinimo->GetDouble();
    const double cruise = m_items.RifLambdaFuoriMinimo->GetDouble();
    // The larger reference wins: idle 0.6 with cruise 0.7 writes 0.7.
    m_items.RifLambdaRiccoFreddo->SetDouble(idle >= cruise ? idle : cruise);
}

void TDataModuleRules::TIPO_COMMUTATOREGetData(TQorSerialData*)
{
    const int v = m_items.TIPO_COMMUTATORE->GetInt();
    TConfigWindowRules* window = m_dm.ConfigWindow();
    if (!window)
        return;
    // A value of neither kind (the default 0 too) shows no choice, with the unit connected
    // or not.
    const TCommutatorKind kind = CommutatorKind(v);
    window->SelectCommutator(kind == TCommutatorKind::Unknown ? -1 : int(kind));
}

namespace {

// The push button's 5 is bits 0 and 2, the level gauge's 132 is bits 2 and 7. They share bit 2, so
// the whole masked value has to be compared, not a single bit.
constexpr int kCommutatorBits = 135; // bits 0, 1, 2 and 7
constexpr int kPushButtonBits = 5;
constexpr int kLevelGaugeBits = 132;

} // namespace

// Bits outside the mask do not count: 69 & 135 is 5, a push button even with bit 6 set. 133 & 135
// stays 133 and matches neither kind.
TCommutatorKind TDataModuleRules::CommutatorKind(int Byte)
{
    if ((Byte & kCommutatorBits) == kPushButtonBits)
        return TCommutatorKind::PushButton;
    if ((Byte & kCommutatorBits) == kLevelGaugeBits)
        return TCommutatorKind::LevelGauge;
    return TCommutatorKind::Unknown;
}

int TDataModuleRules::CommutatorByte(int Byte, TCommutatorKind Kind)
{
    // The old kind's bits go first, or they would mix with the new ones: 69 turned into a level
    // gauge becomes 64, then 64 | 132 = 196. Unknown leaves the four bits at 0.
    int b = Byte & ~kCommutatorBits;
    if (Kind == TCommutatorKind::PushButton)
        b |= kPushButtonBits;
    else if (Kind == TCommutatorKind::LevelGauge)
        b |= kLevelGaugeBits;
    return b;
}

void TDataModuleRules::VAL_GIRIGetData(TQorSerialData* Sender)
{
    auto* giri = qobject_cast<TQorPacketData*>(Sender);
    if (!giri)
        return;
    // A period of 255 or more means the engine is stopped.
    if (giri->RawValue() >= 255) {
        giri->SetTransformation(ttNone);
        giri->InitData(0.0);
    } else {
        // Set again on each running reading, because an earlier stopped one left the
        // transformation at ttNone.
        giri->SetTransformation(ttFormula);
    }
}

namespace {

void ShowBand(TConfigWindowRules* Window, const QString& Prefix, int Count, int Band)
{
    // A band outside 0 to Count - 1 leaves the lamps as they were. Otherwise the whole row is set,
    // so the previous band goes dark: three lamps with band 1 get 0, 100, 0.
    if (!Window || Band < 0 || Band >= Count)
        return;
    for (int k = 0; k < Count; ++k)
        Window->SetLamp(Prefix + QString::number(k), k == Band ? 100 : 0);
}

} // namespace

void TDataModuleRules::FASCIA_LAMBDAGetData(TQorSerialData*)
{
    ShowBand(m_dm.ConfigWindow(), QStringLiteral("LMDProgressFillLambda"), 3,
             m_items.FASCIA_LAMBDA->GetInt());
}

void TDataModuleRules::FASCIA_TPSGetData(TQorSerialData*)
{
    ShowBand(m_dm.ConfigWindow(), QStringLiteral("LMDProgressFillTPS"), 4,
             m_items.FASCIA_TPS->GetInt());
}

// A raw 5 stays 5, while 133 gives 128 - 133 = -5. A raw 128 gives 0.
void TDataModuleRules::PosizioneASondaFreddaConvertToUser(TQorSerialData*, int EcuValue, double& ConvertedValue)
{
    // Bit 7 is the sign, bits 0..6 the magnitude.
    ConvertedValue = EcuValue < 128 ? EcuValue : 128 - EcuValue;
}

void TDataModuleRules::PosizioneASondaFreddaConvertToEcu(TQorSerialData*, double UserValue, int& ConvertedValue)
{
    // Reverses the conversion above: -5 gives 128 + 5 = 133. The magnitude has to stay within 127,
    // or it would run into the sign bit.
    ConvertedValue = UserValue >= 0 ? TruncToInt(UserValue) : TruncToInt(128 - UserValue);
}

void TDataModuleRules::FLAG_CONFIGURAZIONE_3ConvertToUser(TQorSerialData*, int EcuValue, double& ConvertedValue)
{
    ConvertedValue = EcuValue ^ 16; // bit 4 is stored inverted
}

void TDataModuleRules::FLAG_CONFIGURAZIONE_3ConvertToEcu(TQorSerialData*, double UserValue, int& ConvertedValue)
{
    // XOR with 16 undoes itself, so the same step serves both directions: 20 becomes 4, and 4
    // becomes 20 again.
    ConvertedValue = TruncToInt(UserValue) ^ 16;
}

int TDataModuleRules::DisconnectedWaveTime()
{
    return WaveTimeShown(m_items.NUMERO_RIPETIZIONI_TRI->GetInt(), m_items.NUMERO_VOLTE_TRI->GetInt());
}

void TDataModuleRules::SetDisconnectedWaveTime(double Seconds)
{
    TQorNumber* periods = m_items.NUMERO_RIPETIZIONI_TRI;
    TQorNumber* remainder = m_items.NUMERO_VOLTE_TRI;
    const TWaveSplit split = SplitWaveTime(Seconds);
    if (split.Capped) {
        periods->SetInt(split.Periods);
        remainder->SetInt(0);
        return;
    }
    periods->SetInt(split.Periods);
    remainder->SetInt(split.Remainder & 255);
    // A remainder takes one more period: a split of 3 and 40 writes 3, then 40, then 4. The test
    // uses the remainder before the mask, so 256 would be written as 0 and still add the period.
    if (split.Remainder != 0)
        periods->SetInt(split.Periods + 1);
}

void TDataModuleRules::ResetSquareWave()
{
    for (TQorNumber* item : {m_items.NUMERO_VOLTE_ALTO, m_items.NUVERO_VOLTE_BASSO, m_items.NUMERO_RIPETIZIONI_ONDA,
                             m_items.NUMERO_VOLTE_TRI, m_items.NUMERO_RIPETIZIONI_TRI})
        item->ResetDefault(true);
}
