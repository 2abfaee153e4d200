// The language operation: puts the texts of the translator's current language on the windows,
// in this order, and keeps the texts the data module and the dialogs use.

#include "SerialDataModule.h"
#include "UnitBackup.h"

#include "LanguageTarget.h"
#include "ParameterCaptions.h"
#include "Translator.h"

#include <initializer_list>

namespace {

// Tells where the text of a row goes: to the main window, to the configuration window, or, for
// Cached, to the data module's own store and to no window at all.
enum TWindow { MainWindow, ConfigWindow, Cached };

// One row of the language table: which text goes to which object, and in what role. Rows that are
// not Items leave ItemCount at 0 and use the single text Index.
struct TLanguageEntry
{
    TWindow Window;
    TTextRole Role;
    const char* Object; // object name; for Cached: unused
    int Index;          // first text
    int ItemCount = 0;  // Items: the texts Index + 1 ... Index + ItemCount follow the caption label
};

// ApplyLanguage works through the rows from top to bottom. An Items row covers a run of
// consecutive texts: QorComboTipoAcc with 27 and 6 takes text 27 for its caption label and 28 to
// 33 for its list, and the next combo starts at 34. A wrong ItemCount would therefore drop choices
// or pull in a neighbour's texts. One text may serve several rows, as 4 does for a main window
// label and the configuration window's caption.
constexpr TLanguageEntry kLanguageTable[] = {
    {MainWindow, TTextRole::Caption, "", 2},
    {MainWindow, TTextRole::Text, "LabelMenu", 3},
    {MainWindow, TTextRole::Text, "LabelConfVettura", 4},
    {MainWindow, TTextRole::Text, "LabelLoadFile", 5},
    {MainWindow, TTextRole::Text, "LabelDownLoadFile", 6},
    {MainWindow, TTextRole::Text, "LabelUscita", 7},
    {Cached, TTextRole::Text, "", 10},
    {Cached, TTextRole::Text, "", 104},
    {Cached, TTextRole::Text, "", 11},
    {MainWindow, TTextRole::Text, "MenuFile", 12},
    {MainWindow, TTextRole::Text, "ActionEsci", 14},
    {MainWindow, TTextRole::Text, "MenuComunicazione", 13},
    {MainWindow, TTextRole::Text, "ActionConnect", 15},
    {MainWindow, TTextRole::Text, "ActionDisconnect", 16},
    {MainWindow, TTextRole::Text, "MenuAiuto", 8},
    {MainWindow, TTextRole::Text, "ActionAbout", 9},
    {Cached, TTextRole::Text, "", 17},
    {Cached, TTextRole::Text, "", 18},
    {Cached, TTextRole::Text, "", 19},
    {Cached, TTextRole::Text, "", 20},
    {Cached, TTextRole::Text, "", 21},
    {Cached, TTextRole::Text, "", 22},
    {ConfigWindow, TTextRole::Text, "ButtonReset", 23},
    {ConfigWindow, TTextRole::Caption, "", 4},
    {ConfigWindow, TTextRole::Text, "ButtonSoftConfig", 107},
    {ConfigWindow, TTextRole::Text, "TabSheet1", 24},
    {ConfigWindow, TTextRole::Text, "TabSheet2", 25},
    {ConfigWindow, TTextRole::Text, "TabSheet3", 26},
    {ConfigWindow, TTextRole::CaptionLabel, "QorLabelGiri", 71},
    {ConfigWindow, TTextRole::CaptionLabel, "QorLabelTemperatura", 72},
    {ConfigWindow, TTextRole::CaptionLabel, "QorLabelMinTPS", 73},
    {ConfigWindow, TTextRole::CaptionLabel, "QorLabelMotore", 74},
    {ConfigWindow, TTextRole::CaptionLabel, "QorLabelDefault", 75},
    {ConfigWindow, TTextRole::CaptionLabel, "QorLabelLambda", 76},
    {ConfigWindow, TTextRole::CaptionLabel, "QorLabelTPS", 77},
    {ConfigWindow, TTextRole::Items, "QorComboTipoAcc", 27, 6},
    {ConfigWindow, TTextRole::Items, "QorComboTipoSegnaleGiri", 34, 2},
    {ConfigWindow, TTextRole::Items, "QorComboTipoCambio", 37, 3},
    {ConfigWindow, TTextRole::CaptionLabel, "QORValueEditTempoDiCicchetto", 130},
    {ConfigWindow, TTextRole::CaptionLabel, "QorValEditTempCambio", 42},
    {ConfigWindow, TTextRole::CaptionLabel, "QorValEditNGiriCambio", 43},
    {ConfigWindow, TTextRole::CaptionLabel, "QorValEditTempSovr", 44},
    {ConfigWindow, TTextRole::Items, "QorComboCommutatore", 46, 2},
    {ConfigWindow, TTextRole::Items, "QorComboTipoSensore", 49, 3},
    {ConfigWindow, TTextRole::Items, "QorComboTipoTPS", 53, 6},
    {ConfigWindow, TTextRole::Items, "QorComboTipoSonda", 60, 6},
    {ConfigWindow, TTextRole::CaptionLabel, "QorValEditRitardoSonda", 45},
    {ConfigWindow, TTextRole::Items, "QorComboTipoEmul", 67, 3},
    {ConfigWindow, TTextRole::Text, "QorCheckBoxAff", 78},
    {ConfigWindow, TTextRole::CaptionLabel, "QorValEditPosAff", 79},
    {ConfigWindow, TTextRole::CaptionLabel, "QorValEditTPSAff", 80},
    {ConfigWindow, TTextRole::Text, "QorCheckBoxCutOff", 81},
    {ConfigWindow, TTextRole::CaptionLabel, "QorValEditGiriCutOff", 82},
    {ConfigWindow, TTextRole::CaptionLabel, "QorValEditPosCutOff", 83},
    {ConfigWindow, TTextRole::Text, "QorCheckBoxDef", 84},
    {ConfigWindow, TTextRole::CaptionLabel, "QorValEditPosDef", 85},
    {ConfigWindow, TTextRole::CaptionLabel, "QorValEditMaxPos", 86},
    {ConfigWindow, TTextRole::CaptionLabel, "QorValEditMinPos", 87},
    {ConfigWindow, TTextRole::Text, "QorCheckBoxFuoriGiri", 88},
    {ConfigWindow, TTextRole::CaptionLabel, "QORValueEditExFuoriGiri", 89},
    {ConfigWindow, TTextRole::Text, "QorCheckBoxGuidaEco", 90},
    {ConfigWindow, TTextRole::CaptionLabel, "QorValEditIstMinTPS", 91},
    {ConfigWindow, TTextRole::CaptionLabel, "ValueEditExRifLambdaMin", 105},
    {ConfigWindow, TTextRole::CaptionLabel, "ValueEditExRifLambdaFuoriMin", 106},
};

} // namespace

