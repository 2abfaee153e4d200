// What the cells show, in-place editing, the keys and double-clicks of the grid, and the
// notices when the map, a vector or a neighbour goes away.
#include "FormModMappa.h"
#include "MapFixture.h"
#include "Messages.h"
#include "NumericEdit.h"

#include <QLineEdit>
#include <QLocale>
#include <QScreen>

namespace {

// Drives a TQorGrid through keys, mouse clicks, grabbed pictures and deletions, and compares the
// outcome with the map behind it. A typical test builds a small map, puts a grid on it, sends
// input to the grid and then reads the map, the focus or the screen. Grid positions are given as
// column then row and count the header cells, while Value takes the map's row then column from
// zero, so grid cell (2, 1) is map element (0, 1). The picture checks need the window shown,
// pending events processed and the grid repainted before the grab.
class GridCells : public MapFixture {};

// One row of the formatting table. The name ends up in the test's own name, so it must be unique
// in the table and made of letters and digits.
struct FormatCase
{
    const char* name;
    // An empty picture selects the plain number text, which keeps the decimals the value needs:
    // 12.34 stays "12.34" and 2000 gets no fraction.
    const char* format;
    double value;
    const char* text;
};

class DataFormat : public GridCells, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(DataFormat, FormatsNumbersByPictureOrNumberText)
{
    const FormatCase& k = GetParam();
    // The formatter is called on the class, so these cases need neither a grid nor a window.
    EXPECT_EQ(TQorGrid::FormatDataNumber(k.value, QString::fromLatin1(k.format)), QString::fromLatin1(k.text));
}

// The negative case pins the rounding of a tie. -0.25 is exact in binary, so it lies midway
// between -0.2 and -0.3, and the expected "-0.3" means halves go away from zero.
INSTANTIATE_TEST_SUITE_P(Cases, DataFormat, ::testing::Values(
    FormatCase{"OneDecimal", "0.0", 12.34, "12.3"},
    FormatCase{"EmptyIsNumberText", "", 12.34, "12.34"},
    FormatCase{"WholeNumberText", "", 2000, "2000"},
    FormatCase{"NegativeOneDecimal", "0.0", -0.25, "-0.3"}),
    [](const auto& info) { return std::string(info.param.name); });

// What the window shows of the grid (its backing store), not a fresh paint of the widget.
QImage GridOnScreen(QWidget* Window, TQorGrid* Grid)
{
    // The rectangle is in the window's logical pixels while the copy counts image pixels, so the
    // two match at a device pixel ratio of 1.
    const QRect part(Grid->mapTo(Window, QPoint(0, 0)), Grid->size());
    // A common pixel format without alpha lets two grabs be compared as whole images and single
    // pixels be compared with opaque colours.
    return Window->screen()->grabWindow(Window->winId()).toImage().copy(part).convertToFormat(QImage::Format_RGB32);
}

TEST_F(GridCells, TheAreaBeyondTheCellsHasTheGridsColour)
{
    ShowWindow();
    TQorGrid* g = Grid(300, 200, Map(2, 2, [](int r, int c) { return r + c; }));
    // With automatic sizing on, setting column widths makes the control shrink or grow to hold
    // them, and the area beyond the cells that this test samples would be gone.
    g->SetAutoSize(false);
    // A 2 x 2 map gives three columns and three rows with the headers, so the cells cover about 90
    // x 60 of the 300 x 200 pixels.
    for (int c = 0; c < g->ColCount(); ++c)
        g->SetColWidth(c, 30);
    for (int r = 0; r < g->RowCount(); ++r)
        g->SetRowHeight(r, 20);
    g->SetColor(QColor(0, 128, 255));
    g->show();
    QApplication::processEvents();
    // Paints at once, so the grab that follows already has the new colour.
    g->repaint();
    const QImage shown = GridOnScreen(window.get(), g);
    // The points lie right of the cells, below them, and beyond them on both axes.
    for (const QPoint& beyond : {QPoint(299, 5), QPoint(5, 199), QPoint(299, 199)})
        EXPECT_EQ(shown.pixelColor(beyond), QColor(0, 128, 255)) << beyond.x() << "," << beyond.y();
}

// A number sits in the middle of its cell (the default alignment), on both axes.
TEST_F(GridCells, ANumberIsDrawnInTheMiddleOfItsCell)
{
    ShowWindow();
    TQorGrid* g = Grid(300, 200, Map(2, 2, [](int, int) { return 12.5; }));
    g->SetColor(QColor(255, 255, 255));
    g->show();
    QApplication::processEvents();
    g->repaint();
    // The last data cell, away from the headers. On a white grid, whatever is not white inside it
    // is taken as text.
    const QRect cell = g->CellRect(2, 2);
    const QImage shown = GridOnScreen(window.get(), g).copy(cell);
    // The bounds start inverted, so a cell without text leaves bottom at -1 and top at the height.
    // The assertion after the scan catches that before a meaningless middle is computed.
    int top = shown.height(), bottom = -1, left = shown.width(), right = -1;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixelColor(x, y) != QColor(255, 255, 255)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(bottom, top) << "no text drawn";
    // The middle of the inked box is compared, not the text's layout box, so glyph shape shifts it
    // a little. In a cell 60 pixels high, an ink middle from 27 to 33 passes.
    EXPECT_NEAR((top + bottom) / 2.0, cell.height() / 2.0, 3.0);
    EXPECT_NEAR((left + right) / 2.0, cell.width() / 2.0, 3.0);
}

// The numbers follow the regional decimal separator from one paint to the next.
TEST_F(GridCells, NumbersAreDrawnAgainWithAnotherDecimalSeparator)
{
    ShowWindow();
    TQorGrid* g = Grid(300, 200, Map(2, 2, [](int r, int c) { return 1.25 + r + c; }));
    g->show();
    QApplication::processEvents();
    // A default-constructed locale is the current default. It is kept so that it can be put back
    // before the comparisons, as the default is shared by the whole process.
    const QLocale before;
    // Changing the default locale sends widgets no event, so the picture can differ only if
    // painting itself looks up the separator.
    const auto shownIn = [&](const QLocale& Locale) {
        QLocale::setDefault(Locale);
        g->repaint();
        return GridOnScreen(window.get(), g);
    };
    const QImage point = shownIn(QLocale(QLocale::English, QLocale::UnitedStates));
    const QImage comma = shownIn(QLocale(QLocale::Italian, QLocale::Italy));
    // Going back to the first locale shows that the difference came from the separator and that no
    // text of the comma picture was kept.
    const QImage pointAgain = shownIn(QLocale(QLocale::English, QLocale::UnitedStates));
    QLocale::setDefault(before);
    EXPECT_NE(point, comma);
    EXPECT_EQ(point, pointAgain);
}

TEST_F(GridCells, InPlaceEditingWritesANumberAndShowsTheStoredValueForOtherText)
{
    ShowWindow();
    TQorMatrix* m = Map(3, 2, [](int r, int c) { return r + c + 0.5; });
    TQorGrid* g = Grid(300, 120, m);
    g->show();
    g->setFocus();
    // This option makes F2 open the in-place editor.
    g->SetOptions(g->Options() | TDrawGrid::goEditing);
    // Column 2, row 1 of the grid is map element (0, 1), whose value is 0 + 1 + 0.5 = 1.5.
    g->FocusCell(2, 1);
    QTest::keyClick(g, Qt::Key_F2);
    // Stops here if no editor opened, because the next lines use it.
    ASSERT_TRUE(g->EditorMode());
    EXPECT_EQ(g->InplaceEditor()->text(), QStringLiteral("1.5"));
    g->InplaceEditor()->setText(QStringLiteral("7.25"));
    QTest::keyClick(g->InplaceEditor(), Qt::Key_Return);
    EXPECT_FALSE(g->EditorMode());
    EXPECT_DOUBLE_EQ(Value(m, 0, 1), 7.25);

    QTest::keyClick(g, Qt::Key_F2);
    // Text that is no number still closes through Return, but the map must keep the 7.25 written
    // before.
    g->InplaceEditor()->setText(QStringLiteral("abc"));
    QTest::keyClick(g->InplaceEditor(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(Value(m, 0, 1), 7.25);
    // Opened again, the editor shows the stored value, not the rejected text.
    QTest::keyClick(g, Qt::Key_F2);
    EXPECT_EQ(g->InplaceEditor()->text(), QStringLiteral("7.25"));
}

TEST_F(GridCells, ReadOnlyMapShowsValuesButOpensNoEditorAndNoDialog)
{
    ShowWindow();
    TQorMatrix* m = Map(3, 2, [](int, int) { return 4; });
    // The map itself is locked, not the grid, so both ways of changing a value are tried: first
    // the in-place editor, then the dialog.
    m->SetReadOnly(true);
    TQorGrid* g = Grid(300, 120, m);
    g->show();
    g->setFocus();
    g->SetOptions(g->Options() | TDrawGrid::goEditing);
    g->FocusCell(1, 1);
    QTest::keyClick(g, Qt::Key_F2);
    EXPECT_FALSE(g->EditorMode());
    // Without in-place editing, Enter is the key that would open the value dialog.
    g->SetOptions(g->Options() & ~TDrawGrid::goEditing);
    QTest::keyClick(g, Qt::Key_Return);
    // The null pointer shows that the dialog was not even created, not merely hidden again.
    EXPECT_EQ(g->ModifyDialog(), nullptr);
    double v = 0;
    g->CellValue(1, 1, v);
    EXPECT_EQ(v, 4);
}

TEST_F(GridCells, EnterAndDoubleClickOnADataCellOpenTheValueDialog)
{
    ShowWindow();
    TQorGrid* g = Grid(300, 120, Map(3, 2, [](int, int) { return 14; }));
    g->show();
    g->setFocus();
    g->FocusCell(1, 1);
    bool opened = false;
    // The step closes the dialog itself, because the key click does not return while a modal
    // dialog is running.
    WithModal([&] { QTest::keyClick(g, Qt::Key_Return); },
              {[&](QWidget* d) { opened = qobject_cast<TFormModMappa*>(d) != nullptr; static_cast<QDialog*>(d)->reject(); }});
    EXPECT_TRUE(opened);
    // Cleared so that the double-click cannot pass on the result of the Enter key.
    opened = false;
    const QPoint cell = g->CellRect(2, 2).center();
    WithModal([&] { QTest::mouseDClick(g, Qt::LeftButton, {}, cell); },
              {[&](QWidget* d) { opened = qobject_cast<TFormModMappa*>(d) != nullptr; static_cast<QDialog*>(d)->reject(); }});
    EXPECT_TRUE(opened);
}

TEST_F(GridCells, DoubleClickOnTheCornerOrOnAHeaderWithoutBreakpointsOpensNothing)
{
    ShowWindow();
    TQorVector* readOnly = Breakpoints({1, 2, 3});
    readOnly->SetReadOnly(true);
    TQorGrid* g = Grid(300, 120, Map(3, 2), readOnly, nullptr);
    g->show();
    int modals = 0;
    // A dialog opened by mistake would run its own event loop inside the double-click and hang the
    // test. The timer also fires in that loop, counts the dialog and closes it.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* d = QApplication::activeModalWidget()) {
            ++modals;
            static_cast<QDialog*>(d)->reject();
        }
    });
    watch.start(5);
    QTest::mouseDClick(g, Qt::LeftButton, {}, g->CellRect(0, 0).center()); // corner
    QTest::mouseDClick(g, Qt::LeftButton, {}, g->CellRect(2, 0).center()); // read-only vector
    QTest::mouseDClick(g, Qt::LeftButton, {}, g->CellRect(0, 1).center()); // no vector
    // The lock is lifted so that the type of the axis is the one remaining reason to open nothing.
    readOnly->SetReadOnly(false);
    g->ColReferences()->SetType(rtStrings);
    QTest::mouseDClick(g, Qt::LeftButton, {}, g->CellRect(2, 0).center()); // not rtData
    // Leaves time for several 5 ms ticks, so a dialog opened late from the event queue is counted
    // too.
    QTest::qWait(30);
    EXPECT_EQ(modals, 0);
}

