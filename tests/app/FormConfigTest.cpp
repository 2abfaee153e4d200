// The configuration window without a unit: its controls and their bindings, the limit hint,
// the option visibility, the tab keys, the lamps and live labels, the texts in the three
// languages, the scaling, and offline edits.

#include "ConfigWindowFixture.h"

#include "ChildLabel.h"
#include "FormOndaCostruita.h"
#include "LivePanel.h"
#include "NumberText.h"
#include "QorCheckBox.h"
#include "QorComboBox.h"
#include "QorLabel.h"
#include "QorNumber.h"
#include "QorPacketData.h"
#include "ScreenScaling.h"
#include "ValueEditEx.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include <cmath>
#include <cstring>
#include <map>
#include <string>

namespace {

// Adds to the window fixture what the tests below share. FeedPacket plays the part of the unit for
// the live items, and ShowForm is for tests that need focus or isVisible(), which is false for
// every control until its window is shown. The ASSERT in ShowForm leaves only ShowForm itself:
// after a failure there the calling test still runs on.
class FormConfigTest : public ConfigWindowFixture
{
protected:
    // A live packet as the refresher hands it over: count, then the nine bytes.
    void FeedPacket(std::initializer_list<std::pair<int, int>> OffsetValues)
    {
        // Starts as zeros, so a byte the caller does not name is sent as 0, not as its former
        // value. Offsets count from the first byte after the count and must lie in 0 to 8, since
        // nothing checks them.
        unsigned char record[4 + 9] = {};
        const std::int32_t count = 9;
        std::memcpy(record, &count, 4);
        for (auto [offset, value] : OffsetValues)
            record[4 + offset] = static_cast<unsigned char>(value);
        // Every live item receives the whole record, not a byte of its own. An item missing from
        // this list would keep its old value through a call of FeedPacket.
        for (const char* name : {"VAL_GIRI", "VALORE_LAMBDA", "VALOR_TPS", "VALORE_MINIMO_TPS",
                                 "POSIZIONE_ATTUATORE", "VALORE_POSIZIONE_DEFAULT", "FASCIA_LAMBDA",
                                 "FASCIA_TPS", "VAL_TEMPERATURA"})
            dm->Packet(QLatin1String(name))->UpdateData(record);
    }
    QTabWidget* Pages() const { return Find<QTabWidget>("PageControl"); }
    void ShowForm()
    {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
};

// One expected control: its widget class, the item it is bound to and the object name of its
// direct parent. That parent can be a panel inside a tab, as with PanelRifLambda, so Tab is not
// always a tab page.
struct TControlRow
{
    const char* Name;
    const char* Kind;
    const char* Item; // nullptr: bound to no item
    const char* Tab;
    bool VisibleAtStart;
};

// FLAG_GONFIGURAZIONE appears three times because three check boxes share that parameter, each
// with its own bit. The rows that are not visible at the start are fields that an option or the
// changeover kind brings up. QorComboCommutatore has no item, since its position is derived from
// the parameter and not bound to it.
const TControlRow kControls[] = {
    {"QorComboTipoAcc", "TQorComboBox", "TIPO_ACCENSIONE", "TabSheet1", true},
    {"QorComboTipoSegnaleGiri", "TQorComboBox", "TIPO_SEGNALE_GIRI", "TabSheet1", true},
    {"QorComboTipoCambio", "TQorComboBox", "TIPO_CAMBIO", "TabSheet1", true},
    {"QorValEditTempCambio", "TValueEditEx", "TEMPERATURA_PER_CAMBIO", "TabSheet1", true},
    {"QorValEditNGiriCambio", "TValueEditEx", "GiriPerCambio", "TabSheet1", true},
    {"QORValueEditTempoDiCicchetto", "TValueEditEx", "TempoDiCicchetto", "TabSheet1", false},
    {"QorValEditTempSovr", "TValueEditEx", "TEMPO_SOVRAPPOSIZIONE", "TabSheet1", true},
    {"QorComboTipoSensore", "TQorComboBox", "TipoSensore", "TabSheet1", true},
    {"QorComboTipoTPS", "TQorComboBox", "TIPO_TPS", "TabSheet1", true},
    {"QorComboTipoSonda", "TQorComboBox", "TIPO_SONDA_LAMBDA", "TabSheet1", true},
    {"QorValEditRitardoSonda", "TValueEditEx", "RITARDO_LETTURA_SONDA", "TabSheet1", true},
    {"QorComboTipoEmul", "TQorComboBox", "TIPO_EMULAZIONE", "TabSheet1", true},
    {"QorComboCommutatore", "TQorComboBox", nullptr, "TabSheet1", true},
    {"QorCheckBoxCutOff", "TQorCheckBox", "FLAG_GONFIGURAZIONE", "TabSheet2", true},
    {"QorValEditGiriCutOff", "TValueEditEx", "GiriCutOff", "TabSheet2", false},
    {"QorValEditPosCutOff", "TValueEditEx", "POSIZIONE_IN_CUTOFF", "TabSheet2", false},
    {"QorCheckBoxGuidaEco", "TQorCheckBox", "FLAG_CONFIGURAZIONE_2", "TabSheet2", true},
    {"QorValEditIstMinTPS", "TValueEditEx", "ISTERESI_MINIMO_TPS", "TabSheet2", true},
    {"ValueEditExRifLambdaMin", "TValueEditEx", "RifLambdaAlMinimo", "PanelRifLambda", true},
    {"ValueEditExRifLambdaFuoriMin", "TValueEditEx", "RifLambdaFuoriMinimo", "PanelRifLambda", true},
    {"QORValueEditExFuoriGiri", "TValueEditEx", "GiriFuoriGiri", "TabSheet2", false},
    {"QorCheckBoxDef", "TQorCheckBox", "FLAG_GONFIGURAZIONE", "TabSheet3", true},
    {"QorValEditPosDef", "TValueEditEx", "POSIZIONE_DEFAULT", "TabSheet3", false},
    {"QorValEditMaxPos", "TValueEditEx", "MASSIMA_APERTURA_ATTUATORE", "TabSheet3", true},
    {"QorValEditMinPos", "TValueEditEx", "MINIMA_APERTURA_ATTUATORE", "TabSheet3", true},
    {"QorCheckBoxAff", "TQorCheckBox", "FLAG_GONFIGURAZIONE", "TabSheet3", true},
    {"QorValEditPosAff", "TValueEditEx", "POSIZIONE_IN_AFFONDATA", "TabSheet3", false},
    {"QorValEditTPSAff", "TValueEditEx", "TPS_PER_AFFONDATA", "TabSheet3", false},
    {"QorLabelGiri", "TQorLabel", "VAL_GIRI", "PanelRealTime", true},
    {"QorLabelTemperatura", "TQorLabel", "VAL_TEMPERATURA", "PanelRealTime", true},
    {"QorLabelMinTPS", "TQorLabel", "VALORE_MINIMO_TPS", "PanelRealTime", true},
    {"QorLabelMotore", "TQorLabel", "POSIZIONE_ATTUATORE", "PanelRealTime", true},
    {"QorLabelDefault", "TQorLabel", "VALORE_POSIZIONE_DEFAULT", "PanelRealTime", true},
    {"QorLabelLambda", "TQorLabel", "VALORE_LAMBDA", "PanelRealTime", true},
    {"QorLabelTPS", "TQorLabel", "VALOR_TPS", "PanelRealTime", true},
};

TEST_F(FormConfigTest, EveryControlIsBoundToItsItemInItsPlace)
{
    EXPECT_TRUE(form->UnresolvedNames().isEmpty()) << form->UnresolvedNames().join(QLatin1Char(',')).toStdString();
    for (const TControlRow& r : kControls) {
        SCOPED_TRACE(r.Name);
        QWidget* w = Find<QWidget>(r.Name);
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(w->metaObject()->className(), r.Kind);
        EXPECT_EQ(w->parentWidget()->objectName(), QLatin1String(r.Tab));
        // Asks for the control's own hidden flag, because isVisible() would be false for all of
        // them while the window is not shown. So the two fields in PanelRifLambda count as visible
        // here although their panel is hidden.
        EXPECT_EQ(!w->isHidden(), r.VisibleAtStart);
        const QVariant value = w->property("Value");
        // The property can hold a pointer to the base class or to TQorNumber, depending on the
        // control. Both are brought to TQorSerialData* so that they can be compared with what the
        // data module returns.
        auto* item = value.canConvert<TQorSerialData*>() ? value.value<TQorSerialData*>()
                                                        : static_cast<TQorSerialData*>(value.value<TQorNumber*>());
        EXPECT_EQ(item, r.Item ? dm->Item(QLatin1String(r.Item)) : nullptr);
    }
}

TEST_F(FormConfigTest, MaskedBitBoxesChainsAndFormatsAreAsDesigned)
{
    // The condition value and the checked value are the same single bit. CutOff, Def and Aff use
    // 4, 8 and 1 of one shared parameter, so two boxes with the same bit there would tick each
    // other. GuidaEco can use 8 again because it is bound to another parameter.
    const struct { const char* Box; double Bit; } boxes[] = {
        {"QorCheckBoxCutOff", 4}, {"QorCheckBoxGuidaEco", 8}, {"QorCheckBoxDef", 8}, {"QorCheckBoxAff", 1}};
    for (const auto& b : boxes) {
        auto* box = Find<TQorCheckBox>(b.Box);
        EXPECT_EQ(box->Condition(), ccMaskedBit) << b.Box;
        EXPECT_EQ(box->ConditionValue(), b.Bit) << b.Box;
        EXPECT_EQ(box->CheckedValue(), b.Bit) << b.Box;
    }
    // The order in which the fields lead to one another; nullptr ends a chain. On the second tab
    // the rows join up as QorCheckBoxGuidaEco, QorValEditIstMinTPS, QorCheckBoxCutOff,
    // QorValEditGiriCutOff, QorValEditPosCutOff. When a field is added in the middle, both
    // neighbours have to change, since next and previous are set separately.
    const struct { const char* Field; const char* Next; const char* Prev; } chain[] = {
        {"QorComboTipoAcc", nullptr, "QorComboCommutatore"},
        {"QorValEditNGiriCambio", "QorValEditTempSovr", "QorValEditTempCambio"},
        {"QorComboCommutatore", "QorComboTipoAcc", nullptr},
        {"QorValEditGiriCutOff", "QorValEditPosCutOff", "QorCheckBoxCutOff"},
        {"QorValEditPosCutOff", nullptr, "QorValEditGiriCutOff"},
        {"QorValEditIstMinTPS", "QorCheckBoxCutOff", "QorCheckBoxGuidaEco"},
        {"QorValEditPosDef", nullptr, "QorCheckBoxDef"},
        {"QorValEditMaxPos", "QorValEditMinPos", nullptr},
        {"QorValEditMinPos", nullptr, "QorValEditMaxPos"},
        {"QorValEditPosAff", "QorValEditTPSAff", "QorCheckBoxAff"},
        {"QorValEditTPSAff", "QorCheckBoxDef", "QorValEditPosAff"},
    };
    for (const auto& c : chain) {
        QWidget* w = Find<QWidget>(c.Field);
        EXPECT_EQ(w->property("NextControl").value<QWidget*>(), c.Next ? Find<QWidget>(c.Next) : nullptr) << c.Field;
        EXPECT_EQ(w->property("PrevControl").value<QWidget*>(), c.Prev ? Find<QWidget>(c.Prev) : nullptr) << c.Field;
    }
    const struct { const char* Label; const char* Format; } formats[] = {
        {"QorLabelGiri", "###0 RPM"}, {"QorLabelTemperatura", "##0 °C"}, {"QorLabelMinTPS", "0.00 V"},
        {"QorLabelMotore", ""}, {"QorLabelDefault", ""}, {"QorLabelLambda", "0.00 V"}, {"QorLabelTPS", "0.00 V"}};
    // The formats go through fromUtf8 because of the degree sign. An empty format shows the bare
    // number, as the position labels do.
    for (const auto& f : formats)
        EXPECT_EQ(Find<TQorLabel>(f.Label)->DataFormat(), QString::fromUtf8(f.Format)) << f.Label;
}

TEST_F(FormConfigTest, EveryNamedControlHasAnAccessibleName)
{
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // What a screen reader says: a label's text, or the name given.
        const auto* label = qobject_cast<QLabel*>(w);
        QAccessibleInterface* said = QAccessible::queryAccessibleInterface(w);
        // An empty accessible name is accepted only for a QLabel whose text is empty too, such as
        // one that is filled later. Any other named widget needs a name, so a new control without
        // one fails here.
        EXPECT_FALSE(said->text(QAccessible::Name).isEmpty() && !(label && label->text().isEmpty()))
            << w->objectName().toStdString();
    }
}

TEST_F(FormConfigTest, ConstructionResetsDefaultsMovesTheEconomyOptionAndHidesTheFourthTab)
{
    // Every parameter holds its default; the fields show it.
    EXPECT_EQ(dm->Number("GiriPerCambio")->GetInt(), 2000);
    EXPECT_EQ(Find<TValueEditEx>("QorValEditNGiriCambio")->text(), QStringLiteral("2000"));
    EXPECT_EQ(Find<TQorComboBox>("QorComboTipoAcc")->currentIndex(), 4);
    auto* panel = Find<QWidget>("PanelRifLambda");
    EXPECT_TRUE(panel->isHidden());
    // The economy box and its field take the place of the hidden panel: the box at the panel's
    // top, the field 50 pixels below. Showing the panel again without moving them would lay them
    // over each other.
    EXPECT_EQ(Find<QWidget>("QorCheckBoxGuidaEco")->y(), panel->y());
    EXPECT_EQ(Find<QWidget>("QorValEditIstMinTPS")->y(), panel->y() + 50);
    QTabWidget* pages = Pages();
    EXPECT_FALSE(pages->isTabVisible(pages->indexOf(Find<QWidget>("TabSheet4"))));
    EXPECT_FALSE(Find<QPushButton>("ButtonReset")->isEnabled());
    EXPECT_TRUE(Find<QLabel>("LabelLimite")->isHidden());
    // The status bar follows the language by itself.
    EXPECT_EQ(form->StatusText(), dm->CachedText(ctNotConnected));
    EXPECT_FALSE(form->StatusText().isEmpty());
}

TEST_F(FormConfigTest, LimitHintStandsBesideTheFocusedFieldAndGoesOnLeaving)
{
    // Equal limits of 0 and 0 stand for an item without limits; the hint still appears for it and
    // reads "(0;0)". They are set before the window is shown and the field gets the focus.
    dm->Number("POSIZIONE_DEFAULT")->SetValueMin(0);
    dm->Number("POSIZIONE_DEFAULT")->SetValueMax(0);
    const struct { const char* Field; const char* Tab; const char* Hint; } cases[] = {
        {"QorValEditNGiriCambio", "TabSheet1", "(1000;3000 RPM)"},
        {"QorValEditTempSovr", "TabSheet1", "(0;1 s)"},
        {"QorValEditRitardoSonda", "TabSheet1", "(5;1275 s)"},
        {"QorValEditTempCambio", "TabSheet1", "(0;40 °C)"},
        {"QorValEditIstMinTPS", "TabSheet2", "(0;0.5 V)"},
        {"QorValEditMinPos", "TabSheet3", "(20;240)"},
        {"QorValEditPosDef", "TabSheet3", "(0;0)"}, // an item without limits
    };
    ShowForm();
    auto* hint = Find<QLabel>("LabelLimite");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Field);
        Pages()->setCurrentWidget(Find<QWidget>(c.Tab));
        auto* edit = Find<TValueEditEx>(c.Field);
        // Some of these fields, such as QorValEditPosDef, start hidden until their option is
        // ticked, and a hidden field would not get the focus that brings up the hint.
        edit->show();
        edit->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(edit->hasFocus());
        EXPECT_TRUE(hint->isVisible());
        // The table writes its limits with a point, while the window uses the separator of the
        // locale, so "(0;0.5 V)" is expected as "(0;0,5 V)" where that is a comma.
        EXPECT_EQ(hint->text(), QString::fromUtf8(c.Hint).replace(QLatin1Char('.'), DecimalSeparator()));
        // One label serves all the fields and is moved to the parent of the focused one. Its
        // position is only comparable with the field's once both have the same parent: 15 pixels
        // to the right and centred on the field's height.
        EXPECT_EQ(hint->parentWidget(), edit->parentWidget());
        EXPECT_EQ(hint->x(), edit->x() + edit->width() + 15);
        EXPECT_EQ(hint->y(), edit->y() + (edit->height() - hint->height()) / 2);
        // The two targets lie on the first and the second tab, while the tested field may be on
        // any of three. The hint has to be gone after both moves, so that the next case starts
        // without one.
        Find<QWidget>("QorComboTipoAcc")->setFocus(Qt::TabFocusReason);
        Find<QCheckBox>("QorCheckBoxCutOff")->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_FALSE(hint->isVisible());
    }
}

