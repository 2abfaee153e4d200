// The configuration window against the simulated unit through the real communication library:
// what the installer's choices write into the unit's memory, the connection state, erase, the
// live panel and the wave dialog's Standard button.

#include "UnitFixture.h"

#include "DataRefresher.h"
#include "FormConfig.h"
#include "FormOndaCostruita.h"
#include "LivePanel.h"
#include "NextModal.h"
#include "NumberText.h"
#include "NumericEdit.h"
#include "QorCheckBox.h"
#include "QorComboBox.h"
#include "QorLabel.h"
#include "QorNumber.h"
#include "ValueEditEx.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>


namespace {

class FormConfigUnitTest : public UnitFixture
{
protected:
    void SetUp() override
    {
        UnitFixture::SetUp();
        if (HasFatalFailure())
            return;
        form = std::make_unique<TFormConfig>(dm.get());
        dm->ApplyLanguage();
    }
    void TearDown() override
    {
        form.reset();
        UnitFixture::TearDown();
    }
    // Connects and lets the library's connection state reach the window.
    void ConnectAndShow()
    {
        ASSERT_EQ(dm->ConnectUnit(4, 0), 0);
        ASSERT_TRUE(Connected());
        pauses.clear();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ASSERT_TRUE(QTest::qWaitFor([this] { return form->PortText() == QStringLiteral("PORT: USB - ") + unit.Device(); }, 3000));
    }
    template <class T>
    T* Find(const char* Name) const
    {
        return form->findChild<T*>(QLatin1String(Name));
    }
    void Page(const char* Tab)
    {
        Find<QTabWidget>("PageControl")->setCurrentWidget(Find<QWidget>(Tab));
    }
    // Chooses position Index in a list with the keyboard: Enter opens it, the arrows move,
    // Enter commits.
    void Choose(const char* Combo, int Index)
    {
        auto* c = Find<TQorComboBox>(Combo);
        c->setFocus();
        QTest::keyClick(c, Qt::Key_Return);
        ASSERT_TRUE(c->DroppedDown());
        QAbstractItemView* list = c->view();
        while (list->currentIndex().row() < Index)
            QTest::keyClick(list, Qt::Key_Down);
        while (list->currentIndex().row() > Index)
            QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Return);
        ASSERT_FALSE(c->DroppedDown());
        ASSERT_EQ(c->currentIndex(), Index);
    }
    QByteArray Memory()
    {
        QByteArray m;
        for (int a = 161; a <= 226; ++a)
            m.append(char(unit.Peek(a)));
        return m;
    }

    std::unique_ptr<TFormConfig> form;
};

TEST_F(FormConfigUnitTest, IgnitionTypeChangeSendsTheRpmThresholdsForTheNewType)
{
    // Four cylinders, cut-off at 1500 rpm (117000 / 78).
    ASSERT_TRUE(unit.Poke(163, (unit.Peek(163) & ~7) | 0));
    ASSERT_TRUE(unit.Poke(204, 78));
    ConnectAndShow();
    EXPECT_EQ(dm->Number("GiriCutOff")->GetInt(), 1500);
    Choose("QorComboTipoAcc", 2); // six cylinders
    EXPECT_EQ(unit.Peek(163) & 7, 2);
    EXPECT_EQ(unit.Peek(204), 52); // 78000 / 52 = 1500
    EXPECT_EQ(dm->Number("GiriCutOff")->GetInt(), 1500);
    EXPECT_EQ(pauses, std::vector<int>{1000});
    EXPECT_TRUE(sink.Messages.empty());
}