TEST_F(GridCells, UpAndDownLeaveTheGridAtItsFirstAndLastDataRow)
{
    ShowWindow();
    auto* before = new QLineEdit(window.get());
    before->setObjectName(QStringLiteral("Before"));
    before->setGeometry(10, 300, 80, 24);
    auto* after = new QLineEdit(window.get());
    after->setObjectName(QStringLiteral("After"));
    after->setGeometry(100, 300, 80, 24);
    TQorGrid* g = Grid(300, 120, Map(3, 2));
    g->SetPrevControl(before);
    g->SetNextControl(after);
    // A hidden widget cannot take the focus, so both neighbours must be visible.
    before->show();
    after->show();
    g->show();
    g->setFocus();
    g->FocusCell(1, 1);
    // With Shift held, Up on the first data row does not leave the grid; the same key without
    // Shift does.
    QTest::keyClick(g, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_TRUE(g->hasFocus());
    QTest::keyClick(g, Qt::Key_Up);
    EXPECT_TRUE(before->hasFocus());
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Down);
    // The map has two rows, so grid row 2 is the last: the first Down moves inside the grid and
    // the second leaves it.
    EXPECT_EQ(g->Row(), 2);
    EXPECT_TRUE(g->hasFocus());
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_TRUE(after->hasFocus());
    // With this switched off, Down on the last row stays in the grid even though a next control is
    // set.
    g->SetArrowMoveFocus(false);
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_TRUE(g->hasFocus());
}