TEST_F(FormConfigTest, PageKeysCycleTheVisibleTabsWhereverTheFocusIs)
{
    ShowForm();
    QTabWidget* pages = Pages();
    EXPECT_EQ(pages->currentWidget(), Find<QWidget>("TabSheet1"));
    // The combo box would eat these keys; the window sees them first.
    auto* combo = Find<QWidget>("QorComboTipoAcc");
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_PageDown);
    EXPECT_EQ(pages->currentWidget(), Find<QWidget>("TabSheet2"));
    // Sent to whatever holds the focus now, because the page that held the combo box is no longer
    // the current one. This also shows that the keys work from any control.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    EXPECT_EQ(pages->currentWidget(), Find<QWidget>("TabSheet3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown); // the fourth is skipped
    EXPECT_EQ(pages->currentWidget(), Find<QWidget>("TabSheet1"));
    // Page Up on the first tab wraps round to the third, past the hidden fourth, just as Page Down
    // wrapped from the third to the first.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
    EXPECT_EQ(pages->currentWidget(), Find<QWidget>("TabSheet3"));
    // Showing again starts on the first tab.
    form->hide();
    ShowForm();
    EXPECT_EQ(pages->currentWidget(), Find<QWidget>("TabSheet1"));
}

TEST_F(FormConfigTest, AltQAndAltF2CloseTheWindow)
{
    for (Qt::Key key : {Qt::Key_Q, Qt::Key_F2}) {
        // Each key closes the window, so it has to be shown again for the next one. The key goes
        // to a field and not to the window, as it does when somebody is typing.
        ShowForm();
        QTest::keyClick(Find<QWidget>("QorValEditTempSovr"), key, Qt::AltModifier);
        EXPECT_FALSE(form->isVisible()) << key;
    }
    ShowForm();
    // F2 without Alt must do nothing to the window.
    QTest::keyClick(Find<QWidget>("QorValEditTempSovr"), Qt::Key_F2);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(FormConfigTest, LampsFollowTheirBands)
{
    // Lambda band k lights lamp k; TPS band k lights lamp k; other values leave them as they are.
    const struct { int Lambda, Tps; int LambdaLit, TpsLit; } cases[] = {
        {0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}, {2, 3, 2, 3}, {3, 5, 2, 3}, {7, 4, 2, 3}, {0, 0, 0, 0},
    };
    // The order of the cases matters, since a band without a lamp keeps what the case before it
    // lit. In {3, 5} neither value has a lamp (lambda has 0 to 2, TPS 0 to 3), so lamps 2 and 3 of
    // {2, 3} stay lit, and {7, 4} leaves them too. The last {0, 0} shows that they still go out
    // afterwards.
    TLivePanel* panel = form->LivePanel();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "lambda " << c.Lambda << " tps " << c.Tps);
        // Byte 6 of the packet carries the lambda band and byte 7 the TPS band; the other bytes go
        // out as 0.
        FeedPacket({{6, c.Lambda}, {7, c.Tps}});
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(panel->Lamp(QStringLiteral("LMDProgressFillLambda%1").arg(k)), k == c.LambdaLit ? 100 : 0);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(panel->Lamp(QStringLiteral("LMDProgressFillTPS%1").arg(k)), k == c.TpsLit ? 100 : 0);
    }
    for (QProgressBar* lamp : panel->Lamps())
        EXPECT_EQ(lamp->size(), QSize(40, 40)) << lamp->objectName().toStdString();
    EXPECT_EQ(panel->Lamps().size(), 7);
}

