// The software configuration window and its all-parameters tab, against the simulated unit.

#include "UnitFixture.h"

#include "AllParametersModel.h"
#include "AllParametersPage.h"
#include "ChildLabel.h"
#include "FormSoftConfig.h"
#include "NumberText.h"
#include "LimitHint.h"
#include "QorCheckBox.h"
#include "QorNumber.h"
#include "ValueEditEx.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <iterator>

namespace {

// Drives the software configuration window through its widgets and its table model, and compares
// the result with the simulated unit's memory. Tests call Open themselves, so that they can first
// connect the unit or choose a language. An edit typed into a field or set in the table is then
// looked up with Peek, while checks on captions, tabs and search need no connection. TearDown
// destroys the window before the data module it was built on.
class SoftwareConfigTest : public UnitFixture
{
protected:
    void Open()
    {
        form = std::make_unique<TFormSoftConfig>(dm.get());
        form->show();
        // Key events and focus depend on the window being active, so Open waits for that before a
        // test sends anything.
        QApplication::setActiveWindow(form.get());
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    TValueEditEx* Field(const char* Name) { return form->findChild<TValueEditEx*>(QLatin1String(Name)); }
    void Type(TValueEditEx* Edit, const QString& Text)
    {
        // A field on a tab that is not in front cannot take the focus, so its page is raised
        // first. Selecting everything makes the typed text replace the old value, and Return
        // commits it.
        form->PageControl()->setCurrentWidget(Edit->parentWidget());
        Edit->setFocus();
        Edit->selectAll();
        QTest::keyClicks(Edit, Text);
        QTest::keyClick(Edit, Qt::Key_Return);
    }
    QModelIndex ValueCell(const char* Name)
    {
        TAllParametersModel* m = form->AllParameters()->Model();
        // The row is looked up by name on each call, so the tests do not depend on the order of
        // the parameters.
        return m->index(m->RowOf(QLatin1String(Name)), TAllParametersModel::colValue);
    }

    void TearDown() override
    {
        form.reset(); // windows go before the data module, as in the program
        UnitFixture::TearDown();
    }

    std::unique_ptr<TFormSoftConfig> form;
};

// Every field of the window, found in the window itself, against a list written out here (not
// the table the window is made from): its tab, the item it is bound to and its English caption.
TEST_F(SoftwareConfigTest, EveryFieldIsBoundToTheItemItsCaptionNames)
{
    struct TExpected
    {
        const char* Tab;
        const char* Field;
        const char* Item;
        const char* Caption;
    };
    // The names of a field and its item do not always agree: QorValEditTPSSbananata is bound to
    // QorNumberTPSRif2. This is why the pairs are written out and not derived from each other.
    const TExpected expected[] = {
        {"TabSheetPower", "QorValEditRifLambdaInPotenza", "RifLambdaInPotenza", "O2 voltage reference (power)"},
        {"TabSheetPower", "QorValEditTPSSbananata", "QorNumberTPSRif2", "TPS Voltage for power"},
        {"TabSheetPower", "QorValEditGiriSbananata", "GiriSbananata", "RPM for power"},
        {"TabSheetPower", "QorValEditPosizioneInOpenLoop", "PosizioneInOpenLoop", "Actuator position in Open Loop"},
        {"TabSheetPower", "QorValEditVelIngrSbana", "QorNumberVelIngrSbana", "Time for step to rich (power)"},
        {"TabSheetPower", "QorValEditVelSmagrSbana", "QorNumberVelSmagrSbana", "Time for step to lean (power)"},
        {"TabSheetOthers", "QorValEditAperturaSfigFuoriMin", "AperturaSfigFuoriMin", "Possible steps number over default (small load)"},
        {"TabSheetOthers", "QorValEditAperturaSfigFuoriMinEco", "AperturaSfigFuoriMinEco", "Steps under default in economy mode"},
        {"TabSheetOthers", "QorValEditTPSFasciaApprendimento", "TPSFasciaApprendimento", "TPS voltage for learning area"},
        {"TabSheetOthers", "QorValEditTempoDiCicchetto", "TempoDiCicchetto", "Priming Time"},
        {"TabSheetIdle", "QorValEditVelIngrMinimo", "VelIngrMinimo", "Time for step to rich (idle)"},
        {"TabSheetIdle", "QorValEditVelSmagrMinimo", "VelSmagrMinimo", "Time for step to lean (idle)"},
        {"TabSheetIdle", "QorValEditFrazDefEntroMinimo", "FrazDefEntroMinimo", "Actuator position entering in idle"},
        {"TabSheetIdle", "QorValEditValoreMinimoTPS", "ValoreMinimoTPS", "TPS voltage for idle"},
        {"TabSheetCruise", "QorValEditVelIngrCrociera", "VelIngrCrociera", "Time for step to rich (cruise)"},
        {"TabSheetCruise", "QorValEditVelSmagrCrociera", "VelSmagrCrociera", "Time for step to lean (cruise)"},
        {"TabSheetCruise", "QorValEditFrazDefEscoMinimo", "FrazDefEscoMinimo", "Actuator position exiting to idle"},
    };
    // The captions below are the English ones, so the language is set before the window is made.
    dm->Translator()->SetLinguaCorrente(1);
    Open();
    QStringList fields;
    for (const char* tab : {"TabSheetPower", "TabSheetOthers", "TabSheetIdle", "TabSheetCruise"}) {
        QWidget* page = form->findChild<QWidget*>(QLatin1String(tab));
        ASSERT_NE(page, nullptr) << tab;
        for (TValueEditEx* e : page->findChildren<TValueEditEx*>())
            fields << e->objectName();
    }
    // Equal counts, together with the lookup of each expected name below, show that the tabs hold
    // no field missing from the list. The lookups alone would not notice an extra one.
    EXPECT_EQ(fields.size(), int(std::size(expected)));
    for (const TExpected& x : expected) {
        SCOPED_TRACE(x.Field);
        EXPECT_TRUE(fields.contains(QLatin1String(x.Field)));
        TValueEditEx* edit = Field(x.Field);
        ASSERT_NE(edit, nullptr);
        ASSERT_NE(edit->Value(), nullptr);
        EXPECT_EQ(edit->Value()->Name(), QLatin1String(x.Item));
        EXPECT_EQ(edit->parentWidget()->objectName(), QLatin1String(x.Tab));
        EXPECT_EQ(edit->EditLabel()->Caption(), QString::fromUtf8(x.Caption));
        EXPECT_FALSE(edit->accessibleName().isEmpty());
    }
}

TEST_F(SoftwareConfigTest, TabsAndCaptionsFollowTheLanguage)
{
    Open();
    // A null text is not compared literally. For Spanish the first four tabs are still checked
    // against the translator.
    const struct { int Language; const char* Power; const char* All; const char* Idle131; } cases[] = {
        {0, "Configurazione potenza", "Tutti i parametri", "Tempo per passo di arricchimento (minimo)"},
        {1, "Power Configuration", "All parameters", "Time for step to rich (idle)"},
        {2, nullptr, "Todos los parámetros", nullptr},
    };
    for (const auto& c : cases) {
        dm->Translator()->SetLinguaCorrente(c.Language);
        // The window is already open, so it is told to fetch its texts again after the language
        // changes.
        form->ApplyTexts();
        EXPECT_EQ(form->windowTitle(), dm->Translator()->GetString(107)) << c.Language;
        EXPECT_EQ(form->PageControl()->tabText(4), QString::fromUtf8(c.All)) << c.Language;
        // The first four tabs take texts 108 to 111 in order. The fifth, the table's tab, is
        // compared with the written text above.
        for (int tab = 0; tab < 4; ++tab)
            EXPECT_EQ(form->PageControl()->tabText(tab), dm->Translator()->GetString(108 + tab)) << c.Language;
        if (c.Power) {
            EXPECT_EQ(form->PageControl()->tabText(0), QString::fromUtf8(c.Power));
            EXPECT_EQ(Field("QorValEditVelIngrMinimo")->EditLabel()->Caption(), QString::fromUtf8(c.Idle131));
        }
    }
}

TEST_F(SoftwareConfigTest, AnEditReachesTheUnitAndTheHintShowsTheLimits)
{
    Connect();
    Open();
    TValueEditEx* edit = Field("QorValEditVelIngrMinimo");
    Type(edit, QStringLiteral("100"));
    // Peek reads the simulated unit itself, so this proves that the value was sent and not just
    // shown. The table tests below look at the same place, 174, for the same parameter.
    EXPECT_EQ(unit.Peek(174), 100);
    Type(Field("QorValEditVelSmagrCrociera"), QStringLiteral("42"));
    EXPECT_EQ(unit.Peek(178), 42);

    Field("QorValEditTPSFasciaApprendimento")->setFocus();
    form->PageControl()->setCurrentWidget(Field("QorValEditTPSFasciaApprendimento")->parentWidget());
    TValueEditEx* tps = Field("QorValEditTPSFasciaApprendimento");
    // The page is in front by now, so the field can really take the focus that brings up its
    // limits.
    tps->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(form->LimitHint()->isVisible());
    EXPECT_EQ(form->LimitHint()->text(), QStringLiteral("(1.4;3.4 V)"));
    // The hint stands 15 pixels to the right of the field it belongs to.
    EXPECT_EQ(form->LimitHint()->x(), tps->x() + tps->width() + 15);
}

TEST_F(SoftwareConfigTest, PageKeysCycleTheTabs)
{
    Open();
    QTabWidget* pages = form->PageControl();
    pages->setCurrentIndex(4);
    // The keys go to the window, not to the tab bar, and must wrap at both ends: from 4 forward to
    // 0, then back to 4.
    QTest::keyClick(form.get(), Qt::Key_PageDown);
    EXPECT_EQ(pages->currentIndex(), 0);
    QTest::keyClick(form.get(), Qt::Key_PageUp);
    EXPECT_EQ(pages->currentIndex(), 4);
}

TEST_F(SoftwareConfigTest, TheTableListsEveryConfigurationParameterOnce)
{
    Open();
    TAllParametersModel* m = form->AllParameters()->Model();
    ASSERT_EQ(m->rowCount(), 61);
    QSet<QString> names;
    for (int r = 0; r < m->rowCount(); ++r)
        names.insert(m->Parameter(r)->Name());
    // As many different names as rows means that no parameter is listed twice.
    EXPECT_EQ(names.size(), 61);
    // Listed under its own name although no field of the four tabs is bound to it.
    EXPECT_TRUE(names.contains(QStringLiteral("TPSSbananata")));
    EXPECT_FALSE(names.contains(QStringLiteral("RIPROGRAMMAZIONE")));
    // The erase order is listed but never edited here.
    EXPECT_FALSE(m->flags(ValueCell("CHECKUP")) & Qt::ItemIsEditable);
    EXPECT_TRUE(m->flags(ValueCell("VelIngrMinimo")) & Qt::ItemIsEditable);
    // The same item is read through three columns: the value as the user sees it with its unit,
    // the limits, and the raw number, here 101 for a shown 0.4 s.
    EXPECT_EQ(m->data(ValueCell("TEMPO_SOVRAPPOSIZIONE")).toString(), QStringLiteral("0.4 s"));
    EXPECT_EQ(m->data(m->index(m->RowOf("TEMPO_SOVRAPPOSIZIONE"), TAllParametersModel::colLimits)).toString(),
              QStringLiteral("(0;1)"));
    EXPECT_EQ(m->data(m->index(m->RowOf("TEMPO_SOVRAPPOSIZIONE"), TAllParametersModel::colRaw)).toString(),
              QStringLiteral("101"));
}

TEST_F(SoftwareConfigTest, ATypedValueGoesInWithinLimitsAndIsRefusedOutside)
{
    Connect();
    Open();
    TAllParametersModel* m = form->AllParameters()->Model();
    const int before = unit.Peek(174);
    // The cases run in order on one parameter and build on each other. The refused ones come
    // first, covering out of range, not a number, empty and infinite; 255 comes last and is the
    // value checked after the loop.
    const struct { const char* Text; bool Taken; } cases[] = {
        {"300", false}, {"1", false}, {"abc", false}, {"", false}, {"inf", false}, {"120", true}, {"255", true}};
    for (const auto& c : cases) {
        // Read again for each case, since a refused text must leave whatever the case before it
        // left.
        const int was = unit.Peek(174);
        EXPECT_EQ(m->setData(ValueCell("VelIngrMinimo"), QString::fromLatin1(c.Text)), c.Taken) << c.Text;
        EXPECT_EQ(unit.Peek(174), c.Taken ? QString::fromLatin1(c.Text).toInt() : was) << c.Text;
    }
    // Makes sure that the final 255 was a real change and not the value the unit started with.
    EXPECT_NE(before, 255);
    // Two values were accepted after the last refusal, and the label is still expected to name the
    // parameter.
    EXPECT_TRUE(form->findChild<QLabel*>(QStringLiteral("LabelRefused"))->text().contains(QStringLiteral("VelIngrMinimo")));
    EXPECT_EQ(m->data(ValueCell("VelIngrMinimo")).toString(), QStringLiteral("255 ms"));
}

TEST_F(SoftwareConfigTest, AFlagBitIsTickedAloneIntoItsByte)
{
    Connect();
    Open();
    // The page is built when its tab is first shown, so the checkbox can be found only after this.
    form->PageControl()->setCurrentIndex(4);
    const int before = unit.Peek(162);
    auto* bit = form->findChild<TQorCheckBox*>(QStringLiteral("FLAG_GONFIGURAZIONE_Bit6"));
    ASSERT_NE(bit, nullptr);
    EXPECT_EQ(bit->isChecked(), bool(before & 64));
    bit->click();
    // Bit 6 has the weight 64, and the exclusive or flips it alone: 65 would become 1, and 1 would
    // become 65. The second click must therefore bring back the starting byte, with the other bits
    // untouched.
    EXPECT_EQ(unit.Peek(162), before ^ 64);
    bit->click();
    EXPECT_EQ(unit.Peek(162), before);
    // Only the bits of the item's mask: byte 164's second flag holds bit 3 alone.
    EXPECT_NE(form->findChild<TQorCheckBox*>(QStringLiteral("FLAG_CONFIGURAZIONE_2_Bit3")), nullptr);
    EXPECT_EQ(form->findChild<TQorCheckBox*>(QStringLiteral("FLAG_CONFIGURAZIONE_2_Bit2")), nullptr);
}

TEST_F(SoftwareConfigTest, OpeningShowsTheValuesReadAtConnectWithoutAskingTheUnitAgain)
{
    Connect();
    // Counted after Connect, so the requests made while connecting are left out and a single
    // further read would show.
    const long long before = unit.Stat(QStringLiteral("requests"));
    Open();
    // Hiding and showing again covers the second showing too, which must not ask the unit either.
    form->hide();
    form->show();
    QApplication::processEvents();
    EXPECT_EQ(unit.Stat(QStringLiteral("requests")), before);
    TValueEditEx* edit = Field("QorValEditVelIngrMinimo");
    EXPECT_EQ(edit->Value()->RawValue(), unit.Peek(174));
    double shown = -1;
    ASSERT_TRUE(TryStrToFloat(edit->text(), shown)) << edit->text().toStdString();
    // The field shows the user's value, not the raw one, so the raw number is converted by the
    // item before the two are compared.
    EXPECT_DOUBLE_EQ(shown, edit->Value()->ConvertValueToUser(unit.Peek(174)));
}

TEST_F(SoftwareConfigTest, SearchShowsOnlyTheMatchingRows)
{
    Open();
    // The table is made when its tab is first shown.
    EXPECT_FALSE(form->AllParameters()->Built());
    form->PageControl()->setCurrentWidget(form->AllParameters());
    EXPECT_TRUE(form->AllParameters()->Built());
    auto* search = form->findChild<QLineEdit*>(QStringLiteral("EditSearch"));
    ASSERT_NE(search, nullptr);
    // Typed in lower case on purpose: names such as VelIngrCrociera have to match whatever their
    // case.
    search->setText(QStringLiteral("crociera"));
    QTableView* table = form->AllParameters()->Table();
    TAllParametersModel* m = form->AllParameters()->Model();
    int shown = 0;
    for (int r = 0; r < m->rowCount(); ++r)
        if (!table->isRowHidden(r)) {
            ++shown;
            EXPECT_TRUE(m->Parameter(r)->Name().contains(QStringLiteral("crociera"), Qt::CaseInsensitive)
                        || m->Parameter(r)->FileKeyName().contains(QStringLiteral("crociera"), Qt::CaseInsensitive));
        }
    // The loop checks only the rows that are shown, so it would pass with none at all. The count
    // rules out a filter that hides too much.
    EXPECT_EQ(shown, 6);
    search->clear();
    // An empty search must bring back the whole table.
    for (int r = 0; r < m->rowCount(); ++r)
        EXPECT_FALSE(table->isRowHidden(r));
}

} // namespace

// With the keyboard: Tab leaves the table at once instead of walking its cells, and Enter on
// a value opens it for typing instead of closing the window; the typed value reaches the unit.
TEST_F(SoftwareConfigTest, TabLeavesTheTableAndEnterEditsTheValue)
{
    Connect();
    Open();
    form->PageControl()->setCurrentWidget(form->AllParameters());
    QTableView* table = form->AllParameters()->Table();
    table->setFocus();
    // Return acts on the current cell, so the value cell is made current before the key is sent.
    table->setCurrentIndex(ValueCell("VelIngrMinimo"));
    QTest::keyClick(table, Qt::Key_Return);
    EXPECT_TRUE(form->isVisible()) << "Enter closed the window";
    // The editor opened by Return is a child of the table and holds the focus, so finding it this
    // way also proves that it is ready for typing.
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, table) << "Enter opened no editor";
    ASSERT_TRUE(table->isAncestorOf(editor));
    // Selects the old value, so that 150 replaces it and is not added to it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("150"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The view takes the typed value and closes its editor on its next turn.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == table; }, 1000));
    EXPECT_EQ(unit.Peek(174), 150);
    EXPECT_TRUE(form->isVisible());

    // The focus is back on the table itself, so this Tab is handled by the table and not by an
    // open editor. The current cell must stay where it was.
    QTest::keyClick(table, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), table);
    EXPECT_EQ(table->currentIndex(), ValueCell("VelIngrMinimo")) << "Tab moved through the cells";
}
