// The catalogue of the data module, row by row against the parameter tables: creation order,
// encoding, limits, defaults, file keys, groups, handlers and conversion tables.

#include "DataModuleFixture.h"

#include "DataRefresher.h"
#include "QorConnection.h"
#include "QorNumber.h"
#include "QorPacketData.h"
#include "Translator.h"

#include "CatalogueDescription.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

namespace {

// One expected row for a scalar parameter. EveryScalarParameterMatchesItsRow compares the fields
// with the properties of the item called Name, so a deliberate change to the catalogue has to be
// made here as well.
struct TNumberRow
{
    // Creation number, which fixes the item's place in Components(). It shares one sequence with
    // the numbers in kPackets: 18, 20 to 25, 28 and 29 are absent here because live values hold
    // them.
    int No;
    const char* Name;
    int Address; // -1: addressed by serial code
    // Bits of the byte that belong to this item. Several items can share an address: 163 holds
    // masks 7, 24 and 96, which do not overlap. For a field above bit 0, D can shift it down: with
    // mask 24 and D = 8, the raw bits 16 mean 2.
    int Mask;
    TransformationType Transformation;
    // For ttFormula the user value is (A * raw + B) / (C * raw + D). TEMPO_SOVRAPPOSIZIONE with 4,
    // -4, 0, 1000 turns raw 101 into 400 / 1000 = 0.4 s. With 0, 117000, 1, 0 the same formula
    // becomes a reciprocal, 117000 / raw. The neutral set is 1, 0, 0, 1.
    double A, B, C, D;
    const char* Unit;
    // These are in user units, not raw ones: RITARDO_LETTURA_SONDA has the maximum 1275 because
    // raw 255 times 5 gives 1275 s. Precision is the step the converted value is rounded to, so
    // 2017.2 with a step of 100 becomes 2000.
    double Precision, Min, Max;
    // Rows with true here carry 0 for both Min and Max; those zeros are placeholders and not a
    // range that admits only 0.
    bool DisableLimits;
    // Also a user value. For FLAG_CONFIGURAZIONE_3 the default 16 corresponds to raw 0, because
    // its conversion inverts that bit.
    double Default;
    int Group;
    // Compared verbatim, so it must be copied and not derived from Name: the key of TipoSensore is
    // "TIPO DI SENSORE", while that of GiriSbananata is written with an underscore.
    const char* Key;
    const char* Section;
    const char* Handlers; // G OnGetData, S OnSetData, U OnConvertToUser, E OnConvertToEcu
};

// The order of the rows does not matter to the tests, since items are looked up by Name and placed
// by No. The numbers must stay within 1 to 71, because they index a list of 72 names.
const TNumberRow kNumbers[] = {
    {1, "TIPO_ACCENSIONE", 163, 7, ttNone, 1, 0, 0, 1, "", 0, 0, 0, true, 4, 0, "TIPO ACCENSIONE", "CONFIGURAZIONE", "GS"},
    {2, "TIPO_SEGNALE_GIRI", 164, 16, ttFormula, 1, 0, 0, 16, "", 0, 0, 0, true, 0, 0, "TIPO SEGNALE GIRI", "CONFIGURAZIONE", ""},
    {3, "TIPO_CAMBIO", 163, 24, ttFormula, 1, 0, 0, 8, "", 0, 0, 0, true, 0, 0, "TIPO CAMBIO", "CONFIGURAZIONE", "S"},
    {4, "TEMPO_SOVRAPPOSIZIONE", 216, 255, ttFormula, 4, -4, 0, 1000, "s", 0.01, 0, 1, false, 0.4, 0, "TEMPO DI SOVRAPPOSIZIONE", "CONFIGURAZIONE", ""},
    {5, "TIPO_TPS", 164, 224, ttFormula, 1, 0, 0, 32, "", 0, 0, 0, true, 0, 0, "TIPO DI TPS", "CONFIGURAZIONE", "GS"},
    {6, "TIPO_SONDA_LAMBDA", 165, 224, ttFormula, 1, 0, 0, 32, "", 0, 0, 0, true, 0, 0, "TIPO SONDA LAMBDA", "CONFIGURAZIONE", "S"},
    {7, "RITARDO_LETTURA_SONDA", 205, 255, ttFormula, 5, 0, 0, 1, "s", 5, 5, 1275, false, 5, 0, "RITARDO LETTURA SONDA", "CONFIGURAZIONE", ""},
    {8, "MASSIMA_APERTURA_ATTUATORE", 207, 255, ttNone, 1, 0, 0, 1, "", 1, 0, 240, false, 240, 0, "MASSIMA APERTURA ATTUATORE", "CONFIGURAZIONE", "GS"},
    {9, "MINIMA_APERTURA_ATTUATORE", 208, 255, ttNone, 1, 0, 0, 1, "", 1, 20, 240, false, 20, 0, "MINIMA APERTURA ATTUATORE", "CONFIGURAZIONE", "GS"},
    {10, "FLAG_GONFIGURAZIONE", 162, 255, ttNone, 1, 0, 0, 1, "", 0, 0, 0, true, 32, 0, "FLAG DI CONFIGURAZIONE", "CONFIGURAZIONE", "S"},
    {11, "POSIZIONE_IN_AFFONDATA", 167, 255, ttNone, 1, 0, 0, 1, "", 1, 0, 240, false, 100, 0, "POSIZIONE IN AFFONDATA", "CONFIGURAZIONE", ""},
    {12, "TPS_PER_AFFONDATA", 166, 255, ttFormula, 5, 0, 0, 255, "V", 0.1, 0, 5, false, 2.8, 0, "TPS PER AFFONDATA", "CONFIGURAZIONE", ""},
    {13, "POSIZIONE_IN_CUTOFF", 206, 255, ttNone, 1, 0, 0, 1, "", 1, 20, 240, false, 80, 0, "POSIZIONE IN CUTOFF", "CONFIGURAZIONE", ""},
    {14, "POSIZIONE_DEFAULT", 168, 255, ttNone, 1, 0, 0, 1, "", 1, 20, 240, false, 100, 0, "POSIZIONE DEFAULT FISSO", "CONFIGURAZIONE", ""},
    {15, "FLAG_CONFIGURAZIONE_2", 164, 8, ttNone, 1, 0, 0, 1, "", 0, 0, 0, true, 0, 0, "FLAG CONFIGURAZIONE 2", "CONFIGURAZIONE", ""},
    {16, "ISTERESI_MINIMO_TPS", 194, 255, ttFormula, 5, 0, 0, 255, "V", 0.01, 0, 0.5, false, 0.14, 0, "ISTERESI MINIMO TPS", "CONFIGURAZIONE", ""},
    {17, "CHECKUP", 161, 255, ttNone, 1, 0, 0, 1, "", 1, 0, 0, true, 0, 0, "CHECKUP", "CONFIGURAZIONE", ""},
    {19, "TEMPERATURA_PER_CAMBIO", 224, 255, ttNonLinearTabled, 5, 0, -5, 1275, "°C", 1, 0, 40, false, 25, 0, "TEMPERATURA PER CAMBIO", "CONFIGURAZIONE", ""},
    {26, "TIPO_COMMUTATORE", 226, 255, ttNone, 1, 0, 0, 1, "", 0, 0, 0, true, 0, 0, "TIPO COMMUTATORE", "CONFIGURAZIONE", "G"},
    {27, "RIPROGRAMMAZIONE", -1, 255, ttNone, 1, 0, 0, 1, "", 0, 0, 0, true, 0, 0, "RIPROGRAMMAZIONE", "COMANDI", ""},
    {30, "GiriPerCambio", 223, 255, ttFormula, 0, 117000, 1, 0, "RPM", 100, 1000, 3000, false, 2000, 1, "RIFERIMENTO GIRI CAMBIO", "CONFIGURAZIONE", ""},
    {31, "GiriSbananata", 213, 255, ttFormula, 0, 117000, 1, 0, "RPM", 100, 0, 8000, false, 3600, 1, "GIRI_SBANANATA", "CONFIGURAZIONE", ""},
    {32, "GiriCutOff", 204, 255, ttFormula, 0, 117000, 1, 0, "RPM", 100, 0, 8000, false, 1500, 1, "GIRI CUTOFF", "CONFIGURAZIONE", ""},
    {33, "GiriFuoriGiri", 225, 255, ttFormula, 0, 117000, 1, 0, "RPM", 100, 0, 8000, false, 12000, 1, "GIRI FUORI GIRI", "CONFIGURAZIONE", ""},
    {34, "TipoSensore", 164, 7, ttTabled, 1, 0, 0, 1, "", 0, 0, 0, true, 0, 0, "TIPO DI SENSORE", "CONFIGURAZIONE", ""},
    {35, "NUMERO_VOLTE_ALTO", 169, 255, ttFormula, 20, 0, 0, 1000, "s", 0.01, 0, 5, false, 0.36, 0, "NUMERO DI VOLTE ALTO", "CONFIGURAZIONE", ""},
    {36, "NUVERO_VOLTE_BASSO", 170, 255, ttFormula, 20, 0, 0, 1000, "s", 0.01, 0, 5, false, 0.36, 0, "NUMERO DI VOLTE BASSO", "CONFIGURAZIONE", ""},
    {37, "NUMERO_VOLTE_TRI", 171, 255, ttNone, 1, 0, 0, 1, "s", 1, 0, 255, false, 0, 0, "NUMERO DI VOLTE TRI", "CONFIGURAZIONE", ""},
    {38, "NUMERO_RIPETIZIONI_ONDA", 172, 255, ttNone, 1, 0, 0, 1, "s", 1, 0, 255, false, 1, 0, "NUMERO RIPETIZIONI ONDA", "CONFIGURAZIONE", ""},
    {39, "NUMERO_RIPETIZIONI_TRI", 173, 255, ttNone, 1, 0, 0, 1, "s", 0.01, 0, 255, false, 0, 0, "NUMERO RIPETIZIONI TRI", "CONFIGURAZIONE", ""},
    {40, "RifLambdaAlMinimo", 199, 255, ttFormula, 5, 0, 0, 255, "V", 0.01, 0.5, 5, false, 0.55, 0, "RIF LAMBDA MINIMO", "CONFIGURAZIONE", "S"},
    {41, "RifLambdaFuoriMinimo", 200, 255, ttFormula, 5, 0, 0, 255, "V", 0.01, 0.5, 5, false, 0.55, 0, "RIF LAMBDA FUORI MINIMO", "CONFIGURAZIONE", ""},
    {42, "RifLambdaRiccoFreddo", 198, 255, ttFormula, 5, 0, 0, 255, "V", 0.01, 0, 5, false, 0.55, 0, "RICCO FREDDO", "CONFIGURAZIONE", ""},
    {43, "TIPO_EMULAZIONE", 163, 96, ttTabled, 1, 0, 0, 32, "", 0, 0, 0, true, 2, 0, "TIPO DI EMULAZIONE", "CONFIGURAZIONE", ""},
    {44, "AperturaSfigFuoriMin", 185, 255, ttNone, 1, 0, 0, 1, "", 1, 0, 255, false, 25, 0, "FRAZ DEF SOPRA DEF SFIG", "CONFIGURAZIONE", ""},
    {45, "FLAG_CONFIGURAZIONE_3", 165, 255, ttCustom, 1, 0, 0, 1, "", 0, 0, 0, true, 16, 0, "FLAG CONFIGURAZIONE 3", "CONFIGURAZIONE", "UE"},
    {46, "AperturaSfigFuoriMinEco", 186, 255, ttNone, 1, 0, 0, 1, "", 1, 0, 250, false, 8, 0, "FRAZ DEF SOTTO DEF SFIG ECO", "CONFIGURAZIONE", ""},
    {47, "TPSFasciaApprendimento", 196, 255, ttFormula, 5, 0, 0, 255, "V", 0.1, 1.4, 3.4, false, 2, 0, "TPS FASCIA APPRENDIMENTO", "CONFIGURAZIONE", ""},
    {48, "PosizioneASondaFredda", 219, 255, ttCustom, 1, 0, 0, 1, "", 1, -127, 128, false, 0, 0, "POSIZIONE DOPO CAMBIO", "CONFIGURAZIONE", "UE"},
    {49, "RifLambdaInPotenza", 202, 255, ttFormula, 5, 0, 0, 255, "V", 0.01, 0.5, 5, false, 0.55, 0, "RIF LAMBDA IN POTENZA", "CONFIGURAZIONE", ""},
    {50, "TempoTraTestMagroPower", 212, 255, ttFormula, 20, 0, 0, 1000, "s", 0.01, 0, 5, false, 0.2, 0, "NUMERO DI PASSI AL PRIMO GRASSO IN SBANANATA", "CONFIGURAZIONE", ""},
    {51, "NPassiPrimoMagroPower", 214, 255, ttNone, 1, 0, 0, 1, "", 1, 1, 20, false, 4, 0, "NUMERO DI PASSI AL PRIMO MAGRO IN SBANANATA", "CONFIGURAZIONE", ""},
    {52, "NPassiTestMagroPower", 211, 255, ttNone, 1, 0, 0, 1, "", 1, 1, 20, false, 4, 0, "NUMERO DI PASSI AL PRIMO MAGRO IN SBANANATA", "CONFIGURAZIONE", ""},
    {53, "TPSSbananata", 215, 255, ttFormula, 5, 0, 0, 255, "V", 0.1, 0, 5, false, 3.5, 0, "TPS INIZIO FASCIA SBANANATA", "CONFIGURAZIONE", ""},
    {54, "QorNumberTPSRif2", 197, 255, ttFormula, 5, 0, 0, 255, "V", 0.1, 0, 5, false, 3.5, 0, "TPS SBANANATA", "CONFIGURAZIONE", ""},
    {55, "PosizioneInOpenLoop", 218, 255, ttNone, 1, 0, 0, 1, "", 1, 20, 240, false, 100, 0, "POSIZIONE IN OPEN LOOP", "CONFIGURAZIONE", ""},
    {56, "TempoDiCicchetto", 223, 255, ttFormula, 20, 0, 0, 1000, "s", 0.01, 0, 5, false, 1, 0, "TEMPO DI CICCHETTO", "CONFIGURAZIONE", ""},
    {57, "VelIngrMinimo", 174, 255, ttNone, 1, 0, 0, 1, "ms", 1, 2, 255, false, 60, 0, "TEMPO TRA PASSI AD INGRASSARE AL MINIMO", "CONFIGURAZIONE", ""},
    {58, "VelSmagrMinimo", 175, 255, ttNone, 1, 0, 0, 1, "ms", 1, 2, 255, false, 80, 0, "TEMPO TRA PASSI A SMAGRIRE AL MINIMO", "CONFIGURAZIONE", ""},
    {59, "VelIngrCrociera", 177, 255, ttNone, 1, 0, 0, 1, "ms", 1, 2, 255, false, 35, 0, "TEMPO TRA PASSI AD INGRASSARE IN CROCIERA", "CONFIGURAZIONE", ""},
    {60, "VelSmagrCrociera", 178, 255, ttNone, 1, 0, 0, 1, "ms", 1, 2, 255, false, 60, 0, "TEMPO TRA PASSI A SMAGRIRE IN CROCIERA", "CONFIGURAZIONE", ""},
    {61, "MinimaAperturaAlMinimo", 187, 255, ttNone, 1, 0, 0, 1, "", 1, 0, 240, false, 25, 0, "MINIMA APERTURA ATTUATORE AL MINIMO", "CONFIGURAZIONE", "GS"},
    {62, "MassimaAperturaAlMinimo", 184, 255, ttNone, 1, 0, 0, 1, "", 1, 0, 240, false, 25, 0, "MASSIMA APERTURA ATTUATORE AL MINIMO", "CONFIGURAZIONE", ""},
    {63, "MinimaAperturaInCrociera", 189, 255, ttNone, 1, 0, 0, 1, "", 1, 0, 255, false, 255, 0, "MINIMA APERTURA ATTUATORE IN CROCIERA", "CONFIGURAZIONE", ""},
    {64, "MassimaAperturaInCrociera", 188, 255, ttNone, 1, 0, 0, 1, "", 1, 0, 255, false, 255, 0, "MASSIMA APERTURA ATTUATORE IN CROCIERA", "CONFIGURAZIONE", ""},
    {65, "FrazDefEntroMinimo", 182, 255, ttCustom, 1, 0, 0, 1, "", 1, -100, 100, false, 0, 0, "POSIZIONE IN ENTRATA AL MINIMO", "CONFIGURAZIONE", "GSUE"},
    {66, "FrazDefEscoMinimo", 183, 255, ttCustom, 1, 0, 0, 1, "", 1, -100, 100, false, 5, 0, "POSIZIONE IN USCITA DAL MINIMO", "CONFIGURAZIONE", "GSUE"},
    {67, "ValoreMinimoTPS", 195, 255, ttFormula, 5, 0, 0, 255, "V", 0.1, 0, 5, false, 1.4, 0, "MINIMO TPS", "CONFIGURAZIONE", ""},
    {68, "RitardoSmagrPrimoGrasso", 209, 255, ttNone, 1, 0, 0, 1, "ms", 1, 0, 255, false, 120, 0, "NUMERO DI PASSI AL PRIMO GRASSO IN CROCIERA", "CONFIGURAZIONE", ""},
    {69, "NPassiPrimoMagroCrociera", 210, 255, ttNone, 1, 0, 0, 1, "", 1, 1, 20, false, 1, 0, "NUMERO DI PASSI AL PRIMO MAGRO IN CROCIERA", "CONFIGURAZIONE", ""},
    {70, "QorNumberVelSmagrSbana", 180, 255, ttNone, 1, 0, 0, 1, "ms", 1, 2, 255, false, 80, 0, "TEMPO TRA PASSI A SMAGRIRE SBANA", "CONFIGURAZIONE", ""},
    {71, "QorNumberVelIngrSbana", 179, 255, ttNone, 1, 0, 0, 1, "ms", 1, 2, 255, false, 20, 0, "TEMPO TRA PASSI AD INGRASSARE SBANA", "CONFIGURAZIONE", ""},
};

// One expected row for a live value. It is shorter than TNumberRow because the properties these
// items have in common, such as mask, length and interval, are checked as constants in
// EveryLiveValueMatchesItsRow.
struct TPacketRow
{
    int No;
    const char* Name;
    // Position of the value in the packet. The nine rows use the offsets 0 to 8 once each, though
    // not in the order of their numbers: VAL_GIRI is the last row and has offset 0.
    int Offset;
    TransformationType Transformation;
    double A, B, C, D;
    double Precision;
    // Same letters as in TNumberRow, but only G is looked at for live values; another letter here
    // would be ignored.
    const char* Handlers;
};

// The coefficients work as for the scalar parameters. Raw 51 of VALOR_TPS is 5 * 51 / 255 = 1.00,
// and raw 58 of VAL_GIRI is 117000 / 58 = 2017.2, which the finer step of 10 rounds to 2020
// instead of 2000.
const TPacketRow kPackets[] = {
    {18, "VALORE_LAMBDA", 1, ttFormula, 5, 0, 0, 255, 0.01, ""},
    {20, "VALOR_TPS", 2, ttFormula, 5, 0, 0, 255, 0.01, ""},
    {21, "VALORE_MINIMO_TPS", 3, ttFormula, 5, 0, 0, 255, 0.01, ""},
    {22, "POSIZIONE_ATTUATORE", 4, ttNone, 1, 0, 0, 1, 1, ""},
    {23, "VALORE_POSIZIONE_DEFAULT", 5, ttNone, 1, 0, 0, 1, 1, ""},
    {24, "FASCIA_TPS", 7, ttNone, 1, 0, 0, 1, 0, "G"},
    {25, "FASCIA_LAMBDA", 6, ttNone, 1, 0, 0, 1, 0, "G"},
    {28, "VAL_TEMPERATURA", 8, ttNonLinearTabled, 5, 0, -5, 1275, 1, ""},
    {29, "VAL_GIRI", 0, ttFormula, 0, 117000, 1, 0, 10, "G"},
};

// One point of the temperature curve. Ratio is the table's ECU column and Celsius its user column;
// the ratio is not the raw byte but what the coefficients make of it.
struct TTemperatureRow
{
    int Celsius;
    double Ratio;
};

// With the coefficients 5, 0, -5, 1275 the table input is 5 * raw / (1275 - 5 * raw), which is raw
// / (255 - raw). The ratios fall as the temperature rises, so a lookup has to cope with a
// descending ECU column. From -55 to 180 in steps of 5 there are 48 points, the count the table
// test writes out.
const TTemperatureRow kTemperature[] = {
    {-55, 97.578},
    {-50, 67.65},
    {-45, 47.538},
    {-40, 33.831},
    {-35, 24.359},
    {-30, 17.753},
    {-25, 13.067},
    {-20, 9.7228},
    {-15, 7.3007},
    {-10, 5.5361},
    {-5, 4.2332},
    {0, 3.266},
    {5, 2.5392},
    {10, 1.9902},
    {15, 1.5709},
    {20, 1.2492},
    {25, 1.0},
    {30, 0.805},
    {35, 0.65326},
    {40, 0.5329},
    {45, 0.4371},
    {50, 0.36},
    {55, 0.299},
    {60, 0.2493},
    {65, 0.2088},
    {70, 0.1757},
    {75, 0.148},
    {80, 0.1262},
    {85, 0.1076},
    {90, 0.09215},
    {95, 0.07922},
    {100, 0.0683},
    {105, 0.05924},
    {110, 0.05153},
    {115, 0.04492},
    {120, 0.0392},
    {125, 0.0343},
    {130, 0.03018},
    {135, 0.02665},
    {140, 0.023594},
    {145, 0.0209},
    {150, 0.0186},
    {155, 0.0166},
    {160, 0.01486},
    {165, 0.01332},
    {170, 0.01198},
    {175, 0.01079},
    {180, 0.00974},
};

// Tells whether a handler letter occurs in a row. An empty string means no handlers and gives
// false for any letter. Handlers must not be null, and h must not be the terminating zero, which
// strchr would find in every string.
bool Has(const char* Handlers, char h)
{
    return std::strchr(Handlers, h) != nullptr;
}

// Adds nothing to its base; it only gives these tests their own suite name. The data module dm
// comes from DataModuleFixture, and GoogleTest constructs a new fixture object for each TEST_F.
class CatalogueTest : public DataModuleFixture
{
};

// Pins the position of the components as well as their names, so inserting or moving one in the
// catalogue shifts the indices below and fails here.
TEST_F(CatalogueTest, ComponentsComeInCreationOrder)
{
    // Asserted first so that a refused catalogue shows its own error text instead of a string of
    // failures about missing components.
    ASSERT_TRUE(dm->IsValid()) << dm->Error().toStdString();
    const QList<QObject*>& c = dm->Components();
    // 71 numbered items plus the connection, the refresher and the translator. It has to be an
    // assertion because the lines below index up to 73 without a further check.
    ASSERT_EQ(c.size(), 74);
    EXPECT_EQ(c[0]->objectName(), "QorConnection");
    EXPECT_NE(qobject_cast<TQorConnection*>(c[0]), nullptr);
    EXPECT_EQ(c[1]->objectName(), "DataRefresher");
    EXPECT_NE(qobject_cast<TDataRefresher*>(c[1]), nullptr);
    EXPECT_EQ(c[34]->objectName(), "Translator");
    EXPECT_NE(qobject_cast<TTranslator*>(c[34]), nullptr);
    // Item n stands at 1 + n before the translator and at 2 + n after it.
    QStringList names(72);
    // The two tables together fill entries 1 to 71; entry 0 stays unused so that a number can
    // serve as the index. A number missing from both leaves an empty name, which then fails the
    // comparison in the loop below.
    for (const TNumberRow& r : kNumbers)
        names[r.No] = r.Name;
    for (const TPacketRow& r : kPackets)
        names[r.No] = r.Name;
    // Item 32 is at index 33, the translator takes 34, and item 33 follows at 35.
    for (int n = 1; n <= 71; ++n)
        EXPECT_EQ(c[n <= 32 ? n + 1 : n + 2]->objectName(), names[n]) << "item " << n;
    // The accessors must return the very objects in the list, hence the comparison of pointers and
    // not of names.
    EXPECT_EQ(dm->QorConnection(), c[0]);
    EXPECT_EQ(dm->DataRefresher(), c[1]);
    EXPECT_EQ(dm->Translator(), c[34]);
    EXPECT_TRUE(dm->QorConnection()->AutoLoadLibrary());
    EXPECT_EQ(dm->QorConnection()->DllName(), "SerQorDL.dll");
    EXPECT_EQ(dm->DataRefresher()->Connection(), dm->QorConnection());
    EXPECT_TRUE(dm->Translator()->DllName().isEmpty());
    // Code that reaches the module through this global has to get the instance the fixture built.
    EXPECT_EQ(SerialDataModule, dm.get());
}

TEST_F(CatalogueTest, EveryScalarParameterMatchesItsRow)
{
    // The numbers 1 to 71 less the nine live values. The loop below walks the rows and not the
    // module, so by itself it would not notice a row that was dropped.
    ASSERT_EQ(std::size(kNumbers), 62u);
    for (const TNumberRow& r : kNumbers) {
        // Adds the item's name to any failure in this round; without it the shared checks would
        // not tell which row was wrong.
        SCOPED_TRACE(r.Name);
        TQorNumber* n = dm->Number(r.Name);
        // The pointer is dereferenced right below. An assertion leaves the whole test, so the rows
        // after an unknown name are not checked in that run.
        ASSERT_NE(n, nullptr);
        // A negative address in the row selects the other way of addressing. RIPROGRAMMAZIONE is
        // the only such row and is expected to have serial code 0.
        EXPECT_EQ(n->ByAddress(), r.Address >= 0);
        if (r.Address >= 0)
            EXPECT_EQ(n->Address(), r.Address);
        else
            EXPECT_EQ(n->SerialCode(), 0);
        EXPECT_EQ(n->DataMask(), r.Mask);
        EXPECT_EQ(n->Transformation(), r.Transformation);
        EXPECT_DOUBLE_EQ(n->CoeffA(), r.A);
        EXPECT_DOUBLE_EQ(n->CoeffB(), r.B);
        EXPECT_DOUBLE_EQ(n->CoeffC(), r.C);
        EXPECT_DOUBLE_EQ(n->CoeffD(), r.D);
        // The row text is UTF-8: the degree sign in the unit of TEMPERATURA_PER_CAMBIO takes two
        // bytes and would come out as two characters if read as Latin-1.
        EXPECT_EQ(n->MeasureUnit(), QString::fromUtf8(r.Unit));
        EXPECT_DOUBLE_EQ(n->Precision(), r.Precision);
        EXPECT_DOUBLE_EQ(n->ValueMin(), r.Min);
        EXPECT_DOUBLE_EQ(n->ValueMax(), r.Max);
        EXPECT_EQ(n->DisableLimits(), r.DisableLimits);
        EXPECT_DOUBLE_EQ(n->DefaultValue(), r.Default);
        EXPECT_EQ(n->DataGroup(), r.Group);
        EXPECT_EQ(n->FileKeyName(), QString::fromUtf8(r.Key));
        EXPECT_EQ(n->FileSection(), QString::fromUtf8(r.Section));
        // Common values.
        EXPECT_EQ(n->Connection(), dm->QorConnection());
        EXPECT_EQ(n->RowIndex(), -1);
        EXPECT_EQ(n->ColIndex(), -1);
        // One unsigned byte per parameter, which is why no mask in the table exceeds 255. Negative
        // user values such as those of PosizioneASondaFredda therefore come from the conversion
        // and not from a signed read.
        EXPECT_EQ(n->DataLength(), 1);
        EXPECT_FALSE(n->Signed());
        EXPECT_TRUE(n->StoreUserValue());
        EXPECT_FALSE(n->ReadOnly());
        EXPECT_FALSE(n->OldReadFileMode());
        // Handlers, and no others.
        EXPECT_EQ(bool(n->OnGetData), Has(r.Handlers, 'G'));
        // Comparing both sides as booleans catches a handler that is missing and also one that is
        // bound without its letter in the row.
        EXPECT_EQ(bool(n->OnSetData), Has(r.Handlers, 'S'));
        EXPECT_EQ(bool(n->OnConvertToUser), Has(r.Handlers, 'U'));
        EXPECT_EQ(bool(n->OnConvertToEcu), Has(r.Handlers, 'E'));
        // The rows have no letters for these three, so binding one of them in the catalogue needs
        // a new letter as well as a change here.
        EXPECT_FALSE(bool(n->BeforeGetData));
        EXPECT_FALSE(bool(n->BeforeSetData));
        EXPECT_FALSE(bool(n->OnError));
    }
}

TEST_F(CatalogueTest, EveryLiveValueMatchesItsRow)
{
    for (const TPacketRow& r : kPackets) {
        SCOPED_TRACE(r.Name);
        TQorPacketData* p = dm->Packet(r.Name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Offset(), r.Offset);
        EXPECT_EQ(p->Transformation(), r.Transformation);
        EXPECT_DOUBLE_EQ(p->CoeffA(), r.A);
        EXPECT_DOUBLE_EQ(p->CoeffB(), r.B);
        EXPECT_DOUBLE_EQ(p->CoeffC(), r.C);
        EXPECT_DOUBLE_EQ(p->CoeffD(), r.D);
        EXPECT_DOUBLE_EQ(p->Precision(), r.Precision);
        EXPECT_EQ(p->DataRefresher(), dm->DataRefresher());
        EXPECT_TRUE(p->Active());
        EXPECT_TRUE(p->Registered());
        // From here on the values are the same for the nine live items; a live value that needs
        // its own interval, mask or length would need a new column in TPacketRow.
        EXPECT_EQ(p->TimeInterval(), 100);
        EXPECT_EQ(p->DataMask(), 255);
        EXPECT_EQ(p->DataLength(), 1);
        EXPECT_TRUE(p->DisableLimits());
        EXPECT_TRUE(p->ReadOnly());
        EXPECT_EQ(p->SerialCode(), 0);
        EXPECT_TRUE(p->MeasureUnit().isEmpty());
        EXPECT_TRUE(p->FileSection().isEmpty());
        EXPECT_TRUE(p->FileKeyName().isEmpty());
        // A live value has no connection of its own. It gets its data through the refresher
        // checked above, and it is the refresher that holds the connection.
        EXPECT_EQ(p->Connection(), nullptr);
        EXPECT_EQ(bool(p->OnGetData), Has(r.Handlers, 'G'));
    }
}

// Compares the stored tables only; whether a conversion uses them is the matter of the next test.
// A table does not follow from the transformation: TIPO_COMMUTATORE has one although its row says
// ttNone.
TEST_F(CatalogueTest, ConversionTablesAreStoredWithTheirItems)
{
    // Ecu and User are parallel columns and must have equal length, since the loop runs over Ecu
    // and reads User at the same index.
    struct TSmallTable { const char* Name; QList<double> Ecu, User; };
    const TSmallTable small[] = {
        {"TipoSensore", {1, 2, 4}, {0, 1, 2}},
        {"TIPO_EMULAZIONE", {0, 32, 64}, {0, 1, 2}},
        {"TIPO_COMMUTATORE", {5, 132}, {0, 1}},
    };
    for (const TSmallTable& t : small) {
        SCOPED_TRACE(t.Name);
        TQorSerialData* item = dm->Item(t.Name);
        // Stops before the loop asks for entries that a shorter table would not have.
        ASSERT_EQ(item->ConversionTableCount(), t.Ecu.size());
        for (int i = 0; i < t.Ecu.size(); ++i) {
            EXPECT_DOUBLE_EQ(item->GetEcuTableValue(i), t.Ecu[i]);
            EXPECT_DOUBLE_EQ(item->GetUserTableValue(i), t.User[i]);
        }
    }

    TQorSerialData* sign = dm->Item("PosizioneASondaFredda");
    // One entry for each value of a byte, so a raw value is also its own index.
    ASSERT_EQ(sign->ConversionTableCount(), 256);
    for (int e = 0; e < 256; ++e) {
        EXPECT_DOUBLE_EQ(sign->GetEcuTableValue(e), e);
        // The top bit is the sign and the other seven are the magnitude: 127 stays 127, 129 is -1
        // and 255 is -127. Both 0 and 128 mean zero, so the way back from user value 0 is not
        // unique in this table.
        EXPECT_DOUBLE_EQ(sign->GetUserTableValue(e), e < 128 ? e : (e == 128 ? 0 : 128 - e)) << e;
    }

    // The setting and the live reading must share one curve, otherwise the same raw byte would
    // show two temperatures.
    for (const char* name : {"TEMPERATURA_PER_CAMBIO", "VAL_TEMPERATURA"}) {
        SCOPED_TRACE(name);
        TQorSerialData* item = dm->Item(name);
        ASSERT_EQ(item->ConversionTableCount(), 48);
        for (int i = 0; i < 48; ++i) {
            EXPECT_DOUBLE_EQ(item->GetEcuTableValue(i), kTemperature[i].Ratio);
            EXPECT_DOUBLE_EQ(item->GetUserTableValue(i), kTemperature[i].Celsius);
        }
    }

    // No other item carries a table.
    int withTable = 0;
    // The cast gives null for components that are not serial data, and the condition skips them
    // before asking for a table.
    for (QObject* c : dm->Components())
        if (auto* item = qobject_cast<TQorSerialData*>(c); item && item->HasConversionTable())
            ++withTable;
    // Three small tables, the sign table and the two temperature tables. A seventh item with a
    // table fails here until its contents are checked above too.
    EXPECT_EQ(withTable, 6);
}

// Runs whole conversions with numbers worked out by hand, so the mask, coefficients, table,
// handlers and rounding are tested together and not only as stored properties.
TEST_F(CatalogueTest, ConversionsOfTheCatalogue)
{
    struct TCase { const char* Name; int Raw; double User; };
    const TCase cases[] = {
        {"TEMPERATURA_PER_CAMBIO", 128, 25},  // ratio 128/127 lies between 25 and 20 degrees
        {"GiriPerCambio", 58, 2000},          // 117000/58 = 2017.2, to the hundred
        {"PosizioneASondaFredda", 130, -2},
        {"PosizioneASondaFredda", 128, 0},
        {"PosizioneASondaFredda", 255, -127},
        {"FrazDefEscoMinimo", 133, -5},
        {"FLAG_CONFIGURAZIONE_3", 0, 16},
        {"FLAG_CONFIGURAZIONE_3", 16, 0},
        {"TEMPO_SOVRAPPOSIZIONE", 101, 0.4},
        {"TipoSensore", 4, 2},
        {"TIPO_TPS", 0xA0, 5},
    };
    // Here the two handler-driven conversions show: FrazDefEscoMinimo turns 133 into 128 - 133 =
    // -5 without having a table, and FLAG_CONFIGURAZIONE_3 inverts the bit worth 16, so 0 reads as
    // 16.
    for (const TCase& c : cases)
        EXPECT_DOUBLE_EQ(dm->Item(c.Name)->ConvertValueToUser(c.Raw), c.User) << c.Name << " " << c.Raw;
    // Back towards the unit (the items hold full bytes, so nothing is merged).
    EXPECT_EQ(dm->Item("PosizioneASondaFredda")->ConvertValueToEcu(-2, nullptr), 130);
    EXPECT_EQ(dm->Item("PosizioneASondaFredda")->ConvertValueToEcu(-1, nullptr), 129);
    EXPECT_EQ(dm->Item("FLAG_CONFIGURAZIONE_3")->ConvertValueToEcu(16, nullptr), 0);
    // The fraction is cut off and not rounded: 2.9 becomes 2, and inverting the bit worth 16 gives
    // 18. Rounding to 3 would give 19.
    EXPECT_EQ(dm->Item("FLAG_CONFIGURAZIONE_3")->ConvertValueToEcu(2.9, nullptr), 18);
    // The formula solved for raw: (1000 * 0.4 + 4) / 4 = 101, the same pair as in the table of
    // cases above.
    EXPECT_EQ(dm->Item("TEMPO_SOVRAPPOSIZIONE")->ConvertValueToEcu(0.4, nullptr), 101);
}

// Tests the parser alone, without building a module. The four faults are an indented line with
// nothing to continue, a class without a name, a property without an equals sign, and a repeated
// name.
TEST(CatalogueDescriptionTest, FaultsOfADescriptionAreReported)
{
    struct TCase { const char* Text; const char* Fault; };
    const TCase cases[] = {
        {"  DataMask = 7\n", "continuation"},
        {"TQorNumber\n", "expected"},
        {"TQorNumber A | DataMask 7\n", "is not"},
        {"TQorNumber A\nTQorNumber A\n", "twice"},
    };
    for (const TCase& c : cases) {
        // Declared inside the loop so that a description or message left by one case cannot
        // satisfy the next.
        QList<TComponentDescription> d;
        QString error;
        EXPECT_FALSE(ParseCatalogueDescription(QString::fromLatin1(c.Text), d, error)) << c.Text;
        // Only a fragment of the message is required, so its wording may change as long as these
        // words stay in it.
        EXPECT_TRUE(error.contains(QLatin1String(c.Fault))) << error.toStdString();
    }

    QList<TComponentDescription> d;
    QString error;
    ASSERT_TRUE(ParseCatalogueDescription(
        "# comment\ncommon TQorNumber | ByAddress = true\nTQorNumber A | Address = 1 | Coeffs = (1\n    2 3 4)\n",
        d, error));
    // The comment and the common line produce no component of their own.
    ASSERT_EQ(d.size(), 1);
    EXPECT_EQ(d[0].Name, "A");
    EXPECT_EQ(d[0].Line, 3);
    const QList<QPair<QString, QString>> props = {
        {"ByAddress", "true"}, {"Address", "1"}, {"Coeffs", "(1 2 3 4)"}};
    // The order counts: properties from the common line come before the item's own. The line break
    // and indentation inside the brackets shrink to a single blank.
    EXPECT_EQ(d[0].Properties, props);
}

TEST(CatalogueDescriptionTest, TheDataModuleRefusesAFaultyCatalogueNamingTheLine)
{
    struct TCase { const char* Line; const char* Fault; };
    const TCase cases[] = {
        {"TQorWidget X", "unknown class"},
        {"TQorNumber X | Adress = 3", "no property Adress"},
        {"TQorNumber X | DataMask = seven", "bad value"},
        {"TQorNumber X | Transformation = ttLinear", "ttLinear"},
        {"TQorNumber X | Transformation = ntSingle", "ntSingle"},  // a name of another enumeration
        {"TQorNumber X | Type = ttNone", "ttNone"},
        {"TQorNumber X | OnGetData = NoSuchHandler", "NoSuchHandler"},
        {"TQorNumber X | Connection = Nobody", "Nobody"},
        {"TQorNumber X | Connection = DataRefresher", "DataRefresher"},  // not a connection
        {"TQorPacketData X | DataRefresher = QorConnection", "QorConnection"},
        {"TQorNumber X | Coeffs = (1 2 3)", "Coeffs"},
        {"TQorNumber X | ConversionTable = (2 5 132 0)", "ConversionTable"},  // two rows need five numbers
    };
    for (const TCase& c : cases) {
        const QString text = QStringLiteral("TQorConnection QorConnection\nTDataRefresher DataRefresher\n%1\n")
                                 .arg(QLatin1String(c.Line));
        TSerialDataModule bad(nullptr, text);
        EXPECT_FALSE(bad.IsValid()) << c.Line;
        EXPECT_TRUE(bad.Error().startsWith(QLatin1String("line 3 "))) << bad.Error().toStdString();
        EXPECT_TRUE(bad.Error().contains(QLatin1String(c.Fault))) << bad.Error().toStdString();
    }
    TSerialDataModule lacking(nullptr, QStringLiteral("TQorConnection QorConnection\n"));
    EXPECT_FALSE(lacking.IsValid());
    EXPECT_TRUE(lacking.Error().contains(QLatin1String("lacks"))) << lacking.Error().toStdString();
}

TEST(CatalogueDescriptionTest, ACatalogueLackingAnItemOfTheRulesIsRefusedNamingIt)
{
    // The program's catalogue less one line: the rules still bound, their item gone.
    const char* const lines[] = {"TQorNumber POSIZIONE_IN_CUTOFF ", "TQorNumber RifLambdaRiccoFreddo ",
                                 "TQorPacketData FASCIA_TPS "};
    // The literals end in a blank so that the prefix matches the whole name and not a longer name
    // that begins the same way.
    for (const char* line : lines) {
        QStringList text = CatalogueDescriptionText().split(QLatin1Char('\n'));
        const qsizetype before = text.size();
        // Removes physical lines only. An item whose description ran over continuation lines would
        // leave those behind, to be joined to the component before it, so such an item does not
        // suit this list.
        text.removeIf([line](const QString& l) { return l.startsWith(QLatin1String(line)); });
        // Exactly one line must go. If the name were no longer in the catalogue, nothing would be
        // removed and the refusal below would be tested against a complete text.
        ASSERT_EQ(text.size(), before - 1) << line;
        // Takes the second field between blanks: "TQorPacketData FASCIA_TPS " gives FASCIA_TPS.
        const QString name = QString::fromLatin1(line).section(QLatin1Char(' '), 1, 1);
        TSerialDataModule dm(nullptr, text.join(QLatin1Char('\n')));
        EXPECT_FALSE(dm.IsValid()) << line;
        EXPECT_TRUE(dm.Error().contains(QStringLiteral("the rules need the item %1 ").arg(name)))
            << dm.Error().toStdString();
    }
}

// A small catalogue is valid although it has none of the items whose loss is refused in the test
// before, so their absence alone is not a fault.
TEST(CatalogueDescriptionTest, EnumerationsAndReferencesAreAppliedByName)
{
    TSerialDataModule dm(nullptr, QStringLiteral(
        "TQorConnection QorConnection\nTDataRefresher DataRefresher | Connection = QorConnection\n"
        "TTranslator Translator\n"
        "TQorNumber B | Connection = QorConnection | Transformation = ttTabled | Type = ntVectorElement\n"
        "TQorNumber A | Transformation = ttFormula | ExtCoeffB = B\n"));
    // Asserted because the lines below dereference the items found by name.
    ASSERT_TRUE(dm.IsValid()) << dm.Error().toStdString();
    EXPECT_EQ(dm.Number("B")->Transformation(), ttTabled);
    EXPECT_EQ(dm.Number("B")->Type(), ntVectorElement);
    EXPECT_EQ(dm.Number("B")->Connection(), dm.QorConnection());
    // The reference resolves to the item B itself, so the pointers are compared and not a
    // coefficient value.
    EXPECT_EQ(dm.Number("A")->ExtCoeffB(), dm.Item("B"));
}

} // namespace
