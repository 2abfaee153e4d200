// Cell mapping, the fitting of column widths and row heights, and the dimension message.
#include "MapFixture.h"
#include "Messages.h"

namespace {

// Checks how a grid derives its columns, rows and widths from the map's size, the visible axes and
// the client area. Counts come first, then the fitting of widths and heights, then the ways a
// layout changes later: a dimension message, a dragged border, and a resize with or without
// proportions saved at its start. Column 0 takes what the other columns leave, so the expected
// numbers are worked out for the others first. Map takes columns before rows, and a visible axis
// adds one header line to its side.
class GridLayout : public MapFixture {};

std::vector<int> Widths(const TQorGrid* g)
{
    std::vector<int> w;
    for (int c = 0; c < g->ColCount(); ++c)
        w.push_back(g->ColWidth(c));
    return w;
}

TEST_F(GridLayout, CountsFollowTheMapAndTheVisibleAxes)
{
    TQorGrid* g = Grid(400, 200, Map(12, 8));
    EXPECT_EQ(g->ColCount(), 13);
    EXPECT_EQ(g->RowCount(), 9);
    EXPECT_EQ(g->FixedCols(), 1);
    EXPECT_EQ(g->FixedRows(), 1);
    // The row axis is drawn in column 0, so hiding it takes away a column, while hiding the column
    // axis takes away row 0.
    g->RowReferences()->SetVisible(false);
    EXPECT_EQ(g->ColCount(), 12);
    EXPECT_EQ(g->FixedCols(), 0);
    g->ColReferences()->SetVisible(false);
    EXPECT_EQ(g->RowCount(), 8);
    EXPECT_EQ(g->FixedRows(), 0);
}

// One fitting example. With usable = client - cols x lineWidth, the other columns get usable div
// cols and column 0 gets the rest less one pixel, both at least 5.
struct FitCase
{
    const char* name;
    int client;
    int cols;
    int lineWidth;
    bool vertLines;
    int first;        // width of column 0
    int others;       // width of columns 1 .. cols - 1
    // Widths, lines and one spare pixel together: 78 + 4 x 79 + 5 + 1 = 400. It differs from the
    // client width when the floor makes the columns wider than the space.
    int clientAfter;  // the control's width afterwards
};

class ColumnFitting : public GridLayout, public ::testing::WithParamInterface<FitCase> {};

TEST_P(ColumnFitting, ShareTheClientWidthWithAFivePixelFloor)
{
    const FitCase& k = GetParam();
    // No map is attached, so the column count can be set freely below.
    TQorGrid* g = Grid(k.client, 200);
    g->SetGridLineWidth(k.lineWidth);
    // Both vertical line options are cleared, for header and data cells alike, so that no line
    // width is taken off the client.
    if (!k.vertLines)
        g->SetOptions(g->Options() & ~(TDrawGrid::goFixedVertLine | TDrawGrid::goVertLine));
    g->SetColCount(k.cols);
    g->AdjustColWidths(false);
    std::vector<int> expected(std::size_t(k.cols), k.others);
    expected[0] = k.first;
    EXPECT_EQ(Widths(g), expected);
    EXPECT_EQ(g->width(), k.clientAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColumnFitting, ::testing::Values(
    // 400 - 5 lines = 395; 395 div 5 = 79 for columns 1-4; column 0: 395 - 316 - 1 = 78.
    FitCase{"FiveColumnsIn400", 400, 5, 1, true, 78, 79, 400},
    // Without lines the whole client is shared: 400 div 5 = 80; 400 - 320 - 1 = 79.
    FitCase{"NoLines", 400, 5, 1, false, 79, 80, 400},
    // Thick lines: 400 - 15 = 385; 77 each; 385 - 308 - 1 = 76.
    FitCase{"ThreePixelLines", 400, 5, 3, true, 76, 77, 400},
    // 40 - 10 = 30; 30 div 10 = 3 -> 5 (floor); 30 - 45 - 1 < 5 -> 5, control 10 + 45 + 6.
    FitCase{"NarrowCellsTakeTheFloor", 40, 10, 1, true, 5, 5, 61},
    // 30 - 2 = 28; 28 div 2 = 14; 28 - 14 - 1 = 13.
    FitCase{"TwoColumns", 30, 2, 1, true, 13, 14, 30}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridLayout, RowHeightsFitTheClientHeightTheSameWay)
{
    TQorGrid* g = Grid(400, 200, Map(4, 4)); // 5 rows: 200 - 5 = 195, 39 each, row 0: 195 - 156 - 1
    // Row 0 plays the part of column 0 and gives up the spare pixel.
    g->AdjustRowHeights(false);
    EXPECT_EQ(g->RowHeight(0), 38);
    for (int r = 1; r < 5; ++r)
        EXPECT_EQ(g->RowHeight(r), 39) << r;
}

TEST_F(GridLayout, ColumnsFitAgainWhenTheMapChangesItsDimension)
{
    TQorMatrix* m = Map(4, 3);
    TQorGrid* g = Grid(400, 200, m);
    m->SetColCount(9); // the map tells its listeners: 10 columns now
    EXPECT_EQ(g->ColCount(), 10);
    // Ten columns get 390 div 10 = 39 pixels; the five columns of the old dimension would get 79.
    EXPECT_EQ(g->ColWidth(5), (400 - 10) / 10);
}

TEST_F(GridLayout, DimensionMessageOfZeroLaysOutOneColumnAndResizesTheAxes)
{
    TQorMatrix* m = Map(4, 3);
    TQorVector* cols = Breakpoints({1, 2, 3, 4});
    TQorVector* rows = Breakpoints({10, 20});
    TQorGrid* g = Grid(400, 200, m, cols, rows);
    // The first parameter is the number of map columns, the second the number of rows. Zero
    // columns count as one, so the grid has 1 + 1 columns and 5 + 1 rows, and both vectors are
    // resized to match.
    Perform(g, WM_CHANGEDATADIM, 0, 5);
    EXPECT_EQ(g->ColCount(), 2);
    EXPECT_EQ(g->RowCount(), 6);
    EXPECT_EQ(cols->ArrayDimension(), 1);
    EXPECT_EQ(rows->ArrayDimension(), 5);
    // The negative count travels in an unsigned parameter and must be read back as signed. It ends
    // as one column, as zero does for the rows.
    Perform(g, WM_CHANGEDATADIM, WPARAM(-3), 0);
    EXPECT_EQ(g->ColCount(), 2);
    EXPECT_EQ(g->RowCount(), 2);
}

TEST_F(GridLayout, DraggingAColumnBorderMakesTheControlHoldAllColumns)
{
    TQorGrid* g = Grid(400, 200, Map(4, 3));
    g->SetColWidth(2, 120);
    int sum = 0;
    for (int c = 0; c < g->ColCount(); ++c)
        sum += g->ColWidth(c);
    // One pixel of line per column is added to the widths, without the spare pixel that fitting
    // leaves.
    EXPECT_EQ(g->width(), sum + g->ColCount());
}

TEST_F(GridLayout, MouseDragOnAHeaderBorderResizesTheColumn)
{
    ShowWindow();
    TQorGrid* g = Grid(400, 200, Map(4, 3));
    g->show();
    // Dragging a border needs this option; y = 5 keeps the mouse in the header row.
    g->SetOptions(g->Options() | TDrawGrid::goColSizing);
    const int border = g->ColWidth(0) + g->ColWidth(1) + 1; // right edge of column 1
    const int before = g->ColWidth(1);
    QTest::mousePress(g, Qt::LeftButton, {}, QPoint(border, 5));
    // Built by hand to state what Qt reports during a drag: no button caused this event, but the
    // left one is held.
    QMouseEvent move(QEvent::MouseMove, QPointF(border + 30, 5), g->mapToGlobal(QPointF(border + 30, 5)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(g, &move);
    QTest::mouseRelease(g, Qt::LeftButton, {}, QPoint(border + 30, 5));
    EXPECT_EQ(g->ColWidth(1), before + 30);
    int sum = 0;
    for (int c = 0; c < g->ColCount(); ++c)
        sum += g->ColWidth(c);
    EXPECT_EQ(g->width(), sum + g->ColCount());
}

TEST_F(GridLayout, RunTimeResizeKeepsTheProportionsOfTheDragStart)
{
    ShowWindow();
    TQorGrid* g = Grid(400, 200, Map(4, 3));
    g->show();
    QApplication::processEvents();
    // Off while the widths are set, since otherwise the control would change its own width after
    // each one and no longer be 400 wide.
    g->SetAutoSize(false);
    const int w[5] = {40, 60, 80, 100, 115}; // sum 395 = 400 - 5 lines
    for (int c = 0; c < 5; ++c)
        g->SetColWidth(c, w[c]);
    g->SetAutoSize(true);
    // Saves the present widths as proportions, which the resize below then uses until the end
    // message drops them.
    Perform(g, WM_STARTRESIZING, 4, 0);
    g->resize(800, 200);
    // (800 - 5) x width / (400 - 5), rounded.
    EXPECT_EQ(g->ColWidth(1), 121);
    EXPECT_EQ(g->ColWidth(2), 161);
    EXPECT_EQ(g->ColWidth(3), 201);
    EXPECT_EQ(g->ColWidth(4), 231);
    // Column 0 is not scaled but takes the remainder, 795 - 714 - 1 = 80, and so absorbs the
    // rounding of the others.
    EXPECT_EQ(g->ColWidth(0), 800 - 5 - (121 + 161 + 201 + 231) - 1);
    Perform(g, WM_ENDRESIZING, 0, 0);
    EXPECT_FALSE(g->HasColProportions());
}

TEST_F(GridLayout, ResizeAfterTheDragScalesTheCurrentWidths)
{
    ShowWindow();
    TQorGrid* g = Grid(400, 200, Map(4, 3));
    g->show();
    QApplication::processEvents();
    g->SetAutoSize(false);
    const int w[5] = {40, 60, 80, 100, 115};
    for (int c = 0; c < 5; ++c)
        g->SetColWidth(c, w[c]);
    g->SetAutoSize(true);
    // No start message was sent, so the widths of this moment are scaled. Column 0 again gets the
    // remainder: 790 - 710 - 1 = 79.
    g->resize(795, 200); // factor (795 - 5) / 395 = 2
    EXPECT_EQ(g->ColWidth(1), 120);
    EXPECT_EQ(g->ColWidth(4), 230);
    EXPECT_EQ(g->ColWidth(0), 795 - 5 - (120 + 160 + 200 + 230) - 1);
}

// The grid cell is given as column then row, the map element as row then column.
struct MappingCase
{
    const char* name;
    bool rowsVisible;
    bool colsVisible;
    int c, r;        // grid cell
    int mapRow, mapCol;
};

class CellMapping : public GridLayout, public ::testing::WithParamInterface<MappingCase> {};

TEST_P(CellMapping, DataCellsShowTheirMapElement)
{
    const MappingCase& k = GetParam();
    // The value encodes its place: 23 is row 2, column 3. With fewer than ten columns no two
    // elements share a value, so a wrong mapping shows.
    TQorGrid* g = Grid(400, 200, Map(4, 3, [](int r, int c) { return r * 10 + c; }));
    g->RowReferences()->SetVisible(k.rowsVisible);
    g->ColReferences()->SetVisible(k.colsVisible);
    double v = -1;
    ASSERT_TRUE(g->CellValue(k.c, k.r, v));
    EXPECT_EQ(v, k.mapRow * 10 + k.mapCol);
}

// A hidden axis moves the data by one: without the row axis, column 0 already shows map column 0.
INSTANTIATE_TEST_SUITE_P(Cases, CellMapping, ::testing::Values(
    MappingCase{"BothAxes", true, true, 1, 1, 0, 0},
    MappingCase{"BothAxesLastCell", true, true, 4, 3, 2, 3},
    MappingCase{"NoRowAxis", false, true, 0, 1, 0, 0},
    MappingCase{"NoColumnAxis", true, false, 2, 0, 0, 1},
    MappingCase{"NoAxes", false, false, 3, 2, 2, 3}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
