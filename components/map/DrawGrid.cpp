#include "DrawGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cstdlib>

namespace {
constexpr int SizingZone = 3; // pixels either side of a border that start a border drag
}

TDrawGrid::TDrawGrid(QWidget* Parent) : QWidget(Parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not erase the background of an opaque widget, so paintEvent has to fill every pixel
    // of the region it is given.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves arrive only while a button is down, and mouseMoveEvent could not
    // show the sizing cursor over a border.
    setMouseTracking(true);
    m_color = palette().color(QPalette::Base);
    m_fixedColor = palette().color(QPalette::Button);
    m_colWidths.assign(5, m_defaultColWidth);
    m_rowHeights.assign(5, m_defaultRowHeight);
    m_editor = new QLineEdit(this);
    m_editor->setObjectName(QStringLiteral("InplaceEdit"));
    m_editor->setAccessibleName(QStringLiteral("Cell editor"));
    m_editor->setFrame(false);
    m_editor->hide();
    // The filter lets the grid see the editor's keys and focus changes before the line edit does.
    m_editor->installEventFilter(this);
}

TDrawGrid::~TDrawGrid() = default;

// --- counts and sizes --------------------------------------------------------------------

void TDrawGrid::SetColCount(int Value)
{
    Value = std::max(1, Value);
    if (Value == ColCount())
        return;
    const int oldCols = ColCount();
    m_colWidths.resize(std::size_t(Value), m_defaultColWidth);
    // At least one column stays unfixed: ClampCurrent clamps between m_fixedCols and ColCount() -
    // 1, and std::clamp needs its lower bound not above the upper. Shrinking to 2 columns with 2
    // fixed leaves 1 fixed.
    if (m_fixedCols >= Value)
        m_fixedCols = Value - 1;
    ClampCurrent();
    // The hook runs last, when the counts, the fixed columns and the selection agree again.
    SizeChanged(oldCols, RowCount());
    update();
}

void TDrawGrid::SetRowCount(int Value)
{
    Value = std::max(1, Value);
    if (Value == RowCount())
        return;
    const int oldRows = RowCount();
    m_rowHeights.resize(std::size_t(Value), m_defaultRowHeight);
    if (m_fixedRows >= Value)
        m_fixedRows = Value - 1;
    ClampCurrent();
    SizeChanged(ColCount(), oldRows);
    update();
}

void TDrawGrid::SetFixedCols(int Value)
{
    // The upper bound keeps one free column for the current cell. Going from 1 to 3 fixed columns
    // moves a current column of 1 to 3.
    Value = std::clamp(Value, 0, ColCount() - 1);
    if (Value == m_fixedCols)
        return;
    m_fixedCols = Value;
    ClampCurrent();
    update();
}

void TDrawGrid::SetFixedRows(int Value)
{
    Value = std::clamp(Value, 0, RowCount() - 1);
    if (Value == m_fixedRows)
        return;
    m_fixedRows = Value;
    ClampCurrent();
    update();
}

int TDrawGrid::ColWidth(int c) const
{
    return c >= 0 && c < ColCount() ? m_colWidths[std::size_t(c)] : 0;
}

void TDrawGrid::SetColWidth(int c, int Width)
{
    // A width of 0 is allowed and hides the column's content. An unchanged width returns before
    // the hook, so an override of ColWidthsChanged that sets widths itself comes to rest once they
    // settle.
    if (c < 0 || c >= ColCount() || Width < 0 || m_colWidths[std::size_t(c)] == Width)
        return;
    m_colWidths[std::size_t(c)] = Width;
    update();
    ColWidthsChanged();
}

int TDrawGrid::RowHeight(int r) const
{
    return r >= 0 && r < RowCount() ? m_rowHeights[std::size_t(r)] : 0;
}

void TDrawGrid::SetRowHeight(int r, int Height)
{
    if (r < 0 || r >= RowCount() || Height < 0 || m_rowHeights[std::size_t(r)] == Height)
        return;
    m_rowHeights[std::size_t(r)] = Height;
    update();
    RowHeightsChanged();
}

