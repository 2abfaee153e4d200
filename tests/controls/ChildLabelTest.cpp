// Caption labels: the placement table, anchoring while the caption changes, and following the
// owner through moves, resizes, show, hide and a new parent; a click focuses the owner.

#include "ChildLabel.h"
#include "ControlsFixture.h"

#include <QLineEdit>

// Places caption labels in two ways: the static Placement is called on plain rectangles, and the
// fixture tests put a real label beside a line edit and compare its geometry. The fixture builds
// the line edit first, because the label takes its owner in the constructor and starts at a place
// worked out from it. Tests that depend on move events or on the focus show the window first.
// Expected numbers come from the owner's rectangle, 96 by 27 at 586,100, and the spacing in force.
TEST(ChildLabelPlacement, TableOfPositionsAndAlignments)
{
    const QRect owner(200, 100, 96, 27); // L T W H
    const QSize label(40, 19);           // w h
    const int S = 10;
    struct Case { TLabelPosition pos; TAlignment a; QPoint at; };
    // Beside the owner, the alignment chooses which part of the label stands on the anchor x. For
    // lpLeft that anchor is 190, so the label's left edge, right edge or middle lands there,
    // giving x 190, 150 or 170.
    const Case cases[] = {
        {lpAbove, taLeftJustify, {200, 100 - 19 - 10}},
        {lpAbove, taRightJustify, {200 + 96 - 40, 71}},
        {lpAbove, taCenter, {200 + (96 - 40) / 2, 71}},
        {lpBelow, taLeftJustify, {200, 100 + 27 + 10}},
        {lpBelow, taRightJustify, {256, 137}},
        {lpBelow, taCenter, {228, 137}},
        {lpLeft, taLeftJustify, {200 - 10, 100 + (27 - 19) / 2}},
        {lpLeft, taRightJustify, {190 - 40, 104}},
        {lpLeft, taCenter, {190 - 20, 104}},
        {lpRight, taLeftJustify, {200 + 96 + 10, 104}},
        {lpRight, taRightJustify, {306 - 40, 104}},
        {lpRight, taCenter, {306 - 20, 104}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TChildLabel::Placement(owner, label, c.pos, S, c.a), c.at)
            << "position " << c.pos << " alignment " << c.a;
}

TEST(ChildLabelPlacement, OddDifferencesAreCutTowardZero)
{
    // (H - h) / 2 with H - h = -3 gives -1, not -2.
    EXPECT_EQ(TChildLabel::Placement(QRect(0, 50, 10, 16), QSize(5, 19), lpLeft, 0, taLeftJustify).y(), 49);
    // 11 / 2 is 5.5 and is cut to 5; the label has no width here, so the whole owner width is the
    // difference.
    EXPECT_EQ(TChildLabel::Placement(QRect(0, 0, 11, 5), QSize(0, 5), lpAbove, 0, taCenter).x(), 5);
}

class ChildLabelTest : public ControlsFixture
{
protected:
    void SetUp() override
    {
        ControlsFixture::SetUp();
        owner = new QLineEdit(window.get());
        owner->setGeometry(586, 100, 96, 27);
        label = new TChildLabel(owner);
    }
    // Both widgets belong to the window and go with it in TearDown, so a test that deletes one
    // itself must not use the pointer afterwards.
    QLineEdit* owner = nullptr;
    TChildLabel* label = nullptr;
};

TEST_F(ChildLabelTest, StartsBesideItsOwnerOnTheOwnersParent)
{
    EXPECT_EQ(label->parentWidget(), window.get());
    EXPECT_EQ(label->LabelPosition(), lpLeft);
    EXPECT_EQ(label->LabelSpacing(), 80);
    EXPECT_EQ(label->FocusControl(), owner);
    // The spacing runs to the label's left edge, not its right one: 586 - 80 = 506 under the
    // default alignment.
    EXPECT_EQ(label->x(), 586 - 80);
}

TEST_F(ChildLabelTest, LeftJustifiedLeftEdgeStaysWhateverTheCaption)
{
    // 586 - 530 = 56 is the anchor that both captions must keep.
    label->SetLabelSpacing(530);
    label->SetCaption("N");
    EXPECT_EQ(label->Left(), 56);
    label->SetCaption("A much longer caption than before");
    EXPECT_EQ(label->Left(), 56);
}

TEST_F(ChildLabelTest, RightJustifiedRightEdgeStaysAsTheCaptionGrows)
{
    label->SetLabelSpacing(8);
    label->SetLabelAlignment(taRightJustify);
    label->SetCaption("Rpm");
    // QRect::right() is left + width - 1, so the + 1 gives the true edge, 578.
    EXPECT_EQ(label->geometry().right() + 1, 586 - 8);
    const int narrow = label->width();
    label->SetCaption("Engine speed for changeover");
    EXPECT_GT(label->width(), narrow);
    EXPECT_EQ(label->geometry().right() + 1, 586 - 8);
}

TEST_F(ChildLabelTest, CentredVerticallyBesideATallerOwner)
{
    // Auto size is turned off so that the height of 19 stays fixed; the expected top is then 40 +
    // (27 - 19) / 2 = 44.
    label->SetAutoSize(false);
    label->SetHeight(19);
    ShowWindow(); // a hidden widget's move reaches it when it shows
    owner->move(300, 40);
    EXPECT_EQ(label->Top(), 44);
}

TEST_F(ChildLabelTest, FollowsMovesResizesAndVisibility)
{
    label->SetLabelPosition(lpRight);
    label->SetLabelSpacing(5);
    ShowWindow();
    EXPECT_TRUE(label->isVisible());
    owner->move(10, 20);
    EXPECT_EQ(label->pos().x(), 10 + 96 + 5);
    owner->resize(150, 27);
    // The owner's left edge has not moved, so only its resize can have taken the label from 111 to
    // 165.
    EXPECT_EQ(label->pos().x(), 10 + 150 + 5);
    owner->hide();
    EXPECT_FALSE(label->isVisible());
    owner->show();
    EXPECT_TRUE(label->isVisible());
}

TEST_F(ChildLabelTest, HiddenBeforeTheWindowShowsStaysHidden)
{
    owner->hide();
    ShowWindow();
    EXPECT_FALSE(label->isVisible());
}

TEST_F(ChildLabelTest, FollowsItsOwnerToANewParent)
{
    QWidget other(window.get());
    other.setGeometry(0, 300, 400, 200);
    ShowWindow();
    other.show();
    owner->setParent(&other);
    // QWidget::setParent hides the widget, so the owner must be shown again, and the label with
    // it.
    owner->show();
    EXPECT_EQ(label->parentWidget(), &other);
    EXPECT_TRUE(label->isVisible());
    owner->move(200, 50);
    // 200 - 80 = 120, counted in the new parent's coordinates.
    EXPECT_EQ(label->x(), 120);
    delete owner; // the label goes with its owner, not with the parent
    owner = nullptr;
    // No event loop runs in the test, so a deletion posted with deleteLater is carried out here
    // before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(other.findChildren<TChildLabel*>().isEmpty());
}

TEST_F(ChildLabelTest, ClickFocusesTheOwnerAfterOnClick)
{
    ShowWindow();
    QLineEdit other(window.get());
    other.show();
    // The focus starts elsewhere, so the handler can tell that the owner has not received it yet.
    other.setFocus();
    bool clicked = false;
    label->OnClick = [&](QObject* sender) {
        clicked = sender == label;
        EXPECT_FALSE(owner->hasFocus());
    };
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(owner->hasFocus());
}

TEST_F(ChildLabelTest, ClickDoesNotFocusADisabledOwner)
{
    ShowWindow();
    owner->setEnabled(false);
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_FALSE(owner->hasFocus());
}

TEST_F(ChildLabelTest, PositionIsNotStoredWithoutAnOwner)
{
    TChildLabel orphan(nullptr);
    orphan.SetLabelPosition(lpAbove);
    EXPECT_EQ(orphan.LabelPosition(), lpLeft);
}
