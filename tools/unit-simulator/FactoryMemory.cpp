#include "FactoryMemory.h"

namespace UnitSim {

namespace {

struct TFactoryByte
{
    int Address;
    std::uint8_t Raw;
};

// Default user value -> raw, by each parameter's conversion (formula inverted and rounded
// half away from zero; the rpm ones with the coefficient 117000 of the default ignition type).
constexpr TFactoryByte FACTORY[] = {
    {161, 0},    // CHECKUP 0
    {162, 32},   // FLAG_GONFIGURAZIONE 32
    {163, 68},   // TIPO_ACCENSIONE 4 | TIPO_CAMBIO 0 | TIPO_EMULAZIONE 2 (table: 64)
    {164, 1},    // TipoSensore 0 (table: 1) | FLAG_CONFIGURAZIONE_2 0 | TIPO_SEGNALE_GIRI 0 | TIPO_TPS 0
    {165, 0},    // TIPO_SONDA_LAMBDA 0; FLAG_CONFIGURAZIONE_3 16 is stored inverted in bit 4: 0
    {166, 143},  // TPS_PER_AFFONDATA 2.8 V: 2.8 * 255 / 5 = 142.8
    {167, 100},  // POSIZIONE_IN_AFFONDATA
    {168, 100},  // POSIZIONE_DEFAULT
    {169, 18},   // NUMERO_VOLTE_ALTO 0.36 s / 0.02
    {170, 18},   // NUVERO_VOLTE_BASSO 0.36 s / 0.02
    {171, 0},    // NUMERO_VOLTE_TRI
    {172, 1},    // NUMERO_RIPETIZIONI_ONDA
    {173, 0},    // NUMERO_RIPETIZIONI_TRI
    {174, 60},   // VelIngrMinimo
    {175, 80},   // VelSmagrMinimo
    {177, 35},   // VelIngrCrociera
    {178, 60},   // VelSmagrCrociera
    {179, 20},   // QorNumberVelIngrSbana
    {180, 80},   // QorNumberVelSmagrSbana
    {182, 0},    // FrazDefEntroMinimo 0 (sign and magnitude)
    {183, 5},    // FrazDefEscoMinimo 5
    {184, 25},   // MassimaAperturaAlMinimo
    {185, 25},   // AperturaSfigFuoriMin
    {186, 8},    // AperturaSfigFuoriMinEco
    {187, 25},   // MinimaAperturaAlMinimo
    {188, 255},  // MassimaAperturaInCrociera
    {189, 255},  // MinimaAperturaInCrociera
    {194, 7},    // ISTERESI_MINIMO_TPS 0.14 V: 7.14
    {195, 71},   // ValoreMinimoTPS 1.4 V: 71.4
    {196, 102},  // TPSFasciaApprendimento 2 V
    {197, 179},  // QorNumberTPSRif2 3.5 V: 178.5
    {198, 28},   // RifLambdaRiccoFreddo 0.55 V: 28.05
    {199, 28},   // RifLambdaAlMinimo
    {200, 28},   // RifLambdaFuoriMinimo
    {202, 28},   // RifLambdaInPotenza
    {204, 78},   // GiriCutOff 1500 rpm: 117000 / 1500
    {205, 1},    // RITARDO_LETTURA_SONDA 5 s / 5
    {206, 80},   // POSIZIONE_IN_CUTOFF
    {207, 240},  // MASSIMA_APERTURA_ATTUATORE
    {208, 20},   // MINIMA_APERTURA_ATTUATORE
    {209, 120},  // RitardoSmagrPrimoGrasso
    {210, 1},    // NPassiPrimoMagroCrociera
    {211, 4},    // NPassiTestMagroPower
    {212, 10},   // TempoTraTestMagroPower 0.2 s / 0.02
    {213, 33},   // GiriSbananata 3600 rpm: 32.5
    {214, 4},    // NPassiPrimoMagroPower
    {215, 179},  // TPSSbananata 3.5 V: 178.5
    {216, 101},  // TEMPO_SOVRAPPOSIZIONE 0.4 s: (400 + 4) / 4
    {218, 100},  // PosizioneInOpenLoop
    {219, 0},    // PosizioneASondaFredda 0
    // Byte 223 is GiriPerCambio or TempoDiCicchetto depending on TIPO_CAMBIO; with the
    // default changeover (deceleration) it holds the rpm: 2000 rpm = 117000 / 58.5.
    {223, 59},
    {224, 128},  // TEMPERATURA_PER_CAMBIO 25 C: ratio 1.0 = r / (255 - r)
    {225, 10},   // GiriFuoriGiri 12000 rpm: 9.75
    {226, 0},    // TIPO_COMMUTATORE
};

constexpr int UNDEFINED[] = {176, 181, 190, 191, 192, 193, 201, 203, 217, 220, 221, 222};

} // namespace

TMemory FactoryMemory()
{
    TMemory m{};
    for (const auto& b : FACTORY)
        m[static_cast<std::size_t>(b.Address)] = b.Raw;
    return m;
}

bool IsDefinedAddress(int Address)
{
    if (Address < CONFIG_FIRST || Address > CONFIG_LAST)
        return false;
    for (int a : UNDEFINED)
        if (a == Address)
            return false;
    return true;
}

} // namespace UnitSim