TEST_F(GridCells, ForgetsTheMapAndTheVectorsWhenTheyAreDestroyed)
{
    ShowWindow();
    TQorMatrix* m = Map(3, 2);
    TQorVector* cols = Breakpoints({1, 2, 3});
    TQorVector* rows = Breakpoints({1, 2});
    auto* next = new QLineEdit(window.get());
    TQorGrid* g = Grid(300, 120, m, cols, rows);
    g->SetNextControl(next);
    g->show();
    // The objects go one at a time, and the matching pointer is checked straight after each, so a
    // stale pointer is tied to its own deletion.
    delete cols;
    EXPECT_EQ(g->ColReferences()->Data(), nullptr);
    delete rows;
    EXPECT_EQ(g->RowReferences()->Data(), nullptr);
    delete m;
    EXPECT_EQ(g->Data(), nullptr);
    delete next;
    EXPECT_EQ(g->NextControl(), nullptr);
    // Still a working grid: it paints and places the point without them.
    g->repaint();
    // With no map and no breakpoints the point can still be placed, and the interpolated value is
    // then 0.
    g->SetCursorPosition(1, 5);
    EXPECT_EQ(g->GetInterpolatedValue(), 0.0);
}

TEST_F(GridCells, LeavesTheMapsListenersWhenDestroyed)
{
    TQorMatrix* m = Map(3, 2);
    TQorVector* cols = Breakpoints({1, 2, 3});
    TQorGrid* g = Grid(300, 120, m, cols, nullptr);
    EXPECT_TRUE(m->IsInNotificationList(g));
    // The grid listens to the map directly, but a vector's listener is the axis object, so two
    // kinds of registration must end with the grid.
    EXPECT_TRUE(cols->IsInNotificationList(g->ColReferences()));
    delete g;
    EXPECT_FALSE(m->IsInNotificationList(g));
    // The map's messages reach nobody and nothing breaks.
    m->SetData(3, 0, 0);
    // A changed dimension is a message a living grid answers with a new layout; a listener left
    // behind would be called here after its destruction.
    m->SetColCount(5);
    cols->SetData(4, 0u);
}

} // namespace
