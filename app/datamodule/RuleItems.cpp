/*
 * Looks up by name the items the parameter rules use and stores them as typed pointers. Two tables
 * pair each component name with the member that receives it, one for each item class, and Resolve
 * walks them in turn. The pointers are taken over together or not at all, which is why IsResolved
 * can test a single one.
 */
#include "RuleItems.h"

#include "QorNumber.h"
#include "QorPacketData.h"
#include "SerialDataModule.h"

#include <utility>

// Stops at the first item not found, so Missing names one item even when several are absent; on
// success Missing is not changed.
bool TRuleItems::Resolve(const TSerialDataModule& Module, QString& Missing)
{
    // A member added to the struct needs a row here or in the packets table, or it stays null
    // while Resolve still returns true. The strings must match the component names exactly,
    // including unusual spellings such as NUVERO_VOLTE_BASSO.
    static const std::pair<const char*, TQorNumber* TRuleItems::*> numbers[] = {
        {"TIPO_ACCENSIONE", &TRuleItems::TIPO_ACCENSIONE},
        {"TIPO_CAMBIO", &TRuleItems::TIPO_CAMBIO},
        {"TIPO_TPS", &TRuleItems::TIPO_TPS},
        {"TIPO_COMMUTATORE", &TRuleItems::TIPO_COMMUTATORE},
        {"GiriPerCambio", &TRuleItems::GiriPerCambio},
        {"GiriSbananata", &TRuleItems::GiriSbananata},
        {"GiriCutOff", &TRuleItems::GiriCutOff},
        {"GiriFuoriGiri", &TRuleItems::GiriFuoriGiri},
        {"TempoDiCicchetto", &TRuleItems::TempoDiCicchetto},
        {"TPS_PER_AFFONDATA", &TRuleItems::TPS_PER_AFFONDATA},
        {"TPSSbananata", &TRuleItems::TPSSbananata},
        {"TPSFasciaApprendimento", &TRuleItems::TPSFasciaApprendimento},
        {"FLAG_CONFIGURAZIONE_3", &TRuleItems::FLAG_CONFIGURAZIONE_3},
        {"MASSIMA_APERTURA_ATTUATORE", &TRuleItems::MASSIMA_APERTURA_ATTUATORE},
        {"MINIMA_APERTURA_ATTUATORE", &TRuleItems::MINIMA_APERTURA_ATTUATORE},
        {"POSIZIONE_DEFAULT", &TRuleItems::POSIZIONE_DEFAULT},
        {"POSIZIONE_IN_CUTOFF", &TRuleItems::POSIZIONE_IN_CUTOFF},
        {"RifLambdaAlMinimo", &TRuleItems::RifLambdaAlMinimo},
        {"RifLambdaFuoriMinimo", &TRuleItems::RifLambdaFuoriMinimo},
        {"RifLambdaRiccoFreddo", &TRuleItems::RifLambdaRiccoFreddo},
        {"CHECKUP", &TRuleItems::CHECKUP},
        {"NUMERO_VOLTE_ALTO", &TRuleItems::NUMERO_VOLTE_ALTO},
        {"NUVERO_VOLTE_BASSO", &TRuleItems::NUVERO_VOLTE_BASSO},
        {"NUMERO_RIPETIZIONI_ONDA", &TRuleItems::NUMERO_RIPETIZIONI_ONDA},
        {"NUMERO_VOLTE_TRI", &TRuleItems::NUMERO_VOLTE_TRI},
        {"NUMERO_RIPETIZIONI_TRI", &TRuleItems::NUMERO_RIPETIZIONI_TRI},
    };
    static const std::pair<const char*, TQorPacketData* TRuleItems::*> packets[] = {
        {"VAL_GIRI", &TRuleItems::VAL_GIRI},
        {"VALORE_MINIMO_TPS", &TRuleItems::VALORE_MINIMO_TPS},
        {"FASCIA_LAMBDA", &TRuleItems::FASCIA_LAMBDA},
        {"FASCIA_TPS", &TRuleItems::FASCIA_TPS},
    };
    // Filled in place of this object, so a failed lookup leaves the pointers held before the call
    // as they were.
    TRuleItems found;
    // The condition assigns the looked-up pointer to its member and then tests it for null. If
    // CHECKUP is not found, Missing becomes "CHECKUP (TQorNumber)".
    for (const auto& [name, slot] : numbers)
        if (!(found.*slot = Module.Number(QLatin1String(name)))) {
            Missing = QStringLiteral("%1 (TQorNumber)").arg(QLatin1String(name));
            return false;
        }
    for (const auto& [name, slot] : packets)
        if (!(found.*slot = Module.Packet(QLatin1String(name)))) {
            Missing = QStringLiteral("%1 (TQorPacketData)").arg(QLatin1String(name));
            return false;
        }
    *this = found;
    return true;
}