TEST_F(FormConfigTest, LiveLabelsShowTheirFormatsAndTheStoppedEngine)
{
    auto* rpm = Find<TQorLabel>("QorLabelGiri");
    // Raw 117 reads as 117000 / 117 = 1000 RPM. The two voltages spread 0 to 255 over 0 to 5 V, so
    // 51 gives 1.00 V and 255 gives 5.00 V. Byte 4 is shown as it is.
    FeedPacket({{0, 117}, {1, 51}, {2, 255}, {4, 120}, {8, 128}});
    EXPECT_EQ(rpm->text(), QStringLiteral("1000 RPM"));
    EXPECT_EQ(Find<TQorLabel>("QorLabelLambda")->text(), QStringLiteral("1.00 V"));
    EXPECT_EQ(Find<TQorLabel>("QorLabelTPS")->text(), QStringLiteral("5.00 V"));
    EXPECT_EQ(Find<TQorLabel>("QorLabelMotore")->text(), QStringLiteral("120"));
    EXPECT_EQ(Find<TQorLabel>("QorLabelTemperatura")->text(), QStringLiteral("25 °C"));
    // A period byte of 255 means a stopped engine and must read 0; the plain division would show
    // about 459 RPM. The next packet shows that the label recovers from it.
    FeedPacket({{0, 255}});
    EXPECT_EQ(rpm->text(), QStringLiteral("0 RPM")); // engine stopped
    FeedPacket({{0, 117}});
    EXPECT_EQ(rpm->text(), QStringLiteral("1000 RPM"));
    // Without a unit every live value reads 0.
    dm->ClearLiveValues();
    for (TQorLabel* l : form->LivePanel()->LiveLabels())
        EXPECT_EQ(l->DisplayValue(), 0.0) << l->objectName().toStdString();
    EXPECT_EQ(Find<TQorLabel>("QorLabelGiri")->text(), QStringLiteral("0 RPM"));
}

