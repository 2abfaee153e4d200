// The wave construction dialog: the disconnected-sensor time and its two parameters, the
// dialog's texts, and the Standard button without a unit.

#include "ConfigWindowFixture.h"

#include "FormOndaCostruita.h"
#include "NumberText.h"
#include "NumericEdit.h"
#include "QorNumber.h"
#include "ValueEditEx.h"
#include "WaveTime.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Checks the disconnected-sensor time on two levels: the plain arithmetic between seconds and a
// pair of counts, then the dialog that stores the pair in two parameters. WaveTimeShown turns a
// stored pair into whole seconds and SplitWaveTime goes the other way from typed seconds. The
// dialog tests type into a real dialog and read the parameters back through the fixture's dm,
// which outlives each dialog and so carries the values from one to the next. The last tests cover
// texts, Tab neighbours, Standard and Escape.
TEST(WaveTime, ShownFromPeriodsAndRemainder)
{
    // A nonzero F makes the last period a partial one, so only R - 1 periods count in full: 2 and
    // 10 give 1 x 5.12 + 10 / 50 = 5.32. With F at zero all R periods count. The sum is truncated,
    // not rounded, so 9.98 shows as 9.
    const struct { int R, F, Shown; } cases[] = {
        {3, 0, 15},    // 3 x 5.12 = 15.36
        {2, 10, 5},    // 5.12 + 0.2 = 5.32
        {2, 243, 9},   // 5.12 + 4.86 = 9.98
        {0, 0, 0},
        {1, 0, 5},
        {118, 47, 599}, // 117 x 5.12 + 0.94 = 599.98
        {117, 0, 599},  // 599.04
        {3, 12, 10},    // 10.48
    };
    for (const auto& c : cases)
        EXPECT_EQ(WaveTimeShown(c.R, c.F), c.Shown) << c.R << " " << c.F;
}

// Periods here counts the full periods only, unlike the stored R, which is one higher when there
// is a remainder.
TEST(WaveTime, SplitOfATypedTime)
{
    // The remainder is in fiftieths of a second, truncated. 599.04 is exactly 117 periods on
    // paper, yet it splits into 116 and 255, which is 593.92 + 5.10 = 599.02. 1e300 fits no int,
    // so the cap must be decided before any conversion to one.
    const struct { double Seconds; bool Capped; int Periods, Remainder; } cases[] = {
        {0, false, 0, 0},
        {10, false, 1, 243},    // (10 - 5.12) x 50 = 243.99..., truncated
        {128, false, 24, 255},  // the inverse just below 1/5.12: one period less
        {600, false, 117, 47},  // just below 48 in binary floating point
        {605, true, 117, 0},    // 118 periods or more: the longest time
        {599.04, false, 116, 255},
        {5, false, 0, 250},
        {10.5, false, 2, 12},   // decimals count: 10.48 s once written
        {1e300, true, 117, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Seconds);
        const TWaveSplit s = SplitWaveTime(c.Seconds);
        EXPECT_EQ(s.Capped, c.Capped);
        EXPECT_EQ(s.Periods, c.Periods);
        EXPECT_EQ(s.Remainder, c.Remainder);
    }
}