// Overwrites widths set one by one as well. The vector is written directly, so ColWidthsChanged
// runs once for the whole change and not once a column.
void TDrawGrid::SetDefaultColWidth(int Value)
{
    if (Value <= 0)
        return;
    m_defaultColWidth = Value;
    for (int c = 0; c < ColCount(); ++c)
        m_colWidths[std::size_t(c)] = Value;
    update();
    ColWidthsChanged();
}

void TDrawGrid::SetDefaultRowHeight(int Value)
{
    if (Value <= 0)
        return;
    m_defaultRowHeight = Value;
    for (int r = 0; r < RowCount(); ++r)
        m_rowHeights[std::size_t(r)] = Value;
    update();
    RowHeightsChanged();
}

void TDrawGrid::SetGridLineWidth(int Value)
{
    if (Value < 0 || Value == m_gridLineWidth)
        return;
    m_gridLineWidth = Value;
    update();
}

// The column is ignored: if either kind of vertical line is on, room for a line is kept after
// every column. With goFixedVertLine alone, the free columns still have the gap, and paintEvent
// leaves it in the background colour.
bool TDrawGrid::HasVertLines(int) const { return m_options & (goFixedVertLine | goVertLine); }
bool TDrawGrid::HasHorzLines(int) const { return m_options & (goFixedHorzLine | goHorzLine); }

// Each column before c adds its width and one line: with widths of 64 and a line of 1, column 2
// starts at 130. A c past the end gives the full width, and ColLeft(m_fixedCols) is where the
// header columns end.
int TDrawGrid::ColLeft(int c) const
{
    const int line = HasVertLines(0) ? m_gridLineWidth : 0;
    int x = 0;
    for (int i = 0; i < c && i < ColCount(); ++i)
        x += m_colWidths[std::size_t(i)] + line;
    return x;
}

int TDrawGrid::RowTop(int r) const
{
    const int line = HasHorzLines(0) ? m_gridLineWidth : 0;
    int y = 0;
    for (int i = 0; i < r && i < RowCount(); ++i)
        y += m_rowHeights[std::size_t(i)] + line;
    return y;
}

QRect TDrawGrid::CellRect(int c, int r) const
{
    if (c < 0 || c >= ColCount() || r < 0 || r >= RowCount())
        return {};
    return QRect(ColLeft(c), RowTop(r), m_colWidths[std::size_t(c)], m_rowHeights[std::size_t(r)]);
}

// The line after a cell counts as part of it, so there are no dead pixels between cells: at the
// default sizes x = 64 is still column 0 and x = 65 is column 1.
bool TDrawGrid::MouseToCell(int x, int y, int& c, int& r) const
{
    c = r = -1;
    const int vline = HasVertLines(0) ? m_gridLineWidth : 0;
    const int hline = HasHorzLines(0) ? m_gridLineWidth : 0;
    for (int i = 0, left = 0; i < ColCount(); left += m_colWidths[std::size_t(i)] + vline, ++i)
        if (x >= left && x < left + m_colWidths[std::size_t(i)] + vline) {
            c = i;
            break;
        }
    for (int i = 0, top = 0; i < RowCount(); top += m_rowHeights[std::size_t(i)] + hline, ++i)
        if (y >= top && y < top + m_rowHeights[std::size_t(i)] + hline) {
            r = i;
            break;
        }
    if (c < 0 || r < 0) {
        // A point beside the last column may still have found a row; both are reset so that
        // callers never see half a cell.
        c = r = -1;
        return false;
    }
    return true;
}

void TDrawGrid::InvalidateCell(int c, int r)
{
    InvalidateRect(CellRect(c, r));
}

void TDrawGrid::InvalidateRect(const QRect& Rect)
{
    if (!Rect.isEmpty())
        update(Rect);
}

// --- selection -----------------------------------------------------------------------------