TEST_F(FormConfigTest, TextsInTheThreeLanguages)
{
    TTranslator* t = dm->Translator();
    for (int language = 0; language < 3; ++language) {
        SCOPED_TRACE(language);
        t->SetLinguaCorrente(language);
        // The language is chosen first and then applied: ApplyLanguage is what brings the new
        // texts into the window that already exists.
        dm->ApplyLanguage();
        EXPECT_EQ(form->windowTitle(), t->GetString(4));
        EXPECT_EQ(Pages()->tabText(0), t->GetString(24));
        EXPECT_EQ(Pages()->tabText(1), t->GetString(25));
        EXPECT_EQ(Pages()->tabText(2), t->GetString(26));
        EXPECT_EQ(Find<QPushButton>("ButtonReset")->text(), t->GetString(23));
        EXPECT_EQ(Find<QCheckBox>("QorCheckBoxCutOff")->text(), t->GetString(81));
        // The caption belongs to a label of its own beside the control, so it is checked apart
        // from the control's value text.
        EXPECT_EQ(Find<TQorLabel>("QorLabelGiri")->ChildLabel()->Caption(), t->GetString(71));
        EXPECT_EQ(Find<TValueEditEx>("QorValEditNGiriCambio")->EditLabel()->Caption(), t->GetString(43));
        EXPECT_EQ(Find<TValueEditEx>("QorValEditNGiriCambio")->accessibleName(), t->GetString(43));
        auto* ignition = Find<TQorComboBox>("QorComboTipoAcc");
        EXPECT_EQ(ignition->ComboLabel()->Caption(), t->GetString(27));
        ASSERT_EQ(ignition->count(), 6);
        // The six ignition types have consecutive texts, 28 to 33, in the order of the list
        // positions. A text inserted between them would shift the list against the values it
        // writes.
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(ignition->itemText(k), t->GetString(28 + k));
        // The lists were rebuilt: each still shows its parameter.
        EXPECT_EQ(ignition->currentIndex(), 4);
        EXPECT_EQ(Find<TQorComboBox>("QorComboTipoEmul")->currentIndex(), 2);
        // Without this the comparisons above could pass with nothing loaded, an empty title being
        // equal to an empty text.
        EXPECT_FALSE(t->GetString(4).isEmpty());
    }
}