class FormOndaCostruitaTest : public ConfigWindowFixture
{
protected:
    // Types Text into the disconnected-sensor field of a new dialog and presses Enter.
    void TypeTime(const QString& Text)
    {
        // The dialog lives only for this call, so whatever a test reads afterwards comes from the
        // parameters and not from the field.
        TFormOndaCostruita d(dm.get(), form.get());
        d.show();
        auto* edit = d.findChild<TNumericEdit*>(QStringLiteral("NumericEditSondaSconnessa"));
        edit->setFocus();
        // The typed text has to replace the time the dialog filled in; without the selection it
        // would be mixed with the old digits.
        edit->selectAll();
        QTest::keyClicks(edit, Text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Builds a second dialog from the stored parameters, without showing it: the field must be
    // filled by construction alone.
    QString ShownTime()
    {
        TFormOndaCostruita d(dm.get(), form.get());
        return d.findChild<TNumericEdit*>(QStringLiteral("NumericEditSondaSconnessa"))->text();
    }
    int R() { return dm->Number("NUMERO_RIPETIZIONI_TRI")->GetInt(); }
    int F() { return dm->Number("NUMERO_VOLTE_TRI")->GetInt(); }
};

// Follows a time through the whole round trip. Typing 10 splits into 1 and 243, is stored as 2 and
// 243 because of the remainder, and a new dialog shows 5.12 + 4.86 = 9.98 as 9. With no remainder
// the period count is stored as it is: 5.12 gives 1 and 0.
TEST_F(FormOndaCostruitaTest, TypedTimeBecomesPeriodsAndRemainder)
{
    const QString dec = DecimalSeparator();
    const struct { QString Typed; int R, F; QString Shown; } cases[] = {
        {QStringLiteral("10"), 2, 243, QStringLiteral("9")},
        {QStringLiteral("600"), 118, 47, QStringLiteral("599")},
        {QStringLiteral("605"), 117, 0, QStringLiteral("599")},
        {QStringLiteral("0"), 0, 0, QStringLiteral("0")},
        {QStringLiteral("128"), 25, 255, QStringLiteral("127")},
        // Decimals are part of the time: 10.5 s is kept as 10.48 s, not as 0.26 s.
        {QStringLiteral("10") + dec + QStringLiteral("5"), 3, 12, QStringLiteral("10")},
        {QStringLiteral("5") + dec + QStringLiteral("12"), 1, 0, QStringLiteral("5")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed.toStdString());
        // 77 is no case's result, so a parameter that Enter failed to write cannot pass by keeping
        // its value, not even in the case of 0.
        dm->Number("NUMERO_RIPETIZIONI_TRI")->SetInt(77);
        dm->Number("NUMERO_VOLTE_TRI")->SetInt(77);
        TypeTime(c.Typed);
        EXPECT_EQ(R(), c.R);
        EXPECT_EQ(F(), c.F);
        EXPECT_EQ(ShownTime(), c.Shown);
    }
}

// Only Enter commits the time. Leaving the field with Tab must not, since the field shows
// truncated seconds and writing them back would alter the stored pair.
TEST_F(FormOndaCostruitaTest, OtherKeysWriteNothing)
{
    dm->Number("NUMERO_RIPETIZIONI_TRI")->SetInt(3);
    dm->Number("NUMERO_VOLTE_TRI")->SetInt(0);
    TFormOndaCostruita d(dm.get(), form.get());
    d.show();
    auto* edit = d.findChild<TNumericEdit*>(QStringLiteral("NumericEditSondaSconnessa"));
    EXPECT_EQ(edit->text(), QStringLiteral("15"));
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("9"));
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(R(), 3);
    EXPECT_EQ(F(), 0);
}

TEST_F(FormOndaCostruitaTest, TextsFieldsAndStandardWithoutAUnit)
{
    TTranslator* t = dm->Translator();
    for (int language = 0; language < 3; ++language) {
        SCOPED_TRACE(language);
        // The language is set before the dialog is built, so the dialog takes its texts on
        // construction. The last language stays set for the rest of the test.
        t->SetLinguaCorrente(language);
        TFormOndaCostruita d(dm.get(), form.get());
        // The caption in the installer's language too.
        const char* const captions[] = {"Costruzione Onda", "Wave Construction", "Construcci\u00f3n Onda "};
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8(captions[language]));
        EXPECT_EQ(d.findChild<TValueEditEx*>(QStringLiteral("QorValEditNVolteAlto"))->EditLabel()->Caption(), t->GetString(99));
        EXPECT_EQ(d.findChild<TValueEditEx*>(QStringLiteral("QorValueEditNVolteBasso"))->EditLabel()->Caption(), t->GetString(100));
        EXPECT_EQ(d.findChild<TValueEditEx*>(QStringLiteral("QorValueEditNumeroOnde"))->EditLabel()->Caption(), t->GetString(101));
        EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("LabelTempoTristate"))->text(), t->GetString(102));
        EXPECT_FALSE(t->GetString(102).isEmpty());
    }
    TFormOndaCostruita d(dm.get(), form.get());
    EXPECT_EQ(d.size(), QSize(526, 245));
    auto* edit = d.findChild<TNumericEdit*>(QStringLiteral("NumericEditSondaSconnessa"));
    EXPECT_DOUBLE_EQ(edit->GetPrecision(), 0.01);
    EXPECT_DOUBLE_EQ(edit->MaxValue(), 600);
    // The neighbours are compared as pointers, so a renamed control would show up here as a
    // mismatch.
    EXPECT_EQ(edit->NextControl(), d.findChild<QWidget*>(QStringLiteral("QorValueEditNumeroOnde")));
    EXPECT_EQ(edit->PrevControl(), d.findChild<QWidget*>(QStringLiteral("QorValueEditNVolteBasso")));
    EXPECT_EQ(d.findChild<TValueEditEx*>(QStringLiteral("QorValEditNVolteAlto"))->Value(), dm->Number("NUMERO_VOLTE_ALTO"));
    // The parameter's key is spelled NUVERO; the lookup needs exactly this string.
    EXPECT_EQ(d.findChild<TValueEditEx*>(QStringLiteral("QorValueEditNVolteBasso"))->Value(), dm->Number("NUVERO_VOLTE_BASSO"));
    EXPECT_EQ(d.findChild<TValueEditEx*>(QStringLiteral("QorValueEditNumeroOnde"))->Value(), dm->Number("NUMERO_RIPETIZIONI_ONDA"));

    // Not connected: Standard leaves everything as it is.
    dm->Number("NUMERO_VOLTE_ALTO")->SetDouble(1.0);
    dm->Number("NUMERO_RIPETIZIONI_TRI")->SetInt(3);
    // The field was filled when the dialog was built, before the parameter changed, so it is set
    // by hand to what 3 periods show.
    edit->SetInt(15);
    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("ButtonStandard")), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(dm->Number("NUMERO_VOLTE_ALTO")->GetDouble(), 1.0);
    EXPECT_EQ(R(), 3);
    EXPECT_EQ(edit->text(), QStringLiteral("15"));
}

} // namespace

namespace {

// Escape works in two steps: with an edit pending it only puts the old text back, and with nothing
// pending it closes the dialog. The result is Accepted, so a caller cannot tell this close from
// OK.
TEST_F(FormOndaCostruitaTest, EscapeRestoresAnEditFirstThenClosesLikeOk)
{
    TFormOndaCostruita d(dm.get(), form.get());
    d.show();
    auto* edit = d.findChild<TValueEditEx*>(QStringLiteral("QorValEditNVolteAlto"));
    // Taken before typing, as the text that the first Escape has to bring back.
    const QString shown = edit->text();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("9"));
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), shown);
    EXPECT_TRUE(d.isVisible());
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

} // namespace
