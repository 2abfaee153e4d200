// The value label: formatted live values, flag texts and colours, a vector shown as text,
// the kinds of item it accepts, and its caption label coming and going with the style.

#include "ControlsFixture.h"
#include "Messages.h"
#include "QorLabel.h"
#include "QorNumber.h"
#include "QorPacketData.h"
#include "QorVector.h"

#include <QLineEdit>
#include <cstring>

namespace {

// A fresh label is built for each test in the window that the base fixture provides. A live value
// takes three steps: Live() makes a packet with a formula and precision, SetNumber() binds it to
// the label, and Feed() pushes a raw record through UpdateData(), after which the label holds the
// new text. Binding or formatting without a feed is checked separately.
class QorLabelTest : public ControlsFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the label needs its window as parent.
        ControlsFixture::SetUp();
        label = new TQorLabel(window.get());
        // StyleDecidesWhetherTheCaptionLabelExists expects this object name back as the caption of
        // a rebuilt caption label.
        label->setObjectName("QorLabelLambda");
        label->setGeometry(300, 20, 120, 20);
    }

    // A live value as the refresher hands it over: a packet of Bytes with the datum at 0.
    TQorPacketData* Live(const QString& coeffs, double precision)
    {
        auto* p = new TQorPacketData(items.get());
        p->SetTransformation(ttFormula);
        p->SetCoeffs(coeffs);
        p->SetPrecision(precision);
        return p;
    }

    // Builds an 8-byte record: a 4-byte count of 4, then the datum with its low byte first, then
    // two zero bytes. A datum of 875 (0x036B) becomes 0x6B, 0x03.
    static void Feed(TQorPacketData* p, quint16 datum)
    {
        unsigned char record[8] = {};
        const std::int32_t count = 4;
        std::memcpy(record, &count, 4);
        record[4] = datum & 0xFF;
        record[5] = datum >> 8;
        p->UpdateData(record);
    }

    TQorLabel* label = nullptr;
};

} // namespace

TEST_F(QorLabelTest, StartsShowingZeroWithItsCaptionLabel)
{
    EXPECT_EQ(label->text(), "0");
    EXPECT_EQ(label->Style(), lsLabeledValue);
    EXPECT_EQ(label->OnText(), "ON");
    EXPECT_EQ(label->OffText(), "OFF");
    EXPECT_EQ(label->VectorText(), "n.d.");
    ASSERT_NE(label->ChildLabel(), nullptr);
    EXPECT_EQ(label->ChildLabel()->FocusControl(), nullptr); // a label takes no focus
}

TEST_F(QorLabelTest, LiveValueFollowsTheFormatAndTheLocale)
{
    TQorPacketData* lambda = Live("(5 0 0 255)", 0.01);
    label->SetNumber(lambda);
    label->SetDataFormat("0.00 V");
    EXPECT_EQ(label->text(), "0.00 V"); // binding alone changes nothing
    // The formula gives 5 * 128 / 255 = 2.5098, which the two decimals of the format round to
    // 2.51.
    Feed(lambda, 128);
    EXPECT_EQ(label->text(), "2.51 V");
    UseCommaLocale();
    // The same datum is fed again so that the text is recomputed under the new locale; the
    // separator is the sole difference.
    Feed(lambda, 128);
    EXPECT_EQ(label->text(), "2,51 V");
}

TEST_F(QorLabelTest, FormatsOfTheLivePanel)
{
    struct Case { const char* format; const char* coeffs; quint16 raw; const char* shown; };
    // The rows cover rounding and zero: 12346 / 1000 = 12.346 shows as 12.35, 875 / 10 = 87.5 goes
    // up to 88, a zero keeps one digit under "###0", and an empty format shows 1.5 without
    // padding.
    const Case cases[] = {
        {"0.00 V", "(1 0 0 1000)", 12346, "12.35 V"},
        {"##0 °C", "(1 0 0 10)", 875, "88 °C"},
        {"###0 RPM", "(1 0 0 1)", 0, "0 RPM"},
        {"", "(1 0 0 1000)", 1500, "1.5"},
    };
    for (const Case& c : cases) {
        TQorPacketData* p = Live(c.coeffs, 0);
        // Raw values such as 12346 do not fit in one byte, so both bytes of the datum have to
        // count.
        p->SetDataLength(2);
        label->SetNumber(p);
        label->SetDataFormat(c.format);
        Feed(p, c.raw);
        EXPECT_EQ(label->text(), QString::fromUtf8(c.shown)) << c.format;
    }
}