TEST_F(FormConfigTest, ScalingMovesSizesFieldsFontsAndCaptionDistances)
{
    // What a 1280-pixel-wide screen does to the window's design: positions, sizes and fonts
    // rounded to the nearest pixel, the caption distance cut toward zero.
    auto* edit = Find<TValueEditEx>("QorValEditTempSovr");
    // The distances below are worked out from these design values, so the test stops here when the
    // design has changed.
    ASSERT_EQ(edit->geometry(), QRect(440, 156, 100, 26));
    ASSERT_EQ(edit->EditLabel()->LabelSpacing(), 428);
    auto* lamp = form->LivePanel()->findChild<QProgressBar*>(QStringLiteral("LMDProgressFillTPS3"));
    ASSERT_EQ(lamp->geometry(), QRect(755, 60, 40, 40));
    // The two numbers are a ratio, 1280 / 800 = 1.6, and not the width and height of a screen. For
    // a screen of 1280 x 800 ScreenScaleFor gives 800 / 600 instead. Thus 440 becomes 704 and 156
    // becomes 249.6, rounded to 250.
    ScaleWidgets(form.get(), 1280, 800);
    EXPECT_EQ(edit->geometry(), QRect(704, 250, 160, 42)); // 249.6 and 41.6 rounded
    EXPECT_EQ(edit->EditLabel()->LabelSpacing(), 684);     // 684.8 cut
    // The caption starts its distance to the left of the field, here at 20, so it has to be placed
    // from the scaled field and the scaled distance.
    EXPECT_EQ(edit->EditLabel()->x(), 704 - 684);
    EXPECT_EQ(form->font().pixelSize(), 26);               // 16 * 1.6 = 25.6
    EXPECT_EQ(form->LivePanel()->font().pixelSize(), 26);
    EXPECT_EQ(Find<QLabel>("LabelLimite")->font().pixelSize(), 21); // 13 * 1.6 = 20.8
    // The lamps scale with everything else: 755 * 1.6 = 1208, 60 * 1.6 = 96 and 40 * 1.6 = 64, so
    // they stay square.
    EXPECT_EQ(lamp->geometry(), QRect(1208, 96, 64, 64));
}

// The ratio is the smaller of width / 800 and height / 600. For 1280 x 800 that is 1.33 and not
// 1.6, so 800 becomes 1067. For 1024 x 768 both are 1.28 and the width is taken. A portrait screen
// of 800 x 1280 keeps the design size, and so does an empty size of 0 x 0, which must not shrink
// the window to nothing.
TEST(ScreenScale, TheSmallerOfWidthAndHeightAgainstTheDesignScreen)
{
    // Wide screens scale by their height, so that the design's bottom stays on screen.
    const struct { int Width, Height, Numerator, Denominator, Scaled800, Scaled576; } cases[] = {
        {800, 600, 800, 800, 800, 576},     {1024, 768, 1024, 800, 1024, 737},
        {1280, 800, 800, 600, 1067, 768},   {1366, 768, 768, 600, 1024, 737},
        {1920, 1080, 1080, 600, 1440, 1037}, {960, 540, 540, 600, 720, 518},
        {800, 1280, 800, 800, 800, 576},    {0, 0, 800, 800, 800, 576},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height);
        const TScreenScale s = ScreenScaleFor(QSize(c.Width, c.Height));
        EXPECT_EQ(s.Numerator, c.Numerator);
        EXPECT_EQ(s.Denominator, c.Denominator);
        EXPECT_EQ(s(800), c.Scaled800);
        EXPECT_EQ(s(576), c.Scaled576);
        // 576 scaled has to fit the height of the screen. The 600 is there for the 0 x 0 case,
        // which stays unscaled and would otherwise be compared with a height of 0.
        EXPECT_LE(s(576), qMax(c.Height, 600));
    }
}

