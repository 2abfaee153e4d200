/*
 * Sorts the items of a data module into titled groups that follow the program's windows.
 * ParameterGroups walks the fixed page table, then the software fields tab by tab, then the
 * module's remaining components, and a shared set of placed names lets the first group that claims
 * an item keep it.
 */
#include "ParameterGroups.h"

#include "CatalogueItem.h"

#include "ParameterCaptions.h"
#include "QorNumber.h"
#include "SerialDataModule.h"
#include "SoftwareConfigFields.h"

#include <QSet>

const QList<TConfigPage>& ConfigWindowPages()
{
    // The bound controls of FormConfig.ui, page by page, in the order they stand there.
    static const QList<TConfigPage> pages = {
        {24,
         {"TIPO_ACCENSIONE", "TIPO_SEGNALE_GIRI", "TIPO_CAMBIO", "TEMPERATURA_PER_CAMBIO", "GiriPerCambio",
          "TempoDiCicchetto", "TEMPO_SOVRAPPOSIZIONE", "TipoSensore", "TIPO_TPS", "TIPO_SONDA_LAMBDA",
          "RITARDO_LETTURA_SONDA", "TIPO_EMULAZIONE"}},
        {25,
         {"FLAG_GONFIGURAZIONE", "GiriCutOff", "POSIZIONE_IN_CUTOFF", "RifLambdaAlMinimo", "RifLambdaFuoriMinimo",
          "FLAG_CONFIGURAZIONE_2", "ISTERESI_MINIMO_TPS", "GiriFuoriGiri"}},
        {26,
         {"FLAG_GONFIGURAZIONE", "POSIZIONE_DEFAULT", "MASSIMA_APERTURA_ATTUATORE", "MINIMA_APERTURA_ATTUATORE",
          "POSIZIONE_IN_AFFONDATA", "TPS_PER_AFFONDATA"}},
    };
    return pages;
}

// The entries point to DataModule's own items, so the result must not outlive them. Groups without
// entries are returned too.
QList<TParameterGroup> ParameterGroups(TSerialDataModule& DataModule)
{
    QList<TParameterGroup> groups;
    QSet<QString> placed;
    auto add = [&](TParameterGroup& g, const QString& Name, int Caption) {
        TQorNumber* n = DataModule.Number(Name);
        // Skips names the module lacks, commands, and repeats: FLAG_GONFIGURAZIONE stands on pages
        // 25 and 26 but is listed under 25 only.
        if (!n || placed.contains(Name) || ItemRole(n) == TItemRole::Command)
            return;
        placed.insert(Name);
        g.Entries << TParameterGroupEntry{n, Caption};
    };
    for (const TConfigPage& page : ConfigWindowPages()) {
        TParameterGroup g{page.Title, {}};
        for (const char* item : page.Items)
            add(g, QString::fromLatin1(item), ParameterCaptionIndex(QString::fromLatin1(item)));
        groups << g;
    }
    for (int tab = 0; tab < stSoftwareTabCount; ++tab) {
        TParameterGroup g{SoftwareTabTitle(TSoftwareTab(tab)), {}};
        // Scanning all fields for each tab keeps their table order within the tab.
        for (const TSoftwareField& f : SoftwareFields())
            if (f.Tab == tab)
                add(g, QString::fromLatin1(f.Item), f.Caption);
        groups << g;
    }
    TParameterGroup other{OTHER_PARAMETERS_TITLE, {}};
    // Has to run last: whatever the windows did not claim lands here, and -1 makes the sheet show
    // the item's name.
    for (QObject* c : DataModule.Components())
        if (auto* n = qobject_cast<TQorNumber*>(c))
            add(other, n->Name(), -1);
    groups << other;
    return groups;
}
