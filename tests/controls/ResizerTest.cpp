// The run-time resizer on a real widget: hover zones and cursors, grid steps, limits, the
// start and end messages, locking by double-click, and handing the control back.

#include "ComponentResizer.h"
#include "ControlsFixture.h"
#include "Messages.h"
#include "Resizer.h"

#include <QPointer>
#include <vector>

namespace {

// Records the resizer's messages and the mouse presses that reach the control itself.
class Probe : public QWidget
{
public:
    using QWidget::QWidget;
    // Plain copies of the message fields, since the event itself does not outlive its delivery.
    struct Msg { unsigned msg; WPARAM w; LPARAM l; };
    std::vector<Msg> messages;
    int presses = 0;

protected:
    // From() yields null for an ordinary event. Those must go on to QWidget::event(), or
    // mousePressEvent() would not be called and the press count would stay at zero. A message is
    // recorded and ends here.
    bool event(QEvent* e) override
    {
        if (TMessage* m = TMessage::From(e)) {
            messages.push_back({m->Msg, m->WParam, m->LParam});
            return true;
        }
        return QWidget::event(e);
    }
    // Leaving out the base call keeps the press accepted; QWidget's own handler would ignore it
    // and let it travel on to the parent window.
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// Sets up a 100 by 30 probe at (100, 100) with a resizer that starts locked, so tests that drag
// unlock it first. A gesture runs as Hover, Press, DragTo and Release. Its effect is read from the
// probe's geometry, from the messages the probe recorded, and from its press count, which stays at
// zero while the resizer takes the mouse. The expected numbers rest on the defaults: a grid step
// of 10 and a border of 8.
class ResizerTest : public ControlsFixture
{
protected:
    void SetUp() override
    {
        ControlsFixture::SetUp();
        probe = new Probe(window.get());
        probe->setGeometry(100, 100, 100, 30);
        resizer = new TResizer(probe, probe);
        // Shown last, so that the probe, already a child, becomes visible together with the
        // window.
        ShowWindow();
    }

    // A press at p, drags through the points, release at the last one (client coordinates
    // of the control as it stands at each step, as the pointer would give them).
    void Drag(QPoint start, std::initializer_list<QPoint> parentPoints)
    {
        Hover(probe, start);
        Press(probe, start);
        QPoint last = start;
        for (QPoint pp : parentPoints) {
            // Recomputed for each point, because a move or a left-edge resize shifts the control
            // under the pointer, and the same parent point then has other client coordinates.
            last = pp - probe->pos();
            DragTo(probe, last);
        }
        Release(probe, last);
    }