TEST(ScreenScalingMulDiv, RoundsToTheNearestHalvesAwayFromZero)
{
    // 5 * 1 / 2 = 2.5 gives 3 and -2.5 gives -3, whichever operand carries the sign; 7 * 3 / -2 =
    // -10.5 gives -11. The row of millions has a product of 10^12, too large for 32 bits, so the
    // product must be formed in a wider type. A denominator of 0 returns -1 and does not divide.
    const struct { int Number, Numerator, Denominator, Result; } cases[] = {
        {27, 1024, 800, 35}, {16, 1024, 800, 20}, {68, 1024, 800, 87}, {5, 1, 2, 3}, {-5, 1, 2, -3},
        {5, -1, 2, -3}, {7, 3, -2, -11}, {0, 1024, 800, 0}, {1000000, 1000000, 1000000, 1000000},
        {7, 1, 0, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.Number, c.Numerator, c.Denominator), c.Result)
            << c.Number << " * " << c.Numerator << " / " << c.Denominator;
}

TEST_F(FormConfigTest, OfflineEditsStayInMemoryAndTheCommutatorIsSetByHand)
{
    ShowForm();
    // No unit: the window shows what is in memory, and edits are kept there. The start-up's
    // reset loaded the communication library, which reports no unit.
    ASSERT_TRUE(dm->LinkLoaded());
    EXPECT_EQ(form->StatusText(), dm->CachedText(ctNotConnected));
    auto* overlap = Find<TValueEditEx>("QorValEditTempSovr");
    overlap->setFocus();
    overlap->selectAll();
    // The old text is selected, so typing replaces it. The separator comes from the locale, as a
    // fixed point would not be read as 0.6 where a comma is used. Return then commits the text to
    // the parameter.
    QTest::keyClicks(overlap, QStringLiteral("0") + DecimalSeparator() + QStringLiteral("6"));
    QTest::keyClick(overlap, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(dm->Number("TEMPO_SOVRAPPOSIZIONE")->GetDouble(), 0.6);

    // The choice rewrites just the bits of 135 and keeps the rest: position 0 puts 5 there,
    // position 1 puts 132. From 69 the kept part is 64, so position 1 gives 64 + 132 = 196, and
    // position 0 leads back to 64 + 5 = 69. From 255 the kept part is 120, which gives 125.
    const struct { int Before; int Position; int After; } commutator[] = {
        {69, 1, 196}, {196, 0, 69}, {0, 1, 132}, {255, 0, (255 & ~135) | 5}};
    auto* combo = Find<TQorComboBox>("QorComboCommutatore");
    for (const auto& c : commutator) {
        SCOPED_TRACE(c.Before);
        dm->Number("TIPO_COMMUTATORE")->SetInt(c.Before);
        combo->setCurrentIndex(c.Position);
        // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex,
        // so the test emits it itself to stand for the click.
        emit combo->activated(c.Position);
        EXPECT_EQ(dm->Number("TIPO_COMMUTATORE")->GetInt(), c.After);
    }
}

TEST_F(FormConfigTest, OfflineIgnitionChangeKeepsTheRpmThresholdsInRpm)
{
    // No unit, as after start-up: the rules run on the values in memory.
    ShowForm();
    ASSERT_TRUE(dm->LinkLoaded());
    ASSERT_TRUE(dm->Number("TIPO_ACCENSIONE")->SetInt(0)); // four cylinders: 117000 / raw
    ASSERT_TRUE(dm->Number("TIPO_CAMBIO")->SetInt(0));
    ASSERT_TRUE(dm->Number("GiriCutOff")->SetInt(1500));
    // The parameter stores a period and not the speed: 117000 / 1500 = 78. This raw value is what
    // has to change with the ignition type.
    ASSERT_EQ(dm->Number("GiriCutOff")->RawValue(), 78);
    Pages()->setCurrentWidget(Find<QWidget>("TabSheet2"));
    Find<TQorCheckBox>("QorCheckBoxCutOff")->click(); // shows the rpm field
    auto* cutOff = Find<TValueEditEx>("QorValEditGiriCutOff");
    ASSERT_TRUE(cutOff->isVisible());
    ASSERT_EQ(cutOff->text(), QStringLiteral("1500"));
    const char* thresholds[] = {"GiriPerCambio", "GiriCutOff", "GiriFuoriGiri", "GiriSbananata"};
    // The speeds are noted before the type changes. Read afterwards they would already be worked
    // out with the new factor, and the comparison below would prove nothing.
    std::map<std::string, int> rpm;
    for (const char* t : thresholds)
        rpm[t] = dm->Number(t)->GetInt();

    // Six cylinders (78000 / raw), chosen in the list.
    auto* ignition = Find<TQorComboBox>("QorComboTipoAcc");
    ignition->setCurrentIndex(2);
    // This signal is what sets off the conversion, as a choice in the list would; setting the
    // index alone is not a user's choice.
    emit ignition->activated(2);
    EXPECT_EQ(dm->Number("TIPO_ACCENSIONE")->GetInt(), 2);
    // Each threshold holds the period of its rpm for the new type (a whole number of the
    // unit's steps: 11700 rpm becomes raw 7, which reads 11100).
    for (const char* t : thresholds)
        EXPECT_EQ(dm->Number(t)->RawValue(), int(std::lround(78000.0 / rpm[t]))) << t;
    // Had the raw value stayed at 78, the same threshold would now read 78000 / 78 = 1000 rpm, so
    // the cut-off would have moved without anybody editing it.
    EXPECT_EQ(dm->Number("GiriCutOff")->RawValue(), 52); // 78000 / 52 = 1500
    EXPECT_EQ(dm->Number("GiriCutOff")->GetInt(), 1500);
    EXPECT_EQ(cutOff->text(), QStringLiteral("1500"));
    EXPECT_EQ(dm->Number("GiriPerCambio")->GetInt(), rpm["GiriPerCambio"]);
    EXPECT_TRUE(pauses.empty()); // no unit to give time to
}

TEST_F(FormConfigTest, OfflineOptionBoxShowsItsFieldsAndStaysTicked)
{
    ShowForm();
    ASSERT_TRUE(dm->LinkLoaded());
    Pages()->setCurrentWidget(Find<QWidget>("TabSheet2"));
    auto* box = Find<TQorCheckBox>("QorCheckBoxCutOff");
    ASSERT_FALSE(box->isChecked());
    ASSERT_FALSE(Find<QWidget>("QorValEditGiriCutOff")->isVisible());
    // Clicks near the left edge, where the tick mark is. A QCheckBox reacts only on its mark and
    // text, so the middle of a wide box may miss both.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    EXPECT_TRUE(box->isChecked());
    // Only bit 4 is looked at, because the same parameter holds the bits of the Def and Aff boxes.
    EXPECT_EQ(dm->Number("FLAG_GONFIGURAZIONE")->GetInt() & 4, 4);
    EXPECT_TRUE(Find<QWidget>("QorValEditGiriCutOff")->isVisible());
    EXPECT_TRUE(Find<QWidget>("QorValEditPosCutOff")->isVisible());
    // Shown again, the window reads the box from memory: still ticked.
    form->hide();
    ShowForm();
    // The window comes back on its first tab, and a field on a page that is not current is never
    // visible, so the second tab is chosen again before the checks.
    Pages()->setCurrentWidget(Find<QWidget>("TabSheet2"));
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(Find<QWidget>("QorValEditGiriCutOff")->isVisible());

    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(dm->Number("FLAG_GONFIGURAZIONE")->GetInt() & 4, 0);
    EXPECT_FALSE(Find<QWidget>("QorValEditGiriCutOff")->isVisible());
}

TEST_F(FormConfigTest, ChangeoverDisplayFollowsTheKind)
{
    // Kinds 0 and 1 show the changeover speed and let it be edited. Kind 2 shows the priming time
    // in its place, with the temperature and overlap fields still enabled; kind 3 shows the
    // priming time too but disables those fields.
    const struct { int Kind; bool Enabled; bool Priming; } cases[] = {
        {0, true, false}, {1, true, false}, {2, true, true}, {3, false, true}};
    ShowForm();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Kind);
        dm->Number("TIPO_CAMBIO")->SetInt(c.Kind);
        // The kind was written straight into the parameter and not chosen in the list, so the test
        // asks for the display to be brought up to date itself.
        form->ChangeoverDisplay();
        for (const char* f : {"QorValEditNGiriCambio", "QorValEditTempCambio", "QorValEditTempSovr"})
            EXPECT_EQ(Find<QWidget>(f)->isEnabled(), c.Enabled) << f;
        EXPECT_EQ(Find<QWidget>("QORValueEditTempoDiCicchetto")->isVisible(), c.Priming);
        // The speed and the priming time replace each other: exactly one of the two is visible for
        // any kind.
        EXPECT_EQ(Find<QWidget>("QorValEditNGiriCambio")->isVisible(), !c.Priming);
    }
}