// Looks up a list by the index of its caption text, so the number of choices is kept in the
// language table alone. ChoiceCount(27) gives 6; 28, a choice and not a caption, gives 0, and so
// does 71, whose row is a plain caption label.
int ChoiceCount(int CaptionIndex)
{
    for (const TLanguageEntry& e : kLanguageTable)
        if (e.Role == TTextRole::Items && e.Index == CaptionIndex)
            return e.ItemCount;
    return 0;
}

// Can be run again at each change of language, since every text is fetched anew from the
// translator. The controls are refreshed only after the whole table is done, because SetItems
// replaces the lists their values are shown in.
void TSerialDataModule::ApplyLanguage()
{
    for (const TLanguageEntry& e : kLanguageTable) {
        const QString text = Text(e.Index);
        if (e.Window == Cached) {
            // The row names a text index, not a slot, so all slots are compared with it. Slots
            // that share an index each get the text, and a slot whose index has no Cached row is
            // not filled here.
            for (int t = 0; t < ctCachedTextCount; ++t)
                if (CachedTextIndex(TCachedText(t)) == e.Index)
                    m_cachedTexts[t] = text;
            continue;
        }
        TLanguageTarget* target = e.Window == MainWindow ? m_mainTexts : m_configTexts;
        // Either window may have no target at this moment. Its rows are skipped, while the cached
        // texts and the other window are still brought up to date.
        if (!target)
            continue;
        const QString object = QLatin1String(e.Object);
        if (e.Role == TTextRole::Items) {
            // Caption label first, then the list in its order: positions are user values.
            target->SetText(TTextRole::CaptionLabel, object, text);
            QStringList items;
            // Starts at 1 because Index itself is the caption. The position in the list is the
            // value the user picks, so the texts must be added in index order, without sorting or
            // leaving out an empty one.
            for (int k = 1; k <= e.ItemCount; ++k)
                items << Text(e.Index + k);
            target->SetItems(object, items);
        } else {
            target->SetText(e.Role, object, text);
        }
    }
    // The lists were rebuilt: select the commutator again and let every control show its value.
    ShowCommutatorKind();
    RefreshAllControls();
    // The backup object is optional; when there is one, it renews its own texts, which are not in
    // the table.
    if (m_backup)
        m_backup->Retranslate();
    // Emitted last, so that listeners find the cached texts, the lists and the shown values
    // already in the new language.
    emit LanguageApplied();
}