TEST_F(QorLabelTest, FlagShowsItsTextInItsColour)
{
    TQorPacketData* p = Live("(1 0 0 1)", 0);
    label->SetLabelStyle(lsFlag);
    label->SetOnText("BAND");
    label->SetOffText("-");
    label->SetOnColor(Qt::red);
    label->SetOffColor(Qt::darkGreen);
    label->SetNumber(p);
    // A value of 3 instead of 1 shows that on means nonzero, not equal to one.
    Feed(p, 3);
    EXPECT_TRUE(label->State());
    EXPECT_EQ(label->text(), "BAND");
    EXPECT_EQ(label->FontColor(), QColor(Qt::red));
    Feed(p, 0);
    EXPECT_FALSE(label->State());
    EXPECT_EQ(label->text(), "-");
    EXPECT_EQ(label->FontColor(), QColor(Qt::darkGreen));
}

TEST_F(QorLabelTest, StatusSettersAddressOnByIndexOneAndOffOtherwise)
{
    label->SetLabelStyle(lsLabeledFlag);
    label->SetStatusText(1, "yes");
    // Index 7 stands for an index other than 1 and ends up in the off text. The label is still
    // off, so that text shows at once, without a data message.
    label->SetStatusText(7, "no");
    EXPECT_EQ(label->OnText(), "yes");
    EXPECT_EQ(label->OffText(), "no");
    EXPECT_EQ(label->text(), "no");
    label->SetState(true);
    EXPECT_EQ(label->text(), "yes");
}

TEST_F(QorLabelTest, VectorShowsItsCharactersUpToTheFirstZero)
{
    auto* v = new TQorVector(items.get());
    v->SetArrayDimension(7);
    // The zero at index 5 ends the text. The 65 behind it must not show up, which leaves five
    // characters.
    const double codes[7] = {72, 101, 108, 108, 111, 0, 65};
    ASSERT_TRUE(v->SetData(codes));
    v->SetDataLoaded(true); // as after a read from the unit
    label->SetNumber(v);
    label->SetDataFormat("0.00"); // recomputes before any data arrived
    EXPECT_EQ(label->text(), "n.d.");
    v->NotifyData(WM_DATACHANGED, v->AsWParam(), 0);
    EXPECT_EQ(label->text(), "Hello");
    label->SetLabelStyle(lsFlag); // a vector's text whatever the style
    EXPECT_EQ(label->text(), "Hello");
    v->SetDataLoaded(false); // without a unit the read fails: no characters
    // A failed read gives an empty text, not the "n.d." shown before the first data message.
    v->NotifyData(WM_DATACHANGED, v->AsWParam(), 0);
    EXPECT_EQ(label->text(), "");
}

TEST_F(QorLabelTest, OnlyLiveValuesAndVectorsAreAccepted)
{
    TQorPacketData* p = Live("(1 0 0 1)", 0);
    label->SetNumber(p);
    TQorNumber* n = Number(0, 10, 0, 1);
    // A refused item leaves the earlier binding whole: the label keeps p as its value and stays in
    // p's notification list.
    label->SetNumber(n);
    EXPECT_EQ(label->Value(), p);
    EXPECT_FALSE(n->IsInNotificationList(label));
    EXPECT_TRUE(p->IsInNotificationList(label));
    label->SetNumber(nullptr);
    EXPECT_FALSE(p->IsInNotificationList(label));
}

TEST_F(QorLabelTest, StyleDecidesWhetherTheCaptionLabelExists)
{
    // A QPointer turns null when its object is destroyed, so the check below tells a deleted
    // caption label from one that is merely hidden.
    QPointer<TChildLabel> first = label->ChildLabel();
    label->SetLabelStyle(lsValue);
    EXPECT_EQ(label->ChildLabel(), nullptr);
    EXPECT_TRUE(first.isNull());
    // Going back to a labelled style builds a new caption label. Its parent is the window, not the
    // value label.
    label->SetLabelStyle(lsLabeledFlag);
    ASSERT_NE(label->ChildLabel(), nullptr);
    EXPECT_EQ(label->ChildLabel()->Caption(), "QorLabelLambda");
    EXPECT_EQ(label->ChildLabel()->parentWidget(), window.get());
}

TEST_F(QorLabelTest, ClickOnItsCaptionLabelFocusesNothing)
{
    ShowWindow();
    auto* field = new QLineEdit(window.get());
    field->show();
    field->setFocus();
    bool clicked = false;
    // The flag proves that the click arrived; without it, unchanged focus could also mean a missed
    // click.
    label->ChildLabel()->OnClick = [&](QObject*) { clicked = true; };
    QTest::mouseClick(label->ChildLabel(), Qt::LeftButton);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(field->hasFocus());
}

TEST_F(QorLabelTest, RightAlignedAutoSizeKeepsTheRightEdge)
{
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Read after the alignment is set, so that the format change alone lies between the two
    // readings. With the right edge fixed, a new width has to be taken up on the left.
    const int right = label->geometry().right();
    label->SetDataFormat("0.000000 V");
    EXPECT_EQ(label->geometry().right(), right);
}
