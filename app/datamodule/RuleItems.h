#pragma once
// The items the rules between parameters read and write, found once when the catalogue is
// built, so that a rule never looks an item up by name nor meets a missing one.

#include <QString>

class TSerialDataModule;
class TQorNumber;
class TQorPacketData;
class TQorSerialData;

struct TRuleItems
{
    TQorNumber* TIPO_ACCENSIONE = nullptr;
    TQorNumber* TIPO_CAMBIO = nullptr;
    TQorNumber* TIPO_TPS = nullptr;
    TQorNumber* TIPO_COMMUTATORE = nullptr;
    TQorNumber* GiriPerCambio = nullptr;
    TQorNumber* GiriSbananata = nullptr;
    TQorNumber* GiriCutOff = nullptr;
    TQorNumber* GiriFuoriGiri = nullptr;
    TQorNumber* TempoDiCicchetto = nullptr;
    TQorNumber* TPS_PER_AFFONDATA = nullptr;
    TQorNumber* TPSSbananata = nullptr;
    TQorNumber* TPSFasciaApprendimento = nullptr;
    TQorNumber* FLAG_CONFIGURAZIONE_3 = nullptr;
    TQorNumber* MASSIMA_APERTURA_ATTUATORE = nullptr;
    TQorNumber* MINIMA_APERTURA_ATTUATORE = nullptr;
    TQorNumber* POSIZIONE_DEFAULT = nullptr;
    TQorNumber* POSIZIONE_IN_CUTOFF = nullptr;
    TQorNumber* RifLambdaAlMinimo = nullptr;
    TQorNumber* RifLambdaFuoriMinimo = nullptr;
    TQorNumber* RifLambdaRiccoFreddo = nullptr;
    TQorNumber* CHECKUP = nullptr;
    TQorNumber* NUMERO_VOLTE_ALTO = nullptr; // the emulated square wave
    TQorNumber* NUVERO_VOLTE_BASSO = nullptr;
    TQorNumber* NUMERO_RIPETIZIONI_ONDA = nullptr;
    TQorNumber* NUMERO_VOLTE_TRI = nullptr;
    TQorNumber* NUMERO_RIPETIZIONI_TRI = nullptr;
    TQorPacketData* VAL_GIRI = nullptr;
    TQorPacketData* VALORE_MINIMO_TPS = nullptr;
    TQorPacketData* FASCIA_LAMBDA = nullptr;
    TQorPacketData* FASCIA_TPS = nullptr;

    // Fills every pointer from Module's components. False when one is missing or of another
    // class; Missing then names it (and the pointers are all null again).
    bool Resolve(const TSerialDataModule& Module, QString& Missing);
    bool IsResolved() const { return TIPO_ACCENSIONE != nullptr; }
};