TEST_F(FormConfigUnitTest, OptionBoxesWriteTheirBitOnlyAndShowTheirFields)
{
    ConnectAndShow();
    const struct { const char* Box; const char* Tab; int Bit; std::vector<const char*> Fields; } cases[] = {
        {"QorCheckBoxCutOff", "TabSheet2", 4, {"QorValEditGiriCutOff", "QorValEditPosCutOff"}},
        {"QorCheckBoxDef", "TabSheet3", 8, {"QorValEditPosDef"}},
        {"QorCheckBoxAff", "TabSheet3", 1, {"QorValEditPosAff", "QorValEditTPSAff"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Box);
        ASSERT_TRUE(unit.Poke(162, 32 | 2));
        dm->Item(QStringLiteral("FLAG_GONFIGURAZIONE"))->Load();
        form->OptionVisibility();
        Page(c.Tab);
        auto* box = Find<TQorCheckBox>(c.Box);
        ASSERT_FALSE(box->isChecked());
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        EXPECT_TRUE(box->isChecked());
        EXPECT_EQ(unit.Peek(162), 32 | 2 | c.Bit);
        for (const char* f : c.Fields)
            EXPECT_TRUE(Find<QWidget>(f)->isVisible()) << f;
        QTest::keyClick(box, Qt::Key_Space);
        EXPECT_EQ(unit.Peek(162), 32 | 2);
        for (const char* f : c.Fields)
            EXPECT_FALSE(Find<QWidget>(f)->isVisible()) << f;
    }
}

TEST_F(FormConfigUnitTest, CommutatorListWritesTheKindBits)
{
    const struct { int Before; int Position; int After; } cases[] = {{69, 1, 196}, {196, 0, 69}, {0x40 | 0x10, 1, 0x40 | 0x10 | 132}};
    ASSERT_TRUE(unit.Poke(226, 69));
    ConnectAndShow();
    // The list shows the unit's kind.
    EXPECT_EQ(Find<TQorComboBox>("QorComboCommutatore")->currentIndex(), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Before);
        ASSERT_TRUE(unit.Poke(226, c.Before));
        dm->Item(QStringLiteral("TIPO_COMMUTATORE"))->Load();
        Choose("QorComboCommutatore", c.Position);
        EXPECT_EQ(unit.Peek(226), c.After);
    }
}

TEST_F(FormConfigUnitTest, ChangeoverKindFromTheUnitDecidesTheChangeoverFields)
{
    const struct { int Kind; bool Enabled; bool Priming; } cases[] = {
        {0, true, false}, {2, true, true}, {3, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Kind);
        ASSERT_TRUE(unit.Poke(163, (unit.Peek(163) & ~24) | (c.Kind << 3)));
        if (Connected())
            dm->QorConnection()->Link()->Disconnect();
        form->hide();
        ConnectAndShow();
        for (const char* f : {"QorValEditNGiriCambio", "QorValEditTempCambio", "QorValEditTempSovr"})
            EXPECT_EQ(Find<QWidget>(f)->isEnabled(), c.Enabled) << f;
        EXPECT_EQ(Find<QWidget>("QORValueEditTempoDiCicchetto")->isVisible(), c.Priming);
        EXPECT_EQ(Find<QWidget>("QorValEditNGiriCambio")->isVisible(), !c.Priming);
    }
}

TEST_F(FormConfigUnitTest, ConnectionStateDrivesStatusEraseButtonAndLiveValues)
{
    ConnectAndShow();
    EXPECT_EQ(form->StatusText(), QStringLiteral("ECU connected"));
    EXPECT_TRUE(Find<QPushButton>("ButtonReset")->isEnabled());
    EXPECT_EQ(dm->Number("POSIZIONE_DEFAULT")->ValueMax(), dm->Number("MASSIMA_APERTURA_ATTUATORE")->GetInt());
    EXPECT_EQ(dm->Number("POSIZIONE_DEFAULT")->ValueMin(), dm->Number("MINIMA_APERTURA_ATTUATORE")->GetInt());
    // Shown: the refresher runs and the live panel follows the running engine.
    dm->DataRefresher()->SetEnabled(true);
    auto* rpm = Find<TQorLabel>("QorLabelGiri");
    ASSERT_TRUE(QTest::qWaitFor([rpm] { return rpm->DisplayValue() > 0; }, 3000));
    TLivePanel* panel = form->LivePanel();
    int lit = 0;
    for (int k = 0; k < 3; ++k)
        lit += panel->Lamp(QStringLiteral("LMDProgressFillLambda%1").arg(k)) == 100;
    EXPECT_EQ(lit, 1);

    dm->QorConnection()->Link()->Disconnect();
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->PortText().isEmpty(); }, 3000));
    EXPECT_EQ(form->StatusText(), QStringLiteral("ECU not connected."));
    EXPECT_FALSE(Find<QPushButton>("ButtonReset")->isEnabled());
    EXPECT_FALSE(dm->DataRefresher()->Thread()->Enabled());
    for (TQorLabel* l : panel->LiveLabels())
        EXPECT_EQ(l->DisplayValue(), 0.0) << l->objectName().toStdString();
}

