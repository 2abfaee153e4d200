// The configuration window against the simulated unit through the real communication library:
// what the installer's choices write into the unit's memory, the connection state, erase, the
// live panel and the wave dialog's Standard button.

#include "UnitFixture.h"

#include "ConfigFile.h"
#include "DataRefresher.h"
#include "FormConfig.h"
#include "FormMain.h"
#include "FormOndaCostruita.h"
#include "LivePanel.h"
#include "NextModal.h"
#include "NumberText.h"
#include "NumericEdit.h"
#include "QorCheckBox.h"
#include "QorComboBox.h"
#include "QorLabel.h"
#include "QorNumber.h"
#include "UnitLostWatch.h"
#include "UnitReconnect.h"
#include "ValueEditEx.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QFileInfo>
#include <QTemporaryDir>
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
    // The refresher stopped: its cycles run on this thread, so the events are processed while
    // waiting for it.
    void StopLiveValues()
    {
        dm->SetRefresherEnabled(false);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !dm->DataRefresher()->GetEnabled(); }, 3000));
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

TEST_F(FormConfigUnitTest, TheFactoryByteShowsThatTheUnitHoldsNoValidSwitcherType)
{
    ASSERT_EQ(unit.Peek(226), 0); // the factory byte: neither kind
    ConnectAndShow();
    auto* combo = Find<TQorComboBox>("QorComboCommutatore");
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(combo->currentText(), QStringLiteral("No valid type"));
    // Choosing that entry again writes nothing.
    const long long requests = unit.Stat(QStringLiteral("requests"));
    Choose("QorComboCommutatore", 2);
    EXPECT_EQ(unit.Stat(QStringLiteral("requests")), requests);
    EXPECT_EQ(unit.Peek(226), 0);
    // A kind writes its bits as ever, and the list then holds the two kinds only.
    Choose("QorComboCommutatore", 1);
    EXPECT_EQ(unit.Peek(226), 132);
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentIndex(), 1);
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
    ASSERT_EQ(sink.Messages.size(), 1u);
    EXPECT_EQ(sink.Messages[0].Text, QStringLiteral("The ECU memory has been erased: the ECU holds its factory values."));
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

// A write whose answers are lost: the field shows what the unit then holds, or, when the unit
// cannot be read either, that the value is not known (named to the installer), and a save
// refuses to claim a value for it.
TEST_F(FormConfigUnitTest, AnUnconfirmedWriteShowsWhatTheUnitHoldsOrThatItIsNotKnown)
{
    ConnectAndShow();
    StopLiveValues(); // no live packets between the answers counted below
    auto* field = Find<TValueEditEx>("QorValEditTempSovr");
    const auto type = [&](const QString& Text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, Text);
        QTest::keyClick(field, Qt::Key_Return);
    };
    const QString sep = DecimalSeparator();
    type(QStringLiteral("0") + sep + QStringLiteral("6"));
    ASSERT_EQ(unit.Peek(216), 151);
    ASSERT_EQ(field->text(), QStringLiteral("0") + sep + QStringLiteral("6"));

    // Every attempt of the write and of the three reads after it (the read back, the field's
    // redraw, the field's look after the refused entry) answered corrupted: the unit took
    // 0.9 s, the program cannot know it.
    const auto corruptNext = [&](int Count) {
        for (int k = 1; k <= Count; ++k) // "corrupt k": the k-th answer from now
            ASSERT_TRUE(unit.Command(QStringLiteral("corrupt %1").arg(k)).startsWith("ok"));
    };
    corruptNext(12);
    sink.Messages.clear();
    type(QStringLiteral("0") + sep + QStringLiteral("9"));
    EXPECT_EQ(unit.Peek(216), 226);
    EXPECT_EQ(field->text(), QStringLiteral("?"));
    EXPECT_TRUE(dm->Number("TEMPO_SOVRAPPOSIZIONE")->ValueUnknown());
    ASSERT_EQ(sink.Messages.size(), 1u);
    EXPECT_EQ(sink.Messages[0].Text, QStringLiteral("The ECU did not confirm the new value and could not be read: "
                                                    "the value of Duration of fuel overlap is not known."));

    // The save reads it again first: the unit answers now, so the file and the field hold 0.9.
    QTemporaryDir dir;
    sink.Messages.clear();
    ASSERT_TRUE(dm->SaveConfiguration(dir.filePath("after.qor")));
    QByteArray text;
    ASSERT_TRUE(DecryptConfigText(dir.filePath("after.qor"), text));
    EXPECT_TRUE(text.contains("\r\nTEMPO DI SOVRAPPOSIZIONE=0" + sep.toLatin1() + "9\r\n"));
    EXPECT_EQ(field->text(), QStringLiteral("0") + sep + QStringLiteral("9"));
    EXPECT_TRUE(sink.Messages.empty());

    // Once more, and this time the unit is away when the save asks: nothing is written.
    corruptNext(12);
    type(QStringLiteral("0") + sep + QStringLiteral("5"));
    ASSERT_EQ(field->text(), QStringLiteral("?"));
    ASSERT_TRUE(unit.Command(QStringLiteral("silent")).startsWith("ok"));
    sink.Messages.clear();
    EXPECT_FALSE(dm->SaveConfiguration(dir.filePath("unknown.qor")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("unknown.qor")));
    ASSERT_FALSE(sink.Messages.empty());
    EXPECT_TRUE(sink.Messages.back().Text.startsWith(QStringLiteral("Nothing was saved: the values of the following "
                                                                    "parameters are not known")))
        << sink.Messages.back().Text.toStdString();
    EXPECT_TRUE(sink.Messages.back().Text.contains(QStringLiteral("\nDuration of fuel overlap")));
}

