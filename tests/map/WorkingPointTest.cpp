// Placing the working point on the axes, its pixel position, the repaint of a live update
// and the interpolated value.
#include "MapFixture.h"
#include "Messages.h"
#include "QorPacketData.h"
#include "WorkingPointAxis.h"

#include <QPainter>
#include <QScreen>

#include <cstring>

namespace {

struct PlaceCase
{
    // Becomes the suffix of the generated test name, so it must be unique within the suite and
    // hold only characters googletest accepts there.
    const char* name;
    std::vector<double> breakpoints;
    double value;
    int active;
    // The range of values the active cell covers and the breakpoint inside it. With one
    // breakpoint, or at either end of the axis, a bound has no neighbour to be measured against.
    double lower, centre, upper;
};

class AxisPlacement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(AxisPlacement, FindsTheCellAndItsRange)
{
    const PlaceCase& k = GetParam();
    const TAxisPlacement p = PlaceOnAxis(k.breakpoints, k.value);
    EXPECT_EQ(p.Active, k.active);
    EXPECT_DOUBLE_EQ(p.Lower, k.lower);
    EXPECT_DOUBLE_EQ(p.Centre, k.centre);
    EXPECT_DOUBLE_EQ(p.Upper, k.upper);
}

// The placement cases and the pixel tests share this axis, so changing a breakpoint changes the
// expected numbers in both.
const std::vector<double> Rpm = {1000, 2000, 3000};

// An inner bound is the midpoint to the neighbour, and a value on it belongs to the cell on the
// right: 1500 gives column 1. An outer bound lies 20% of the breakpoint's magnitude away from it:
// 1000 gives 800 below, 3000 gives 3600 above, and -10 gives -12 below or -8 above. A zero
// breakpoint therefore gets no width on its outer side. Values beyond the axis stay in the first
// or last cell, whose range does not stretch to include them.
INSTANTIATE_TEST_SUITE_P(Cases, AxisPlacement, ::testing::Values(
    PlaceCase{"BelowFirstMidpoint", Rpm, 1400, 0, 800, 1000, 1500},
    PlaceCase{"OnAMidpointGoesRight", Rpm, 1500, 1, 1500, 2000, 2500},
    PlaceCase{"LastCell", Rpm, 2500, 2, 2500, 3000, 3600},
    PlaceCase{"BeyondTheLast", Rpm, 5000, 2, 2500, 3000, 3600},
    PlaceCase{"BelowTheFirst", Rpm, 700, 0, 800, 1000, 1500},
    PlaceCase{"NegativeFirstWidensDown", {-10, 0, 10}, -11, 0, -12, -10, -5},
    PlaceCase{"NegativeLastWidensUp", {-30, -20, -10}, -9, 2, -15, -10, -8},
    PlaceCase{"ZeroLast", {-20, 0}, 0, 1, -10, 0, 0},
    PlaceCase{"SingleBreakpoint", {2000}, 1900, 0, 1600, 2000, 2400},
    PlaceCase{"SingleNegativeBreakpoint", {-5}, -5, 0, -6, -5, -4}),
    [](const auto& info) { return std::string(info.param.name); });

struct PixelCase
{
    const char* name;
    double value;
    int x;
};

class AxisPixels : public ::testing::TestWithParam<PixelCase> {};

TEST_P(AxisPixels, PutsTheBreakpointInTheMiddleAndTheBoundsOnTheEdges)
{
    // Column 1 of 1000/2000/3000 (1500 up to 2500) on a cell 60 pixels wide at x = 100.
    const PixelCase& k = GetParam();
    // The two halves of the cell are scaled separately, 500 units to 30 pixels in each. 1750 is
    // 250 above the lower bound, so 100 + 250 x 30 / 500 = 115, and 2400 is 400 above the centre,
    // so 130 + 24 = 154.
    const TAxisPlacement p = PlaceOnAxis(Rpm, k.value);
    ASSERT_EQ(p.Active, 1);
    EXPECT_EQ(AxisPixel(p, k.value, 100, 160), k.x);
}

INSTANTIATE_TEST_SUITE_P(Cases, AxisPixels, ::testing::Values(
    PixelCase{"OnTheBreakpoint", 2000, 130},
    PixelCase{"HalfwayDown", 1750, 115},
    PixelCase{"NearTheUpperBound", 2400, 154},
    PixelCase{"OnTheLowerBound", 1500, 100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AxisPixelEdges, OutsideTheRangeLandsOnTheEdge)
{
    // The last range ends at 3600 and the first begins at 800, so 5000 and 700 must be clamped or
    // the marker would leave its cell.
    const TAxisPlacement last = PlaceOnAxis(Rpm, 5000);
    EXPECT_EQ(AxisPixel(last, 5000, 200, 260), 260);
    const TAxisPlacement first = PlaceOnAxis(Rpm, 700);
    EXPECT_EQ(AxisPixel(first, 700, 40, 100), 40);
    // A zero breakpoint has no room below it: its centre is its lower bound.
    const TAxisPlacement zero = PlaceOnAxis({0, 10}, 0);
    // The lower half has zero width here, so scaling by it would divide zero by zero. The expected
    // result is the left edge, not the middle.
    EXPECT_EQ(AxisPixel(zero, 0, 40, 100), 40);
}

class WorkingPoint : public MapFixture
{
protected:
    // A 3 x 3 map M(r, c) = 100 r + 10 c over 1000/2000/3000 (columns) and 20/40/60 (rows),
    // with the working point shown.
    TQorGrid* ShownGrid(int w = 400, int h = 200)
    {
        // The window is active before the grid exists, and the events are processed at the end so
        // that the first layout and paint are done before a test measures or spies on anything.
        ShowWindow();
        map = Map(3, 3, [](int r, int c) { return 100 * r + 10 * c; });
        cols = Breakpoints({1000, 2000, 3000});
        rows = Breakpoints({20, 40, 60});
        TQorGrid* g = Grid(w, h, map, cols, rows);
        g->WorkingPoint()->SetVisible(true);
        g->show();
        QApplication::processEvents();
        return g;
    }
    // Owned by items, not by the fixture's pointers. TearDown destroys the window, and the grid
    // with it, before these go.
    TQorMatrix* map = nullptr;
    TQorVector* cols = nullptr;
    TQorVector* rows = nullptr;
};

TEST_F(WorkingPoint, TheMarkerLandsAtTheComputedPixel)
{
    TQorGrid* g = ShownGrid();
    // The first argument picks the axis: 1 is horizontal (columns), 2 is vertical (rows). 1750 is
    // halfway from the lower bound 1500 to the centre 2000, hence a quarter of the cell's width,
    // and 40 is a breakpoint, hence half its height.
    g->SetCursorPosition(2, 40);
    g->SetCursorPosition(1, 1750);
    // CellRect takes column then row and counts the headers, so data cell (1, 1) is grid cell (2,
    // 2).
    const QRect cell = g->CellRect(2, 2);
    EXPECT_EQ(g->ActiveCol(), 1);
    EXPECT_EQ(g->ActiveRow(), 1);
    EXPECT_EQ(g->MarkerPosition(), QPoint(cell.left() + cell.width() / 4, cell.top() + cell.height() / 2));
    EXPECT_EQ(g->MarkerRect(), QRect(g->MarkerPosition() - QPoint(10, 10), QSize(20, 20)));
}

TEST_F(WorkingPoint, AnUnchangedPositionIsComputedAgainOnlyAtTheEleventhCall)
{
    TQorGrid* g = ShownGrid();
    g->SetCursorPosition(1, 2000);
    const QPoint placed = g->MarkerPosition();
    // The layout changes under the point: only a computation moves the marker.
    g->SetAutoSize(false);
    // Widening a column to the left of the active cell shifts that cell by 20 pixels, so a marker
    // still at its old place proves that the call skipped the computation.
    g->SetColWidth(0, g->ColWidth(0) + 20);
    for (int call = 1; call <= 10; ++call) {
        g->CalcolaCoordinateWorkPoint();
        EXPECT_EQ(g->MarkerPosition(), placed) << call;
    }
    g->CalcolaCoordinateWorkPoint();
    EXPECT_EQ(g->MarkerPosition(), placed + QPoint(20, 0));
}

TEST_F(WorkingPoint, AnAxisWithoutBreakpointsKeepsItsIndexAndTheTopEdge)
{
    TQorGrid* g = ShownGrid();
    g->RowReferences()->SetType(rtStrings);
    // 3000 lies in data column 2, which is grid column 3. The row axis has no numbers to search,
    // so row 0 stays active and the marker sits on the top edge of grid row 1.
    g->SetCursorPosition(1, 3000);
    EXPECT_EQ(g->ActiveRow(), 0);
    EXPECT_EQ(g->MarkerPosition().y(), g->CellRect(3, 1).top());
}

TEST_F(WorkingPoint, LiveValuesMoveThePointOnlyWhenEnabled)
{
    TQorGrid* g = ShownGrid();
    auto* rpm = new TQorPacketData(items.get());
    rpm->SetDataLength(2);
    rpm->SetOffset(0);
    auto* tps = new TQorPacketData(items.get());
    tps->SetOffset(2);
    g->WorkingPoint()->SetHorizontalPosition(rpm);
    g->WorkingPoint()->SetVerticalPosition(tps);
    EXPECT_TRUE(rpm->IsInNotificationList(g));
    // Offsets count from the fifth byte. Offset 0 with length 2 reads B8 0B low byte first, 0x0BB8
    // = 3000, and offset 2 reads the 60.
    unsigned char record[4 + 3] = {3, 0, 0, 0, 0xB8, 0x0B, 60}; // 3000 rpm, 60
    rpm->UpdateData(record);
    tps->UpdateData(record);
    EXPECT_EQ(g->ActiveCol(), 0);
    g->WorkingPoint()->SetEnabled(true);
    // Only rpm is updated after enabling, yet row 2 is expected too: tps still holds the 60 from
    // its earlier update.
    rpm->UpdateData(record);
    EXPECT_EQ(g->ActiveCol(), 2);
    EXPECT_EQ(g->ActiveRow(), 2);
    // Items and grid can go away in either order. Deleting an item must clear the working point's
    // pointer before the next update uses it, and deleting the grid must take it off the list of
    // the item that remains.
    delete rpm;
    EXPECT_EQ(g->WorkingPoint()->HorizontalPosition(), nullptr);
    tps->UpdateData(record);
    delete g;
    EXPECT_FALSE(tps->IsInNotificationList(g));
}

TEST_F(WorkingPoint, ALiveUpdateRepaintsOnlyTheMarkerAndTheChangedHeaders)
{
    TQorGrid* g = ShownGrid();
    g->WorkingPoint()->SetShowActiveRef(true);
    g->SetCursorPosition(1, 1000);
    g->SetCursorPosition(2, 20);
    QApplication::processEvents();
    PaintSpy spy;
    g->installEventFilter(&spy);
    const QRect before = g->MarkerRect();
    g->SetCursorPosition(1, 2000); // column 0 -> 1, same row
    QApplication::processEvents();
    QRegion expected = QRegion(before) + g->MarkerRect() + g->CellRect(1, 0) + g->CellRect(2, 0);
    EXPECT_EQ(spy.Painted, expected);
    // Inside the same cell only the two marker rectangles.
    spy.Painted = QRegion();
    const QRect at2000 = g->MarkerRect();
    g->SetCursorPosition(1, 2100);
    QApplication::processEvents();
    EXPECT_EQ(spy.Painted, QRegion(at2000) + g->MarkerRect());
    // A small move in both directions repaints one rectangle over both places.
    spy.Painted = QRegion();
    const QRect at2100 = g->MarkerRect();
    g->SetCursorPosition(1, 2150);
    g->SetCursorPosition(2, 22);
    QApplication::processEvents();
    EXPECT_EQ(spy.Painted, QRegion(at2100.united(g->MarkerRect())));
    EXPECT_NE(g->MarkerRect().topLeft().x(), at2100.x());
    EXPECT_NE(g->MarkerRect().topLeft().y(), at2100.y());
    // A move of less than a pixel repaints nothing.
    spy.Painted = QRegion();
    const QPoint at2150 = g->MarkerPosition();
    g->SetCursorPosition(1, 2150.01);
    QApplication::processEvents();
    EXPECT_EQ(g->MarkerPosition(), at2150);
    EXPECT_TRUE(spy.Painted.isEmpty());
    g->removeEventFilter(&spy);
}

// What the window shows (its backing store), not a fresh paint of the widget.
QImage OnScreen(QWidget* Window, const QRect& Part)
{
    // Part is in window coordinates. The fixed pixel format lets two grabs be compared directly.
    return Window->screen()->grabWindow(Window->winId()).toImage().copy(Part).convertToFormat(QImage::Format_RGB32);
}

// The partial repaints of live moves leave the picture a whole repaint draws: the marker where
// the point is, and the cells it left and the headers it changed drawn again without it.
TEST_F(WorkingPoint, LiveMovesLeaveThePictureAWholeRepaintDraws)
{
    TQorGrid* g = ShownGrid();
    g->WorkingPoint()->SetShowActiveRef(true);
    g->WorkingPoint()->SetColor(QColor(255, 0, 0));
    const QRect onWindow(g->mapTo(window.get(), QPoint(0, 0)), g->size());
    // The moves cover a step inside column 0, a jump to row 1 of column 2, a change of row alone,
    // and a return to column 0 with 50 on a row midpoint, which counts as row 2.
    const std::pair<double, double> moves[] = {{1000, 20}, {1400, 20}, {2600, 45}, {3000, 60}, {1200, 50}};
    for (const auto& [h, v] : moves) {
        g->SetCursorPosition(1, h);
        g->SetCursorPosition(2, v);
        QApplication::processEvents();
        const QImage live = OnScreen(window.get(), onWindow);
        EXPECT_EQ(live.pixelColor(g->MarkerPosition()), QColor(255, 0, 0)) << h << " " << v;
        // The live picture must be grabbed before this call, which redraws the whole grid at once
        // and would hide anything a partial repaint had left behind.
        g->repaint();
        EXPECT_EQ(live, OnScreen(window.get(), onWindow)) << h << " " << v;
    }
}

// A cell that changes in the same paint as a move of the point is drawn anew, also where the
// marker passes (the cells beneath the marker are otherwise copied from the last paint): the
// live picture is the one drawn with the point hidden, but for the marker.
TEST_F(WorkingPoint, AValueChangedAsThePointMovesShowsInTheLivePicture)
{
    TQorGrid* g = ShownGrid();
    const QRect onWindow(g->mapTo(window.get(), QPoint(0, 0)), g->size());
    g->SetCursorPosition(1, 2000);
    g->SetCursorPosition(2, 40);
    QApplication::processEvents();
    ASSERT_TRUE(map->SetData(-55, 1, 1)); // the cell beneath the marker
    ASSERT_TRUE(map->SetData(-66, 2, 0));
    g->SetCursorPosition(1, 2050);
    QApplication::processEvents();
    QImage live = OnScreen(window.get(), onWindow);
    const QRect marker = g->MarkerRect();
    g->WorkingPoint()->SetVisible(false);
    QApplication::processEvents();
    QImage plain = OnScreen(window.get(), onWindow);
    for (QImage* picture : {&live, &plain})
        QPainter(picture).fillRect(marker, Qt::black);
    EXPECT_EQ(live, plain);
}

TEST_F(WorkingPoint, ActiveHeadersAreFilledWithTheHighlight)
{
    TQorGrid* g = ShownGrid();
    g->WorkingPoint()->SetShowActiveRef(true);
    // With the marker hidden, the highlight can come only from the active column.
    g->WorkingPoint()->SetVisible(false);
    g->SetCursorPosition(1, 3000);
    const QImage image = g->grab().toImage();
    const QRect active = g->CellRect(3, 0), other = g->CellRect(1, 0);
    EXPECT_EQ(image.pixelColor(active.topLeft() + QPoint(1, 1)), QColor(255, 255, 0));
    EXPECT_NE(image.pixelColor(other.topLeft() + QPoint(1, 1)), QColor(255, 255, 0));
}

struct InterpolationCase
{
    const char* name;
    double h, v;
    bool rowAxis; // the row axis is in use
    double expected;
};

// Takes the parameter through WithParamInterface because WorkingPoint already derives from
// testing::Test, and TestWithParam would bring in a second copy of that base.
class Interpolation : public WorkingPoint, public ::testing::WithParamInterface<InterpolationCase> {};

TEST_P(Interpolation, IsTheMeanOfTheTwoOneDimensionalInterpolations)
{
    const InterpolationCase& k = GetParam();
    TQorGrid* g = ShownGrid();
    // Without a row axis the horizontal part is the whole result, not half of a mean: 1750 in row
    // 0 gives 10 - 250 x 10 / 1000 = 7.5.
    if (!k.rowAxis)
        g->RowReferences()->SetType(rtNone);
    g->SetCursorPosition(2, k.v);
    g->SetCursorPosition(1, k.h);
    EXPECT_DOUBLE_EQ(g->GetInterpolatedValue(), k.expected);
}

// M(r, c) = 100 r + 10 c; columns 1000/2000/3000, rows 20/40/60.
INSTANTIATE_TEST_SUITE_P(Cases, Interpolation, ::testing::Values(
    InterpolationCase{"OnBothBreakpoints", 2000, 40, true, 110},
    // Cell (1, 1) = 110: H-part 110 + 250 x 10 / 1000 = 112.5, V-part 110 + 5 x 100 / 20 = 135.
    InterpolationCase{"BetweenOnBoth", 2250, 45, true, 123.75},
    InterpolationCase{"OnlyColumnsCountOnce", 1500 + 250, 0, false, 7.5},
    InterpolationCase{"BeyondTheLastNoExtrapolation", 9000, 60, true, 220},
    InterpolationCase{"BelowTheFirstNoExtrapolation", 100, 40, true, 100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkingPoint, EqualNeighbouringBreakpointsGiveTheCellsValue)
{
    TQorGrid* g = ShownGrid();
    const double same[3] = {1000, 1000, 3000};
    cols->SetData(same);
    g->RowReferences()->SetType(rtNone);
    g->SetCursorPosition(2, 1);
    g->SetCursorPosition(1, 1000); // column 1 (1000): its neighbour to the left is also 1000
    // The midpoint of the two equal breakpoints is 1000 itself, and a value on a midpoint goes
    // right, so column 1 is active. Interpolating towards column 0 would divide by a distance of
    // zero, so M(0, 1) = 10 must come back unchanged.
    ASSERT_EQ(g->ActiveCol(), 1);
    EXPECT_DOUBLE_EQ(g->GetInterpolatedValue(), 10);
}

} // namespace