class FormConfigEraseTest : public FormConfigUnitTest
{
protected:
    QStringList UnitArguments() const override { return {QStringLiteral("--erase-ms"), QStringLiteral("0")}; }
};

TEST_F(FormConfigEraseTest, EraseAsksFirstThenBringsTheFactoryBytesBack)
{
    const QByteArray factory = Memory();
    ASSERT_TRUE(unit.Poke(204, 60));
    ASSERT_TRUE(unit.Poke(162, 5));
    ASSERT_TRUE(unit.Poke(226, 132));
    const QByteArray changed = Memory();
    ASSERT_NE(changed, factory);
    ConnectAndShow();
    auto* reset = Find<QPushButton>("ButtonReset");

    // No is the default: Enter answers it, and nothing is written.
    QString question;
    OnNextModal<QMessageBox>([&question](QMessageBox* b) {
        question = b->text();
        QTest::keyClick(b, Qt::Key_Return);
    });
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_EQ(question, QStringLiteral("Are you sure you want to erase the ECU memory?"));
    EXPECT_EQ(Memory(), changed);
    EXPECT_TRUE(pauses.empty());

    OnNextModal<QMessageBox>([](QMessageBox* b) { b->button(QMessageBox::Yes)->click(); });
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_EQ(Memory(), factory);
    // The erase takes its second, then reading again runs the actuator bounds rule of its
    // five items.
    EXPECT_EQ(pauses, (std::vector<int>{1000, 100, 100, 100, 100, 100}));
    // Read again: the window shows the factory values, the refresher runs again.
    EXPECT_EQ(dm->Number("GiriCutOff")->RawValue(), static_cast<unsigned char>(factory[204 - 161]));
    EXPECT_FALSE(Find<TQorCheckBox>("QorCheckBoxCutOff")->isChecked() && !(factory[162 - 161] & 4));
    EXPECT_TRUE(dm->DataRefresher()->Thread()->Enabled());
    EXPECT_TRUE(sink.Messages.empty());
}

TEST_F(FormConfigUnitTest, WaveDialogWritesTheTypedTimeAndStandardRestoresTheWave)
{
    for (int a : {169, 170, 171, 172, 173})
        ASSERT_TRUE(unit.Poke(a, 40));
    ConnectAndShow();
    TFormOndaCostruita d(dm.get(), form.get());
    d.show();
    // Read from the unit on opening: 40 periods and 40 x 20 ms.
    auto* edit = d.findChild<TNumericEdit*>(QStringLiteral("NumericEditSondaSconnessa"));
    EXPECT_EQ(edit->text(), QString::number(int(39 * 5.12 + 0.8)));
    EXPECT_EQ(d.findChild<TValueEditEx*>(QStringLiteral("QorValEditNVolteAlto"))->text(), QStringLiteral("0") + DecimalSeparator() + QStringLiteral("8"));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("10") + DecimalSeparator() + QStringLiteral("5"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(unit.Peek(173), 3);
    EXPECT_EQ(unit.Peek(171), 12);

    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("ButtonStandard")), Qt::LeftButton);
    // 0.36 s, 0.36 s, 1 wave, no disconnected-sensor time.
    EXPECT_EQ(unit.Peek(169), 18);
    EXPECT_EQ(unit.Peek(170), 18);
    EXPECT_EQ(unit.Peek(172), 1);
    EXPECT_EQ(unit.Peek(171), 0);
    EXPECT_EQ(unit.Peek(173), 0);
    EXPECT_EQ(edit->text(), QStringLiteral("0"));
}

} // namespace
