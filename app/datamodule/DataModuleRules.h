#pragma once
// The rules between parameters: the handlers the catalogue binds to its items' events, the
// conversions one parameter imposes on others (the ignition type on the rpm values, the TPS
// type on the TPS scale), the commutator kind's bits and the actuator's bounds. They act on
// the resolved items only; what they need of the rest (the link's state, the pauses, the
// configuration window, whether a file is being loaded) they ask the data module.

#include "RuleItems.h"

#include <QList>
#include <QString>

class TSerialDataModule;
class TQorSerialData;

// The commutator kinds the unit knows (bits 0, 1, 2 and 7 of TIPO_COMMUTATORE).
enum class TCommutatorKind { Unknown = -1, PushButton = 0, LevelGauge = 1 };

class TDataModuleRules
{
public:
    explicit TDataModuleRules(TSerialDataModule& Module) : m_dm(Module) {}

    // Finds the items; false (Missing names the item) when the catalogue lacks one.
    bool Resolve(QString& Missing) { return m_items.Resolve(m_dm, Missing); }
    bool IsResolved() const { return m_items.IsResolved(); }
    const TRuleItems& Items() const { return m_items; }

    // --- conversions one parameter imposes on others ----------------------------------
    // The rpm values' coefficient for ignition type t.
    void SetRpmCoefficient(int t);
    // The TPS thresholds' and live value's scale for TPS type Kind (1 and 3 inverted).
    void SetTpsScale(int Kind);
    // The coefficients those two rules change, kept to be put back (a file's values are
    // converted with the file's own types, and the items then get their own back).
    class TSavedConversions
    {
    public:
        explicit TSavedConversions(const TDataModuleRules& Rules);
        ~TSavedConversions();
        TSavedConversions(const TSavedConversions&) = delete;
        TSavedConversions& operator=(const TSavedConversions&) = delete;

    private:
        struct TCoefficients
        {
            TQorSerialData* Item;
            double A, B;
        };
        QList<TCoefficients> m_saved;
    };
    // Applies the conversion Item's value Value imposes, if any (Item is the ignition or
    // the TPS type).
    void ApplyConversionOf(const TQorSerialData* Item, int Value);

    // --- commutator ---------------------------------------------------------------------
    static TCommutatorKind CommutatorKind(int Byte);
    // Byte with the commutator bits of Kind (the other bits kept).
    static int CommutatorByte(int Byte, TCommutatorKind Kind);

    // --- actuator -----------------------------------------------------------------------
    // POSIZIONE_DEFAULT and POSIZIONE_IN_CUTOFF within the actuator's opening bounds.
    void ApplyActuatorBounds();

    // --- the emulated square wave's disconnected-sensor time --------------------------------
    // Whole seconds the two parameters give.
    int DisconnectedWaveTime();
    // A typed time into the two parameters (the periods first).
    void SetDisconnectedWaveTime(double Seconds);
    // The wave's five parameters back to their defaults, in the unit too.
    void ResetSquareWave();

    // --- the handlers the catalogue binds ------------------------------------------------
    void TIPO_ACCENSIONEGetData(TQorSerialData* Sender);
    void TIPO_ACCENSIONESetData(TQorSerialData* Sender);
    void TIPO_CAMBIOSetData(TQorSerialData* Sender);
    void TIPO_TPSSetData(TQorSerialData* Sender);
    void TIPO_SONDA_LAMBDASetData(TQorSerialData* Sender);
    void MASSIMA_APERTURA_ATTUATORESetData(TQorSerialData* Sender);
    void FLAG_GONFIGURAZIONESetData(TQorSerialData* Sender);
    void RifLambdaAlMinimoSetData(TQorSerialData* Sender);
    void TIPO_COMMUTATOREGetData(TQorSerialData* Sender);
    void VAL_GIRIGetData(TQorSerialData* Sender);
    void FASCIA_LAMBDAGetData(TQorSerialData* Sender);
    void FASCIA_TPSGetData(TQorSerialData* Sender);
    void PosizioneASondaFreddaConvertToUser(TQorSerialData* Sender, int EcuValue, double& ConvertedValue);
    void PosizioneASondaFreddaConvertToEcu(TQorSerialData* Sender, double UserValue, int& ConvertedValue);
    void FLAG_CONFIGURAZIONE_3ConvertToUser(TQorSerialData* Sender, int EcuValue, double& ConvertedValue);
    void FLAG_CONFIGURAZIONE_3ConvertToEcu(TQorSerialData* Sender, double UserValue, int& ConvertedValue);

private:
    TSerialDataModule& m_dm;
    TRuleItems m_items;
};