void TDrawGrid::ClampCurrent()
{
    const TGridRect old = m_selection;
    // Changed counts can leave the current cell or the anchor outside the free cells. Both are
    // pulled back without asking OnSelectCell, and the selection is rebuilt from them.
    m_col = std::clamp(m_col, m_fixedCols, ColCount() - 1);
    m_row = std::clamp(m_row, m_fixedRows, RowCount() - 1);
    m_anchorCol = std::clamp(m_anchorCol, m_fixedCols, ColCount() - 1);
    m_anchorRow = std::clamp(m_anchorRow, m_fixedRows, RowCount() - 1);
    m_selection = {std::min(m_col, m_anchorCol), std::min(m_row, m_anchorRow),
                   std::max(m_col, m_anchorCol), std::max(m_row, m_anchorRow)};
    if (!(old == m_selection))
        update();
}

// The target is clamped first, so callers such as KeyDown can pass m_row - 1 or m_col + 1
// unchecked, and fixed cells never become current. A refusal by OnSelectCell leaves the selection
// and an open editor as they were.
void TDrawGrid::FocusCell(int c, int r, bool Extend)
{
    c = std::clamp(c, m_fixedCols, ColCount() - 1);
    r = std::clamp(r, m_fixedRows, RowCount() - 1);
    bool canSelect = true;
    if (OnSelectCell)
        OnSelectCell(this, c, r, canSelect);
    if (!canSelect)
        return;
    // Committed before m_col and m_row change, so an override of SetEditText still sees the old
    // current cell.
    if (m_editorShown)
        HideEditor(true);
    const TGridRect old = m_selection;
    m_col = c;
    m_row = r;
    // The anchor stays put only while extending. With the anchor at (1, 1), extending to (3, 2)
    // selects columns 1 to 3 and rows 1 to 2, and extending back to (2, 2) shrinks that to columns
    // 1 to 2.
    if (!Extend || !(m_options & goRangeSelect)) {
        m_anchorCol = c;
        m_anchorRow = r;
    }
    m_selection = {std::min(m_col, m_anchorCol), std::min(m_row, m_anchorRow),
                   std::max(m_col, m_anchorCol), std::max(m_row, m_anchorRow)};
    InvalidateSelection(old);
    InvalidateSelection(m_selection);
}

// Takes the corners in any order and clamps them to the free cells. The top left becomes the
// anchor and the bottom right the current cell, without asking OnSelectCell and whether or not
// goRangeSelect is set.
void TDrawGrid::SetSelection(const TGridRect& Rect)
{
    const int left = std::clamp(std::min(Rect.Left, Rect.Right), m_fixedCols, ColCount() - 1);
    const int right = std::clamp(std::max(Rect.Left, Rect.Right), m_fixedCols, ColCount() - 1);
    const int top = std::clamp(std::min(Rect.Top, Rect.Bottom), m_fixedRows, RowCount() - 1);
    const int bottom = std::clamp(std::max(Rect.Top, Rect.Bottom), m_fixedRows, RowCount() - 1);
    const TGridRect old = m_selection;
    m_anchorCol = left;
    m_anchorRow = top;
    m_col = right;
    m_row = bottom;
    m_selection = {left, top, right, bottom};
    InvalidateSelection(old);
    InvalidateSelection(m_selection);
}

bool TDrawGrid::IsSelected(int c, int r) const
{
    return c >= m_selection.Left && c <= m_selection.Right && r >= m_selection.Top && r <= m_selection.Bottom;
}

void TDrawGrid::InvalidateSelection(const TGridRect& Rect)
{
    // The box around the two corner cells also covers the cells and lines between them.
    const QRect a = CellRect(Rect.Left, Rect.Top), b = CellRect(Rect.Right, Rect.Bottom);
    InvalidateRect(a.united(b));
}

// --- settings ------------------------------------------------------------------------------

void TDrawGrid::SetDefaultDrawing(bool Value)
{
    m_defaultDrawing = Value;
    update();
}

void TDrawGrid::SetColor(const QColor& Value)
{
    m_color = Value;
    update();
}