TEST_F(FormConfigTest, SquareWaveChoiceOpensTheWaveDialog)
{
    ShowForm();
    auto* emulation = Find<TQorComboBox>("QorComboTipoEmul");
    int opened = 0;
    for (int position : {0, 2, 1}) {
        SCOPED_TRACE(position);
        const int before = opened;
        // The handler has to be in place before the choice, because a modal dialog holds up the
        // test until it is closed. It is set for position 2 alone, the one that opens the dialog,
        // and presses OK to let the test go on.
        if (position == 2)
            OnNextModal<TFormOndaCostruita>([&opened](TFormOndaCostruita* d) {
                ++opened;
                d->ButtonOKClick();
            });
        emulation->setCurrentIndex(position);
        emit emulation->activated(position);
        QApplication::processEvents(); // it opens once the click is done with
        // Compared with the count before this step, so that a dialog opened by 0 or 1 shows up in
        // its own step.
        EXPECT_EQ(opened, before + (position == 2 ? 1 : 0));
        EXPECT_EQ(dm->Number("TIPO_EMULAZIONE")->GetInt(), position); // the list writes it
    }
    EXPECT_EQ(form->findChildren<TFormOndaCostruita*>().size(), 0); // destroyed after use
}

TEST_F(FormConfigTest, WaveDialogOpensWhenTheSquareWaveIsChosenNotWhenTheListPassesIt)
{
    ShowForm();
    auto* emulation = Find<TQorComboBox>("QorComboTipoEmul");
    emulation->setCurrentIndex(0);
    emulation->setFocus();
    // An Enter that reached the dialog would close it before it is seen here.
    int opened = 0;
    // Set before the list is opened, so that a dialog coming too early would be counted as well
    // and not block the test.
    OnNextModal<TFormOndaCostruita>([&](TFormOndaCostruita* d) {
        ++opened;
        d->ButtonOKClick();
    });
    emulation->showPopup();
    ASSERT_TRUE(emulation->DroppedDown());
    QWidget* list = emulation->view();
    // The arrows move the highlight over the square wave (position 2) and beyond.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QApplication::processEvents();
    // The current index already follows the highlight while the list is down. A change of index
    // can therefore not be the sign to open the dialog; the choice with Return is.
    EXPECT_EQ(emulation->currentIndex(), 2);
    EXPECT_EQ(opened, 0);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(emulation->DroppedDown());
    // The dialog opens from the event queue and not inside the key press, so events have to run
    // before it can be counted.
    QApplication::processEvents();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(dm->Number("TIPO_EMULAZIONE")->GetInt(), 2);
}