    Probe* probe = nullptr;
    TResizer* resizer = nullptr;
};

} // namespace

TEST(ResizerZones, HoverZoneFollowsTheOrderAndTheModeNeeds)
{
    const TResizingMode def = TResizingMode(raHorizontal) | raMove;
    const TResizingMode all = TResizingMode(raVertical) | raHorizontal | raCorner | raMove;
    struct Case { TResizingMode mode; int x, y, zone; };
    // With a border of 8 on a 100 by 30 control, x = 2 and x = 97 lie in the side borders, y = 2
    // and y = 28 in the top and bottom ones, and (50, 15) in none. A corner wins over its edges
    // when corners are enabled; otherwise (2, 2) falls to the left edge. Zones that shift the
    // control's origin, such as left, top and top left, need raMove as well. A point that no
    // enabled edge claims becomes a move if raMove is set, else no zone.
    const Case cases[] = {
        {def, 2, 15, TResizer::zLeft},        {def, 97, 15, TResizer::zRight},
        {def, 50, 2, TResizer::zMove},        {def, 2, 2, TResizer::zLeft},
        {def, 50, 15, TResizer::zMove},
        {TResizingMode(raVertical), 50, 2, TResizer::zNone},  // the top edge needs raMove
        {TResizingMode(raVertical), 50, 28, TResizer::zBottom},
        {TResizingMode(raVertical), 2, 15, TResizer::zNone},
        {all, 2, 2, TResizer::zTopLeft},      {all, 97, 28, TResizer::zBottomRight},
        {all, 2, 28, TResizer::zBottomLeft},  {all, 97, 2, TResizer::zTopRight},
        {all, 50, 2, TResizer::zTop},         {all, 50, 28, TResizer::zBottom},
        {all, 50, 15, TResizer::zMove},
        {TResizingMode(raCorner), 2, 2, TResizer::zNone},     // moving corners need raMove
        {TResizingMode(raCorner), 97, 28, TResizer::zBottomRight},
        {TResizingMode(raHorizontal), 2, 15, TResizer::zNone},
        {TResizingMode(raHorizontal), 97, 15, TResizer::zRight},
        {TResizingMode(), 50, 15, TResizer::zNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TResizer::HoverZone(c.x, c.y, 100, 30, 8, c.mode), c.zone)
            << "mode " << int(c.mode) << " at " << c.x << "," << c.y;
}

TEST_F(ResizerTest, LockedResizerLeavesTheMouseToTheControl)
{
    // No unlocking here: the state straight after construction is what is tested.
    Press(probe, {50, 15});
    Release(probe, {50, 15});
    EXPECT_EQ(probe->presses, 1);
    EXPECT_TRUE(probe->messages.empty());
    EXPECT_FALSE(probe->hasMouseTracking());
}

TEST_F(ResizerTest, HoverSetsTheZoneCursor)
{
    resizer->SetLockControl(false);
    Hover(probe, {97, 15});
    EXPECT_EQ(resizer->Zone(), TResizer::zRight);
    EXPECT_EQ(probe->cursor().shape(), Qt::SizeHorCursor);
    Hover(probe, {50, 15});
    EXPECT_EQ(probe->cursor().shape(), Qt::SizeAllCursor);
    // Locking resets the cursor at once, without waiting for another mouse move.
    resizer->SetLockControl(true);
    EXPECT_EQ(probe->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ResizerTest, RightEdgeGrowsInGridStepsAndTheAnchorFollows)
{
    resizer->SetLockControl(false);
    Hover(probe, {95, 15});
    Press(probe, {95, 15});
    DragTo(probe, {109, 15}); // 14 pixels: one step of 10
    EXPECT_EQ(probe->width(), 110);
    // The anchor advances by the step applied, 95 + 10, and not to the pointer at 109, so the 4
    // leftover pixels still count towards the next step.
    EXPECT_EQ(resizer->Anchor(), QPoint(105, 15));
    // 115 - 105 = 10 gives the second step. Measured from the last pointer position it would be 6
    // and would be lost.
    DragTo(probe, {115, 15}); // 6 more: 10 from the anchor
    EXPECT_EQ(probe->width(), 120);
    EXPECT_EQ(probe->pos(), QPoint(100, 100));
    Release(probe, {115, 15});
    EXPECT_EQ(probe->presses, 0); // the control saw none of it
}

TEST_F(ResizerTest, LeftEdgeBeyondTheParentStopsAtZeroKeepingTheWidth)
{
    probe->move(5, 100);
    resizer->SetLockControl(false);
    // The pointer goes 20 to the left, which would put the left edge at 5 - 20 = -15. The position
    // is held at 0 and the width stays as it was, so the control does not even grow by the 5
    // pixels it moved.
    Drag({2, 15}, {QPoint(5 + 2 - 20, 115)});
    EXPECT_EQ(probe->x(), 0);
    EXPECT_EQ(probe->width(), 100);
}

TEST_F(ResizerTest, LeftEdgeMovesTheControlAndWidensIt)
{
    resizer->SetLockControl(false);
    // The right edge stays at 200: the left edge goes from 100 to 80 while the width grows from
    // 100 to 120. The 3 pixels beyond two steps are dropped.
    Drag({2, 15}, {QPoint(100 + 2 - 23, 115)}); // 23 left: 20 in steps
    EXPECT_EQ(probe->x(), 80);
    EXPECT_EQ(probe->width(), 120);
}

TEST_F(ResizerTest, NoResizeGoesBelowSixPixels)
{
    resizer->SetResizingMode(TResizingMode(raVertical) | raHorizontal | raCorner | raMove);
    resizer->SetLockControl(false);
    // (97, 27) lies within 8 pixels of both the right and the bottom edge, so this is a corner
    // drag. Taking 300 off each side would make both negative; each stops at 6, although that is
    // not a whole number of grid steps from 100 or 30.
    Drag({97, 27}, {QPoint(100 + 97 - 300, 100 + 27 - 300)});
    EXPECT_EQ(probe->width(), 6);
    EXPECT_EQ(probe->height(), 6);
}

TEST_F(ResizerTest, MovesLandOnTheGridAndNeverBelowZero)
{
    resizer->SetLockControl(false);
    // The pointer travels 37 right and 14 down, towards (137, 114), and the control lands on (130,
    // 110).
    Drag({50, 15}, {QPoint(150 + 37, 115 + 14)});
    EXPECT_EQ(probe->pos(), QPoint(130, 110));
    // Both targets are far below zero here, -370 and -390, and each coordinate is held at 0 by
    // itself.
    Drag({50, 15}, {QPoint(130 + 50 - 500, 110 + 15 - 500)});
    EXPECT_EQ(probe->pos(), QPoint(0, 0));
}

TEST_F(ResizerTest, OnMoveCanReplaceTheTarget)
{
    std::vector<QPoint> asked;
    // Left and top arrive by reference holding the proposed position, already in grid steps: 100 +
    // 20 = 120. What the handler leaves in them is where the control goes.
    resizer->OnMove = [&](QObject* sender, int& left, int& top) {
        EXPECT_EQ(sender, resizer);
        asked.emplace_back(left, top);
        left = 300;
        top = 200;
    };
    resizer->SetLockControl(false);
    Drag({50, 15}, {QPoint(150 + 20, 115)});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], QPoint(120, 100));
    EXPECT_EQ(probe->pos(), QPoint(300, 200));
}

TEST_F(ResizerTest, OnResizeSeesTheRawDeltas)
{
    int dw = 0, dh = 0;
    // Unlike OnMove, this handler gets the pointer's distance before it is cut to grid steps, and
    // gets it even when no step results.
    resizer->OnResize = [&](QObject*, int w, int h) { dw = w; dh = h; };
    resizer->SetLockControl(false);
    Drag({95, 15}, {QPoint(100 + 95 + 7, 115)});
    EXPECT_EQ(dw, 7);
    EXPECT_EQ(dh, 0);
    EXPECT_EQ(probe->width(), 100); // 7 is less than one step
}

TEST_F(ResizerTest, VerticalOnlyResizesFromTheBottomEdge)
{
    resizer->SetResizingMode(TResizingMode(raVertical));
    resizer->SetLockControl(false);
    Drag({50, 2}, {QPoint(150, 100 + 2 - 30)});
    EXPECT_EQ(probe->geometry(), QRect(100, 100, 100, 30)); // top edge is no zone
    // y = 27 lies in the bottom border, which begins around 30 - 8 = 22. Two steps of 10 take the
    // height from 30 to 50.
    Drag({50, 27}, {QPoint(150, 100 + 27 + 20)});
    EXPECT_EQ(probe->geometry(), QRect(100, 100, 100, 50));
}

TEST_F(ResizerTest, PressSendsStartWithZoneAndPointAndReleaseSendsEnd)
{
    resizer->SetLockControl(false);
    Hover(probe, {50, 15});
    Press(probe, {50, 15});
    ASSERT_EQ(probe->messages.size(), 1u);
    EXPECT_EQ(probe->messages[0].msg, WM_STARTRESIZING);
    EXPECT_EQ(probe->messages[0].w, WPARAM(TResizer::zMove));
    // The point is packed with y in the high 16 bits and x in the low 16: 15 * 65536 + 50 =
    // 983090.
    EXPECT_EQ(probe->messages[0].l, LPARAM((15 << 16) | 50));
    Release(probe, {50, 15});
    ASSERT_EQ(probe->messages.size(), 2u);
    EXPECT_EQ(probe->messages[1].msg, WM_ENDRESIZING);
    EXPECT_EQ(probe->messages[1].w, 0u);
    EXPECT_EQ(probe->messages[1].l, 0);
}

TEST_F(ResizerTest, ReleaseAfterAPressOutsideEveryZoneStillSendsEnd)
{
    // With vertical sizing alone the middle of the control is no zone, so the press sends no start
    // message. A receiver has to cope with an end that had no start before it.
    resizer->SetResizingMode(TResizingMode(raVertical));
    resizer->SetLockControl(false);
    Hover(probe, {50, 15});
    Press(probe, {50, 15});
    Release(probe, {50, 15});
    ASSERT_EQ(probe->messages.size(), 1u);
    EXPECT_EQ(probe->messages[0].msg, WM_ENDRESIZING);
}

TEST_F(ResizerTest, DoubleClickLocksAndLaterClicksReachTheControl)
{
    resizer->SetLockControl(false);
    QTest::mouseDClick(probe, Qt::LeftButton, {}, {50, 15});
    EXPECT_TRUE(resizer->LockControl());
    Release(probe, {50, 15});
    // Counted after the double-click is over, so that just the click below makes the difference.
    const int before = probe->presses;
    Press(probe, {50, 15});
    Release(probe, {50, 15});
    EXPECT_EQ(probe->presses, before + 1);
}

TEST_F(ResizerTest, DoubleClickWithoutFixDblClickStaysUnlocked)
{
    // With this switched off a double-click has no effect on the lock; the test above shows the
    // default.
    resizer->SetFixDblClick(false);
    resizer->SetLockControl(false);
    QTest::mouseDClick(probe, Qt::LeftButton, {}, {50, 15});
    EXPECT_FALSE(resizer->LockControl());
    Release(probe, {50, 15});
}

TEST_F(ResizerTest, SettersRefuseOutOfRangeValues)
{
    // With a height of 24, a distance of 30 is too large and 20 still fits.
    probe->resize(100, 24);
    resizer->SetResizingDistance(30);
    EXPECT_EQ(resizer->ResizingBorder(), 8);
    // A refused distance leaves the current 8 in place; it is not moved to the nearest allowed
    // value.
    resizer->SetResizingDistance(-1);
    EXPECT_EQ(resizer->ResizingBorder(), 8);
    resizer->SetResizingDistance(20);
    EXPECT_EQ(resizer->ResizingBorder(), 20);
    // The grid spacing behaves differently from the distance: zero does not keep the old step of
    // 10 but gives 1.
    resizer->SetGridSpacing(0);
    EXPECT_EQ(resizer->GridDimension(), 1);
    resizer->SetGridSpacing(-5);
    EXPECT_EQ(resizer->GridDimension(), 1);
}

TEST_F(ResizerTest, DestroyingTheResizerGivesTheMouseBack)
{
    resizer->SetLockControl(false);
    // Deleted while unlocked, when it still holds the mouse; the destructor has to return both the
    // presses and the mouse tracking setting.
    delete resizer;
    Press(probe, {50, 15});
    EXPECT_EQ(probe->presses, 1);
    EXPECT_FALSE(probe->hasMouseTracking());
}

TEST_F(ResizerTest, RemovedControlLeavesTheResizerLockedWithoutControl)
{
    // Created without an owner and on the stack, so it outlives the control it works on.
    TComponentResizer standAlone(nullptr, probe);
    // Unlocked beforehand, so that the lock found after the deletion is a result and not the
    // starting state.
    standAlone.SetLockControl(false);
    delete probe;
    probe = nullptr;
    EXPECT_EQ(standAlone.Component(), nullptr);
    EXPECT_TRUE(standAlone.LockControl());
    EXPECT_FALSE(standAlone.Dragging());
}

TEST_F(ResizerTest, LoadedLocksAgain)
{
    resizer->SetLockControl(false);
    // The unlocked state does not survive loading: ending it locks the resizer again.
    resizer->BeginLoading();
    resizer->EndLoading();
    EXPECT_TRUE(resizer->LockControl());
}

TEST_F(ResizerTest, ComponentResizerMovesItsHookAndKeepsTheLockState)
{
    auto* other = new Probe(window.get());
    other->setGeometry(300, 300, 80, 30);
    // A child added to a window that is already visible stays hidden until it is shown itself.
    other->show();
    TComponentResizer r(window.get(), probe);
    delete resizer; // only the stand-alone resizer hooks probe now
    resizer = nullptr;
    r.SetLockControl(false);
    // Moving to another control while unlocked has to release the old one and take over the new
    // one in the same call.
    r.SetOwner(other);
    EXPECT_EQ(r.Component(), other);
    EXPECT_FALSE(r.LockControl());
    Press(probe, {40, 15});
    EXPECT_EQ(probe->presses, 1); // the old control has its mouse back
    Press(other, {40, 15});
    EXPECT_EQ(other->presses, 0); // the new one is taken over
    Release(other, {40, 15});
    // Without a control there is nothing to unlock, so the lock closes by itself and the last
    // control gets its mouse back.
    r.SetOwner(nullptr);
    EXPECT_EQ(r.Component(), nullptr);
    EXPECT_TRUE(r.LockControl());
    Press(other, {40, 15});
    EXPECT_EQ(other->presses, 1);
}