void TDrawGrid::SetFixedColor(const QColor& Value)
{
    m_fixedColor = Value;
    update();
}

void TDrawGrid::SetOptions(TGridOptions Value)
{
    if (Value == m_options)
        return;
    m_options = Value;
    // An editor that is open when goEditing goes away is closed with its text kept, as ShowEditor
    // would no longer open it.
    if (!(m_options & goEditing) && m_editorShown)
        HideEditor(true);
    update();
}

// --- painting ------------------------------------------------------------------------------

void TDrawGrid::DrawCell(QPainter& Canvas, int c, int r, const QRect& Rect, unsigned State)
{
    if (OnDrawCell)
        OnDrawCell(this, c, r, Rect, State, Canvas);
}

void TDrawGrid::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    PaintCells(p, e->region());
    p.setClipRegion(e->region());
    m_paintRegion = e->region();
    DrawOver(p);
    m_paintRegion = QRegion();
}

void TDrawGrid::PaintCells(QPainter& p, const QRegion& region)
{
    const QRect area = region.boundingRect();
    m_paintRegion = region;
    const QColor lineColor = palette().color(QPalette::Mid);
    const int vline = HasVertLines(0) ? m_gridLineWidth : 0;
    const int hline = HasHorzLines(0) ? m_gridLineWidth : 0;
    // Within the cells' extent every pixel belongs to a cell or a line that the loop fills,
    // when the cells draw their background and every line is drawn: the background is then
    // needed only beyond it (a live update repaints a few cells, and filling them twice is
    // a good part of its paint).
    const bool allVert = !vline || ((m_options & goFixedVertLine) && (m_options & goVertLine));
    const bool allHorz = !hline || ((m_options & goFixedHorzLine) && (m_options & goHorzLine));
    if (m_defaultDrawing && allVert && allHorz) {
        int width = 0, height = 0;
        for (int c = 0; c < ColCount(); ++c)
            width += ColWidth(c) + vline;
        for (int r = 0; r < RowCount(); ++r)
            height += RowHeight(r) + hline;
        const QRect cells(0, 0, width, height);
        if (!cells.contains(area))
            for (const QRect& beyond : region.subtracted(cells))
                p.fillRect(beyond, m_color);
    } else {
        p.fillRect(area, m_color);
    }
    const bool focused = hasFocus() || (m_editorShown && m_editor->hasFocus());
    for (int r = 0, top = 0; r < RowCount() && top <= area.bottom(); top += RowHeight(r) + hline, ++r) {
        const int h = RowHeight(r);
        if (top + h + hline <= area.top())
            continue;
        for (int c = 0, left = 0; c < ColCount() && left <= area.right(); left += ColWidth(c) + vline, ++c) {
            const int w = ColWidth(c);
            const QRect cell(left, top, w, h);
            const QRect withLines(left, top, w + vline, h + hline);
            if (!region.intersects(withLines))
                continue;
            const bool fixed = c < m_fixedCols || r < m_fixedRows;
            // A cell whose lines alone are in the region (the marker's rectangles often end
            // on them) draws only those.
            if (region.intersects(cell)) {
                unsigned state = fixed ? unsigned(gdFixed) : 0u;
                const bool current = !fixed && c == m_col && r == m_row;
                if (!fixed && IsSelected(c, r) && (!current || (m_options & goDrawFocusSelected)))
                    state |= gdSelected;
                if (current && focused)
                    state |= gdFocused;
                p.save();
                // Within the painter's clip: a picture of the grid is drawn a rectangle at a time.
                p.setClipRect(cell, Qt::IntersectClip);
                p.setPen(palette().color(QPalette::Text));
                if (m_defaultDrawing) {
                    if (fixed)
                        p.fillRect(cell, m_fixedColor);
                    else if (state & gdSelected) {
                        p.fillRect(cell, palette().color(QPalette::Highlight));
                        p.setPen(palette().color(QPalette::HighlightedText));
                    } else
                        p.fillRect(cell, m_color);
                }
                DrawCell(p, c, r, cell, state);
                if (m_defaultDrawing && (state & gdFocused)) {
                    p.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
                    p.setBrush(Qt::NoBrush);
                    p.drawRect(cell.adjusted(0, 0, -1, -1));
                }
                p.restore();
            }
            // The lines after the cell.
            const QRect vertical(left + w, top, vline, h + hline), horizontal(left, top + h, w + vline, hline);
            if (vline && (m_options & (fixed ? goFixedVertLine : goVertLine)) && region.intersects(vertical))
                p.fillRect(vertical, lineColor);
            if (hline && (m_options & (fixed ? goFixedHorzLine : goHorzLine)) && region.intersects(horizontal))
                p.fillRect(horizontal, lineColor);
        }
    }
    m_paintRegion = QRegion();
}