TEST_F(FormConfigTest, PopupMenuGetsOneEntryPerLanguage)
{
    QMenu menu;
    QList<int> chosen;
    // The handler receives the triggered entry as a QObject and finds the language in its Tag
    // property. Triggering the entries in turn must therefore collect 0, 1, 2.
    form->SetPopupMenuConfig(&menu, [&chosen](QObject* s) { chosen << s->property("Tag").toInt(); });
    ASSERT_EQ(menu.actions().size(), 3);
    for (int i = 0; i < 3; ++i) {
        QAction* a = menu.actions().at(i);
        EXPECT_EQ(a->objectName(), QStringLiteral("MenuLingua%1").arg(i));
        // Each entry is labelled with the first text of its own language, so the names do not
        // change with the language in use.
        EXPECT_EQ(a->text(), dm->Translator()->GetFirstString(i));
        a->trigger();
    }
    EXPECT_EQ(chosen, (QList<int>{0, 1, 2}));
    EXPECT_EQ(form->PopupMenuConfig(), &menu);
}

} // namespace

TEST_F(FormConfigTest, EscapeInAFieldRestoresItAndLeavesTheWindowOpen)
{
    ShowForm();
    auto* edit = Find<TValueEditEx>("QorValEditTempSovr");
    const QString shown = edit->text();
    edit->setFocus();
    edit->selectAll();
    // The typed text is not committed with Return, so the parameter still has its old value and
    // Escape can bring the old text back.
    QTest::keyClicks(edit, QStringLiteral("7"));
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), shown);
    EXPECT_TRUE(form->isVisible());
    // Nothing left to restore: Escape closes the window.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
}

namespace {

// Tells the window that the unit is there (1) or lost (0). sendEvent delivers at once, so the
// window has reacted when this returns, and the message may live on the stack.
void SendConnectionState(QObject* Window, int State)
{
    TMessage m(WM_CONNECTIONSTATE, 0, State);
    QCoreApplication::sendEvent(Window, &m);
}

TEST_F(FormConfigTest, AfterTheUnitIsLostNoLampIsLitAndTheValuesReadZero)
{
    FeedPacket({{0, 117}, {6, 2}, {7, 3}});
    TLivePanel* panel = form->LivePanel();
    ASSERT_EQ(panel->Lamp(QStringLiteral("LMDProgressFillLambda2")), 100);
    ASSERT_EQ(panel->Lamp(QStringLiteral("LMDProgressFillTPS3")), 100);
    SendConnectionState(form.get(), 0);
    // Losing the unit is not the same as a packet of zeros: band 0 would light the first lamp of
    // each row, while here all seven must be dark.
    for (QProgressBar* lamp : panel->Lamps())
        EXPECT_EQ(lamp->value(), 0) << lamp->objectName().toStdString();
    EXPECT_EQ(Find<TQorLabel>("QorLabelGiri")->text(), QStringLiteral("0 RPM"));
}

TEST_F(FormConfigTest, TheSwitcherShowsAKindOnlyForAValueOfThatKindAndSaysWhenItIsNeither)
{
    // No unit: the list shows what the value in memory is, as it would with one. A value of
    // neither kind selects an entry that says so, in the list only then.
    const QString neither = QStringLiteral("No valid type");
    // Just the bits of 135 decide: 5 is the first kind, 132 the second, and the others are
    // ignored, so 5 | 64 and 132 | 16 still count. 7 and 0 match neither and select a third entry.
    // The count falls back to 2 as soon as a value fits again, and the second 0 shows that the
    // entry can return.
    const struct { int Value; int Shown; int Count; } cases[] = {
        {0, 2, 3}, {5, 0, 2}, {132, 1, 2}, {5 | 64, 0, 2}, {7, 2, 3}, {0, 2, 3}, {132 | 16, 1, 2}};
    auto* combo = Find<TQorComboBox>("QorComboCommutatore");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        dm->Number("TIPO_COMMUTATORE")->SetInt(c.Value);
        dm->ShowCommutatorKind();
        EXPECT_EQ(combo->currentIndex(), c.Shown);
        EXPECT_EQ(combo->count(), c.Count);
        EXPECT_EQ(combo->currentText() == neither, c.Shown == 2);
    }
    // A new language keeps the entry, in that language.
    dm->Number("TIPO_COMMUTATORE")->SetInt(3);
    dm->ShowCommutatorKind();
    // The stored 3 is neither kind, so the extra entry is selected when the language changes. The
    // rebuilt list must hold it again, still selected, and not fall back to the two ordinary
    // kinds.
    dm->Translator()->SetLinguaCorrente(0);
    dm->ApplyLanguage();
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Nessun tipo valido"));
}

TEST(ConfigWindowWithoutLanguages, TheStatusSaysConnectedWhenTheUnitIs)
{
    // Built without the fixture, so no languages are set up and the window has to use status texts
    // of its own. The module is declared first because the window works on it and must be
    // destroyed before it.
    TSerialDataModule dm;
    TFormConfig form(&dm);
    SendConnectionState(&form, 1);
    EXPECT_EQ(form.StatusText(), QStringLiteral("Centralina connessa"));
    SendConnectionState(&form, 0);
    EXPECT_EQ(form.StatusText(), QStringLiteral("Centralina non connessa"));
}

} // namespace