class FormConfigSlowEraseTest : public FormConfigUnitTest
{
protected:
    // Longer than the program's own pause (recorded, not slept, in these tests).
    QStringList UnitArguments() const override { return {QStringLiteral("--erase-ms"), QStringLiteral("400")}; }
};

// A unit slower to erase than the program's pause: the program waits for it, then shows the
// factory values and says the erase is done.
TEST_F(FormConfigSlowEraseTest, EraseWaitsForTheUnitAndSaysWhatHappened)
{
    const QByteArray factory = Memory();
    ASSERT_TRUE(unit.Poke(204, 60));
    ASSERT_TRUE(unit.Poke(216, 200));
    ConnectAndShow();
    OnNextModal<QMessageBox>([](QMessageBox* b) { b->button(QMessageBox::Yes)->click(); });
    QTest::mouseClick(Find<QPushButton>("ButtonReset"), Qt::LeftButton);
    EXPECT_EQ(Memory(), factory);
    EXPECT_EQ(dm->Number("GiriCutOff")->RawValue(), static_cast<unsigned char>(factory[204 - 161]));
    EXPECT_EQ(Find<TValueEditEx>("QorValEditTempSovr")->text(),
              FloatToStr(dm->Number("TEMPO_SOVRAPPOSIZIONE")->ConvertValueToUser(static_cast<unsigned char>(factory[216 - 161]))));
    ASSERT_EQ(sink.Messages.size(), 1u);
    EXPECT_EQ(sink.Messages[0].Text, QStringLiteral("The ECU memory has been erased: the ECU holds its factory values."));

}

} // namespace

TEST_F(FormConfigUnitTest, ALostUnitIsShownOnTheWindowInFrontWhichRefusesEditsAndTakesCtrlCAndCtrlD)
{
    TFormMain main(dm.get());
    auto* watch = main.findChild<TUnitLostWatch*>();
    ASSERT_NE(watch, nullptr);
    // Only Ctrl+C looks for the unit here.
    watch->Reconnect()->SetRetryInterval(60000);
    ConnectAndShow();
    QApplication::setActiveWindow(form.get());
    auto* edit = Find<TValueEditEx>("QorValEditTempSovr");
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->isEnabled());

    for (const Qt::Key key : {Qt::Key_C, Qt::Key_D}) {
        ASSERT_TRUE(unit.Command(QStringLiteral("silent")).startsWith("ok"));
        dm->Number("TPS_PER_AFFONDATA")->Load();
        ASSERT_TRUE(QTest::qWaitFor([&] { return watch->Reconnect()->Waiting(); }, 2000));
        EXPECT_EQ(watch->BannerWindow(), form.get());
        EXPECT_EQ(watch->BannerText(), QStringLiteral("unit lost, waiting for it\u2026"));
        EXPECT_FALSE(edit->isEnabled());  // no edit that could not reach the unit
        ASSERT_TRUE(unit.Command(QStringLiteral("back")).startsWith("ok"));
        QTest::keyClick(edit, key, Qt::ControlModifier);
        if (key == Qt::Key_C) {
            // Ctrl+C looked at once: the same unit with the same values carries on.
            ASSERT_TRUE(QTest::qWaitFor([&] { return Connected(); }, 2000));
            EXPECT_EQ(watch->BannerText(), QStringLiteral("ECU found again: same configuration"));
        } else {
            // Ctrl+D gave up: no session, no unit, nothing more looked for.
            EXPECT_FALSE(watch->Reconnect()->Waiting());
            EXPECT_FALSE(dm->QorConnection()->UnitLost());
            QTest::qWait(100);
            EXPECT_FALSE(Connected());
            EXPECT_TRUE(watch->BannerText().isEmpty());
        }
        EXPECT_TRUE(edit->isEnabled());
    }
}