// --- in-place editor -----------------------------------------------------------------------

QString TDrawGrid::GetEditText(int, int) { return {}; }
// The base stores no cell text: GetEditText gives an empty string and this drops the result, so a
// subclass has to override both for edits to last.
void TDrawGrid::SetEditText(int, int, const QString&) {}

// Asking for the present state does nothing, and closing the editor this way commits its text.
void TDrawGrid::SetEditorMode(bool Show)
{
    if (Show && !m_editorShown)
        ShowEditor();
    else if (!Show && m_editorShown)
        HideEditor(true);
}

void TDrawGrid::ShowEditor()
{
    if (!(m_options & goEditing) || m_col < m_fixedCols || m_row < m_fixedRows)
        return;
    // Set before GetEditText runs, because SetEditorMode(false) has no effect while the flag is
    // false and an override could not call the editor off.
    m_editorShown = true;
    // The edited cell is remembered apart from the current one, so HideEditor writes the text back
    // to the cell where editing began.
    m_editCol = m_col;
    m_editRow = m_row;
    const QString text = GetEditText(m_col, m_row);
    // GetEditText may switch the editor off (a cell that cannot be edited).
    if (!m_editorShown)
        return;
    m_editor->setText(text);
    m_editor->setGeometry(CellRect(m_col, m_row));
    m_editor->show();
    m_editor->setFocus(Qt::OtherFocusReason);
    m_editor->selectAll();
}

void TDrawGrid::HideEditor(bool Commit)
{
    if (!m_editorShown)
        return;
    // Cleared before hide(), which takes the focus from the editor: the FocusOut then reaches
    // eventFilter with the flag already false and does not run HideEditor a second time.
    m_editorShown = false;
    // Read before hiding, when the answer is still known. The grid takes the focus only if the
    // editor had it, so a click into another widget does not lose its focus to the grid.
    const bool hadFocus = m_editor->hasFocus();
    m_editor->hide();
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
    // Escape comes here with Commit false, and the typed text is dropped.
    if (Commit)
        SetEditText(m_editCol, m_editRow, m_editor->text());
    InvalidateCell(m_editCol, m_editRow);
}

bool TDrawGrid::eventFilter(QObject* Watched, QEvent* e)
{
    if (Watched == m_editor && m_editorShown) {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            switch (k->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                HideEditor(true);
                return true;
            case Qt::Key_Escape:
                HideEditor(false);
                return true;
            // The text is committed first, then the grid handles the same key and moves the
            // current cell, so a column can be edited row after row. Left and Right stay with the
            // line edit for its cursor.
            case Qt::Key_Up:
            case Qt::Key_Down:
                HideEditor(true);
                keyPressEvent(k);
                return true;
            default:
                break;
            }
        } else if (e->type() == QEvent::FocusOut) {
            auto* f = static_cast<QFocusEvent*>(e);
            // Switching windows or opening a popup, such as the line edit's context menu, takes
            // the focus only for a while, so the editor stays open; other losses of focus commit
            // the text.
            if (f->reason() != Qt::ActiveWindowFocusReason && f->reason() != Qt::PopupFocusReason)
                HideEditor(true);
        }
    }
    return QWidget::eventFilter(Watched, e);
}

// --- keys and mouse ------------------------------------------------------------------------

void TDrawGrid::KeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    const bool extend = Shift & Qt::ShiftModifier;
    switch (Key) {
    case Qt::Key_Up:
        FocusCell(m_col, m_row - 1, extend);
        break;
    case Qt::Key_Down:
        FocusCell(m_col, m_row + 1, extend);
        break;
    case Qt::Key_Left:
        FocusCell(m_col - 1, m_row, extend);
        break;
    case Qt::Key_Right:
        FocusCell(m_col + 1, m_row, extend);
        break;
    case Qt::Key_Home:
        // Home goes to the first free column, not to the header, and with Ctrl to the first free
        // row as well.
        FocusCell(m_fixedCols, (Shift & Qt::ControlModifier) ? m_fixedRows : m_row, extend);
        break;
    case Qt::Key_End:
        FocusCell(ColCount() - 1, (Shift & Qt::ControlModifier) ? RowCount() - 1 : m_row, extend);
        break;
    // The grid does not scroll, so a page reaches to the first or last free row.
    case Qt::Key_PageUp:
        FocusCell(m_col, m_fixedRows, extend);
        break;
    case Qt::Key_PageDown:
        FocusCell(m_col, RowCount() - 1, extend);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        // Without goEditing the key is left uncleared, and keyPressEvent passes it on to QWidget.
        if (m_options & goEditing)
            SetEditorMode(!m_editorShown);
        else
            return;
        break;
    default:
        return;
    }
    // Reached for the handled keys only; keyPressEvent takes the 0 as a sign to accept the event.
    Key = 0;
}

void TDrawGrid::keyPressEvent(QKeyEvent* e)
{
    int key = e->key();
    KeyDown(key, e->modifiers());
    if (key == 0) {
        e->accept();
        return;
    }
    // A typed character starts editing the current cell with that character.
    if ((m_options & goEditing) && !m_editorShown && !e->text().isEmpty() && e->text().at(0).isPrint()) {
        ShowEditor();
        // ShowEditor may have refused, in which case the key goes on to QWidget.
        if (m_editorShown) {
            // Replaces the text that ShowEditor loaded and drops its selection, so the next
            // character typed follows the first and does not overwrite it.
            m_editor->setText(e->text());
            e->accept();
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

// Borders lie at the right edge of each column, before its line. At the default sizes column 0
// answers for x from 61 to 67 and column 1 for 126 to 132. Where two borders are close together,
// the left one wins.
int TDrawGrid::ColBorderAt(int x) const
{
    const int vline = HasVertLines(0) ? m_gridLineWidth : 0;
    for (int c = 0, left = 0; c < ColCount(); ++c) {
        left += ColWidth(c);
        if (std::abs(x - left) <= SizingZone)
            return c;
        left += vline;
    }
    return -1;
}

// The same search downwards: at the default sizes row 0 answers for y from 21 to 27.
int TDrawGrid::RowBorderAt(int y) const
{
    const int hline = HasHorzLines(0) ? m_gridLineWidth : 0;
    for (int r = 0, top = 0; r < RowCount(); ++r) {
        top += RowHeight(r);
        if (std::abs(y - top) <= SizingZone)
            return r;
        top += hline;
    }
    return -1;
}

void TDrawGrid::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int x, int y, bool Double)
{
    if (Button != Qt::LeftButton)
        return;
    if (!hasFocus() && !m_editorShown)
        setFocus(Qt::MouseFocusReason);
    // Borders of the header cells can be dragged with goColSizing / goRowSizing.
    if (!Double && (m_options & goColSizing) && y < RowTop(m_fixedRows)) {
        const int c = ColBorderAt(x);
        if (c >= 0) {
            // Records what mouseMoveEvent needs for the drag and returns, so that the press does
            // not also change the current cell. With no fixed rows RowTop above gives 0, and no
            // press can start a column drag.
            m_sizingCol = c;
            m_sizingStart = ColWidth(c);
            m_sizingOrigin = x;
            return;
        }
    }
    if (!Double && (m_options & goRowSizing) && x < ColLeft(m_fixedCols)) {
        const int r = RowBorderAt(y);
        if (r >= 0) {
            m_sizingRow = r;
            m_sizingStart = RowHeight(r);
            m_sizingOrigin = y;
            return;
        }
    }
    int c = 0, r = 0;
    // A press on a header cell or beyond the last cell leaves the current cell and the selection
    // alone.
    if (!MouseToCell(x, y, c, r) || c < m_fixedCols || r < m_fixedRows)
        return;
    FocusCell(c, r, Shift & Qt::ShiftModifier);
    // Turns later moves with the button held into an extension of the selection, until
    // mouseReleaseEvent clears it.
    m_selecting = true;
    if (Double && (m_options & goEditing))
        SetEditorMode(true);
}

void TDrawGrid::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    MouseDown(e->button(), e->modifiers(), p.x(), p.y(), false);
}

void TDrawGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    MouseDown(e->button(), e->modifiers(), p.x(), p.y(), true);
}

void TDrawGrid::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    if (m_sizingCol >= 0) {
        // Worked out from the width at the press, not from the last move: a column of 64 grabbed
        // at x = 66 and dragged to 86 becomes 84. Dragging further left than the column is wide
        // stops at 0.
        SetColWidth(m_sizingCol, std::max(0, m_sizingStart + p.x() - m_sizingOrigin));
        return;
    }
    if (m_sizingRow >= 0) {
        SetRowHeight(m_sizingRow, std::max(0, m_sizingStart + p.y() - m_sizingOrigin));
        return;
    }
    if (m_selecting && (e->buttons() & Qt::LeftButton)) {
        int c = 0, r = 0;
        // Moves within the current cell are skipped, so OnSelectCell is not asked about it again.
        // Over a header cell FocusCell clamps, and the selection extends to the first free column
        // or row.
        if (MouseToCell(p.x(), p.y(), c, r) && (c != m_col || r != m_row))
            FocusCell(c, r, true);
        return;
    }
    if (!e->buttons()) {
        // The same conditions as in MouseDown, so the split cursor appears just where a press
        // would start a drag.
        const bool overCol = (m_options & goColSizing) && p.y() < RowTop(m_fixedRows) && ColBorderAt(p.x()) >= 0;
        const bool overRow = (m_options & goRowSizing) && p.x() < ColLeft(m_fixedCols) && RowBorderAt(p.y()) >= 0;
        if (overCol)
            setCursor(Qt::SplitHCursor);
        else if (overRow)
            setCursor(Qt::SplitVCursor);
        else if (testAttribute(Qt::WA_SetCursor) && (cursor().shape() == Qt::SplitHCursor || cursor().shape() == Qt::SplitVCursor))
            unsetCursor();
    }
}

void TDrawGrid::mouseReleaseEvent(QMouseEvent*)
{
    // A release of whichever button ends a border drag and a selection drag alike; the sizes were
    // already applied during the moves.
    m_sizingCol = m_sizingRow = -1;
    m_selecting = false;
}

void TDrawGrid::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Resize();
}

void TDrawGrid::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    // The focus frame depends on hasFocus(), so the selection, which holds the current cell, is
    // repainted when the focus comes and again when it goes.
    InvalidateSelection(m_selection);
}

void TDrawGrid::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    InvalidateSelection(m_selection);
}

bool TDrawGrid::focusNextPrevChild(bool Next)
{
    // Tab leaves the grid; the editor is part of it.
    if (m_editorShown)
        HideEditor(true);
    // If the editor had the focus, HideEditor has given it back to the grid by now, so the move to
    // the next widget starts from the grid.
    return QWidget::focusNextPrevChild(Next);
}

// The arguments are the old counts; an override reads the new ones from ColCount and RowCount.
void TDrawGrid::SizeChanged(int, int) {}
