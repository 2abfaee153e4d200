#include "QorGrid.h"

#include "FocusChain.h"
#include "FormRiferimenti.h"
#include "FormatFloat.h"
#include "MsgLines.h"
#include "NumberText.h"
#include "NumericEdit.h"
#include "QorMatrix.h"
#include "QorPacketData.h"
#include "QorVector.h"
#include "Resizer.h"
#include "WorkingPointAxis.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

namespace {

constexpr int MinCellSize = 5;

// Sets a mark for the time of a scope.
class TBusyMark
{
public:
    // The end of the scope clears the mark instead of restoring it, so a nested use would end the
    // outer one early. Callers therefore test the mark before they set it.
    explicit TBusyMark(bool& Mark) : m_mark(Mark) { m_mark = true; }
    ~TBusyMark() { m_mark = false; }
    TBusyMark(const TBusyMark&) = delete;
    TBusyMark& operator=(const TBusyMark&) = delete;

private:
    bool& m_mark;
};

Qt::Alignment TextAlignment(Ctl::TAlignment a) { return Ctl::HorizontalAlignment(a); }

// A map holds a few hundred numbers; the bound on kept texts only keeps a long session's edits
// in check.
constexpr int kMostTexts = 4096;

// Text laid out once in Font, to be drawn many times.
QStaticText LaidOut(const QString& Text, const QFont& Font)
{
    QStaticText laid(Text);
    // Without this, a text that looks like markup would be shown as rich text.
    laid.setTextFormat(Qt::PlainText);
    laid.setPerformanceHint(QStaticText::AggressiveCaching);
    // Laying out now makes size() ready for the placing in DrawCell().
    laid.prepare(QTransform(), Font);
    return laid;
}

} // namespace

TQorGrid::TQorGrid(QWidget* Parent) : TDrawGrid(Parent)
{
    m_resizer = new TResizer(this, this);
    m_resizer->SetResizingMode(TResizingMode(raVertical) | raHorizontal | raCorner | raMove);
    // The grid asks for removal notices of its own parts too, so that Notification() nulls the
    // pointer when one is deleted.
    FreeNotification(m_resizer);
    SetScrollBars(ssNone);
    SetOptions(Options() | goDrawFocusSelected);
    m_colRefs = new TGridReference(this, QStringLiteral("Columns"));
    m_rowRefs = new TGridReference(this, QStringLiteral("Rows"));
    FreeNotification(m_colRefs);
    FreeNotification(m_rowRefs);
    m_msgStrings = DefaultMsgStrings();
    m_point = new TGridWorkingPoint(this);
    FreeNotification(m_point);
    // Both axes must exist by now, since their visibility decides the fixed row and column. There
    // is no matrix yet, so the cell counts stay as the base class set them.
    Refresh();
}

TQorGrid::~TQorGrid()
{
    // The marker's destructor takes the grid out of the live values' lists, so it runs while the
    // grid is still whole.
    delete m_point;
    // Clearing the neighbours through their setters also gives up the removal notices asked for
    // them.
    SetNextControl(nullptr);
    SetPrevControl(nullptr);
    m_colProportions.reset();
    m_rowProportions.reset();
    delete m_resizer;
    if (m_matrix)
        m_matrix->RemoveNotificationList(this);
    delete m_modifyDialog;
    delete m_colRefs;
    delete m_rowRefs;
}

QStringList TQorGrid::DefaultMsgStrings()
{
    return {QStringLiteral("Caption=Modifica valori mappa"), QStringLiteral("ButtonOk=&OK"),
            QStringLiteral("ButtonCancel=&Annulla"),         QStringLiteral("GroupMode=Modalità"),
            QStringLiteral("Mode1=A&ssoluta"),               QStringLiteral("Mode2=&Relativa"),
            QStringLiteral("Mode3=&Percentuale")};
}

// --- layout ---------------------------------------------------------------------------------

void TQorGrid::Refresh()
{
    // The row axis takes a column and the column axis a row. A matrix of 8 rows and 10 columns
    // with both headers visible makes a grid of 9 rows and 11 columns.
    const int fixedCols = m_rowRefs && m_rowRefs->Visible() ? 1 : 0;
    const int fixedRows = m_colRefs && m_colRefs->Visible() ? 1 : 0;
    if (m_matrix) {
        SetColCount(m_matrix->ColCount() + fixedCols);
        SetRowCount(m_matrix->RowCount() + fixedRows);
    }
    SetFixedCols(fixedCols);
    SetFixedRows(fixedRows);
}

void TQorGrid::SetAutoSize(bool Value)
{
    m_autoSize = Value;
    if (Value) {
        SetScrollBars(ssNone);
        AdjustColWidths(false);
        AdjustRowHeights(false);
    }
}

int TQorGrid::Lines(bool Columns) const
{
    const TGridOptions o = Options();
    const bool lines = Columns ? (o & (goFixedVertLine | goVertLine)) : (o & (goFixedHorzLine | goHorzLine));
    return lines ? Count(Columns) * GridLineWidth() : 0;
}

void TQorGrid::AdjustColWidths(bool Fit) { Adjust(true, Fit); }
void TQorGrid::AdjustRowHeights(bool Fit) { Adjust(false, Fit); }

// Brings cells and client area to the same size along one axis. With Fit the window follows the
// cells; without it the cells share out the window, by the stored proportions if there are some,
// else evenly.
void TQorGrid::Adjust(bool Columns, bool Fit)
{
    // Sizes set below can come back here through ColWidthsChanged(), RowHeightsChanged() or
    // Resize(); the mark ends such a round at once.
    if (!m_autoSize || m_busy)
        return;
    TBusyMark busy(m_busy);
    const TAxisSizes a = Measure(Columns);
    if (a.Sum == a.Client - a.Lines)
        return;
    if (Fit) {
        SetClientSize(Columns, a.Lines + a.Sum);
        return;
    }
    const std::optional<std::vector<double>>& proportions = Columns ? m_colProportions : m_rowProportions;
    const int room = a.Client - a.Lines;
    int total = 0;
    // Cell 0 is left out and gets the remainder in FitFirst(), which takes up the rounding. With a
    // client of 411, 11 lines and 11 cells the room is 400, the others get 36 each, 360 in all,
    // and cell 0 gets 411 - 11 - 360 - 1 = 39.
    for (int i = 1; i < a.Count; ++i) {
        // A stored share is rounded to the nearest pixel: 0.1 of 405 is 40.5 and becomes 41. Cells
        // beyond the stored list fall back to the even share.
        const int w = proportions && i < int(proportions->size())
                          ? int(std::trunc(room * (*proportions)[std::size_t(i)] + 0.5))
                          : int(std::trunc((room / a.Count) + 0.5));
        total += SetCellSize(Columns, i, w);
    }
    FitFirst(Columns, a.Lines, total);
}

TQorGrid::TAxisSizes TQorGrid::Measure(bool Columns) const
{
    TAxisSizes a{Lines(Columns), Count(Columns), 0, ClientSize(Columns)};
    for (int i = 0; i < a.Count; ++i)
        a.Sum += Size(Columns, i);
    return a;
}

int TQorGrid::SetCellSize(bool Columns, int i, int Value)
{
    // The size really set is returned, so that the callers' total includes what the minimum added.
    const int v = std::max(Value, MinCellSize);
    SetSize(Columns, i, v);
    return v;
}

void TQorGrid::FitFirst(bool Columns, int Lines, int Total)
{
    // One pixel is left free at the end. If less than the minimum remains, the window grows
    // instead: a client of 100 with 5 for lines and 95 for the other cells would leave -1, so cell
    // 0 gets 5 and the client becomes 106.
    int first = ClientSize(Columns) - Lines - Total - 1;
    if (first < MinCellSize) {
        first = MinCellSize;
        SetClientSize(Columns, Lines + Total + MinCellSize + 1);
    }
    SetSize(Columns, 0, first);
}

void TQorGrid::ExpandColWidths() { Expand(true); }
void TQorGrid::ExpandRowHeights() { Expand(false); }

// Scales the present sizes by one factor to fill a changed window, so cells of different widths
// keep their relation, apart from rounding and the minimum.
void TQorGrid::Expand(bool Columns)
{
    if (!m_autoSize || m_busy)
        return;
    TBusyMark busy(m_busy);
    const TAxisSizes a = Measure(Columns);
    // A sum of 0 has nothing to scale and would divide by zero below.
    if (a.Sum == a.Client - a.Lines || a.Sum <= 0)
        return;
    // One pixel for each cell is set aside. A client of 211 with 11 cells that sum to 100 gives a
    // factor of 2, and a cell of 9 becomes 18.
    const double factor = double(a.Client - a.Count) / double(a.Sum);
    int total = 0;
    for (int i = 1; i < a.Count; ++i)
        total += SetCellSize(Columns, i, int(std::trunc(Size(Columns, i) * factor)));
    FitFirst(Columns, a.Lines, total);
}

void TQorGrid::StoreProportions(bool Columns)
{
    const int n = Count(Columns);
    const double room = double(ClientSize(Columns) - n * GridLineWidth());
    std::vector<double> p(std::size_t(n), 0.0);
    // A cell of 40 in a room of 400 is stored as 0.1. An empty room stores zeros instead of
    // dividing by it. Adjust() does not read entry 0, since the first cell takes the remainder.
    for (int i = 0; i < n; ++i)
        p[std::size_t(i)] = room != 0 ? Size(Columns, i) / room : 0.0;
    (Columns ? m_colProportions : m_rowProportions) = std::move(p);
}

void TQorGrid::StoreColProportions() { StoreProportions(true); }
void TQorGrid::StoreRowProportions() { StoreProportions(false); }
void TQorGrid::DeleteColProportions() { m_colProportions.reset(); }
void TQorGrid::DeleteRowProportions() { m_rowProportions.reset(); }

void TQorGrid::SizeChanged(int OldColCount, int OldRowCount)
{
    TDrawGrid::SizeChanged(OldColCount, OldRowCount);
    // The number of cells changed but not the window, so the cells share out the same client area
    // again.
    AdjustColWidths(false);
    AdjustRowHeights(false);
}

void TQorGrid::ColWidthsChanged()
{
    // When a column is made wider or narrower the window follows, so the other columns keep their
    // widths. RowHeightsChanged() does the same for rows.
    AdjustColWidths(true);
    TDrawGrid::ColWidthsChanged();
}

void TQorGrid::RowHeightsChanged()
{
    AdjustRowHeights(true);
    TDrawGrid::RowHeightsChanged();
}

void TQorGrid::Resize()
{
    TDrawGrid::Resize();
    if (m_resizing) {
        // During a drag the columns keep the proportions they had when it started.
        AdjustColWidths(false);
        AdjustRowHeights(false);
    } else {
        // Outside a drag there are no stored proportions to go by, so the present sizes are
        // scaled.
        ExpandRowHeights();
        ExpandColWidths();
    }
}

// --- the map ------------------------------------------------------------------------------

void TQorGrid::SetMatrix(TQorMatrix* Matrix)
{
    // The same matrix is not registered twice, yet Refresh() below still runs and takes up its
    // current dimensions.
    if (Matrix != m_matrix) {
        if (m_matrix) {
            // The old matrix must let go of the grid in both lists before the pointer changes.
            m_matrix->RemoveNotificationList(this);
            RemoveFreeNotification(m_matrix);
        }
        m_matrix = Matrix;
        if (m_matrix) {
            m_matrix->AddNotificationList(this);
            FreeNotification(m_matrix);
        }
    }
    Refresh();
    update();
}

void TQorGrid::SetDataFormat(const QString& Format)
{
    m_dataFormat = Format;
    update();
}

void TQorGrid::SetAlignment(Ctl::TAlignment Value)
{
    m_alignment = Value;
    update();
}

QString TQorGrid::FormatDataNumber(double Value, const QString& Format)
{
    return Format.isEmpty() ? FloatToStr(Value) : FormatFloat(Format, Value);
}

bool TQorGrid::CellValue(int c, int r, double& Value) const
{
    Value = 0.0;
    // Headers hold no matrix value. With both headers visible, grid column 3 and row 2 are matrix
    // column 2 and row 1. The grid names the column first, the matrix the row.
    if (!m_matrix || c < FixedCols() || r < FixedRows())
        return false;
    return m_matrix->GetData(&Value, r - FixedRows(), c - FixedCols());
}

double TQorGrid::Element(int Row, int Col) const
{
    // Row and Col count in the matrix, without the headers, unlike the arguments of CellValue().
    // Without a matrix the result is 0.
    double v = 0.0;
    if (m_matrix)
        m_matrix->GetData(&v, Row, Col);
    return v;
}

// --- painting -------------------------------------------------------------------------------

void TQorGrid::DrawCell(QPainter& Canvas, int c, int r, const QRect& Rect, unsigned State)
{
    TDrawGrid::DrawCell(Canvas, c, r, Rect, State);
    // With default drawing off, the base class's part is all that is painted here.
    if (!DefaultDrawing())
        return;
    Ctl::TAlignment alignment = m_alignment;
    QString text;
    double value = 0.0;
    bool number = false; // the cell shows the number value in numberFormat
    QString numberFormat;
    const int fc = FixedCols(), fr = FixedRows();
    // Fills in text or number for a header cell, where index counts breakpoints from 0 without the
    // fixed cells. A data axis without a vector shows 0, and an index past the fixed texts gives
    // an empty text.
    const auto header = [&](TGridReference* axis, int index, int activeIndex) {
        alignment = axis->Alignment();
        switch (axis->Type()) {
        case rtData:
            if (TQorVector* v = axis->Data())
                v->GetData(&value, unsigned(index));
            number = true;
            numberFormat = axis->DataFormat();
            // The highlight is painted before the text, which would otherwise disappear under it.
            if (m_point && m_point->ShowActiveRef() && index == activeIndex)
                Canvas.fillRect(Rect, m_point->ActiveRefColor());
            break;
        case rtStrings:
            text = axis->Descriptions().value(index);
            break;
        case rtNone:
            break;
        }
    };
    // The corner between both headers shows the unit of the matrix.
    if (c < fc && r < fr) {
        if (m_matrix)
            text = m_matrix->MeasureUnit();
    } else if (c < fc) {
        header(m_rowRefs, r - fr, m_activeRow);
    } else if (r < fr) {
        header(m_colRefs, c - fc, m_activeCol);
    } else {
        // The selection shows only while the grid has the focus.
        if (!hasFocus() && (State & gdSelected)) {
            Canvas.fillRect(Rect, Color());
            Canvas.setPen(palette().color(QPalette::Text));
        }
        if (m_matrix)
            m_matrix->GetData(&value, r - fr, c - fc);
        number = true;
        numberFormat = m_dataFormat;
    }
    // An empty text ends here, but a number goes on even when it is 0.
    if (!number && text.isEmpty())
        return;
    // The reference points into a cache and holds until the next lookup, so it must be used up
    // within this cell. The lookup also sets m_cellTextHeight for the font, which is why the
    // height is read after it.
    const QStaticText& laid = number ? NumberText(value, numberFormat, Canvas.font()) : CellText(text, Canvas.font());
    if (laid.text().isEmpty())
        return;
    const int tw = qRound(laid.size().width()), th = m_cellTextHeight;
    const int y = Rect.top() + (Rect.height() - th) / 2;
    // Centred unless the alignment says otherwise; left and right keep 2 pixels from the edge. A
    // text 24 wide, right-aligned in a cell 60 wide that starts at 100, begins at 100 + 60 - 24 -
    // 2 = 134.
    int x = Rect.left() + (Rect.width() - tw) / 2;
    const Qt::Alignment a = TextAlignment(alignment);
    if (a & Qt::AlignLeft)
        x = Rect.left() + 2;
    else if (a & Qt::AlignRight)
        x = Rect.left() + Rect.width() - tw - 2;
    // The marker's repaint touches the corners of most cells it crosses, away from their text.
    // (Two pixels either side keep a glyph's overhang.)
    const QRect textArea = QRect(x - 2, y, tw + 4, th).intersected(Rect);
    // An empty paint region sets no limit, so the text is then drawn.
    if (!PaintRegion().isEmpty() && !PaintRegion().intersects(textArea))
        return;
    Canvas.drawStaticText(x, y, laid);
}

const QStaticText& TQorGrid::CellText(const QString& Text, const QFont& Font)
{
    // This may empty the cache on a change of font, so it has to come before the search.
    UseTextFont(Font);
    // A full cache is dropped as a whole, and before the insertion, so that the returned reference
    // stays valid.
    if (m_cellTexts.size() >= kMostTexts)
        m_cellTexts.clear();
    auto it = m_cellTexts.find(Text);
    if (it == m_cellTexts.end())
        it = m_cellTexts.insert(Text, LaidOut(Text, Font));
    return *it;
}

const QStaticText& TQorGrid::NumberText(double Value, const QString& Format, const QFont& Font)
{
    UseTextFont(Font);
    if (m_numberTexts.size() >= kMostTexts)
        m_numberTexts.clear();
    // The key holds the exact bits of the value. This keeps 0 and -0 apart and lets a NaN find its
    // own entry, which a comparison of doubles would not.
    const TNumberKey key{Format, std::bit_cast<quint64>(Value)};
    auto it = m_numberTexts.find(key);
    if (it == m_numberTexts.end())
        it = m_numberTexts.insert(key, LaidOut(FormatDataNumber(Value, Format), Font));
    return *it;
}

void TQorGrid::paintEvent(QPaintEvent* e)
{
    // The numbers' texts follow the regional separators: another default locale, or a change
    // of the system's settings (a LocaleChange event), makes them again.
    const QLocale locale;
    if (locale != m_numberLocale) {
        m_numberTexts.clear();
        m_numberLocale = locale;
        m_cells = QPixmap();
    }
    m_markerDirty = QRect();
    const QRegion moved = std::exchange(m_markerMoves, QRegion());
    const QRegion headers = std::exchange(m_headersDirty, QRegion());
    if (!m_point || !m_point->Visible()) {
        m_cells = QPixmap();
        TDrawGrid::paintEvent(e);
        return;
    }
    PaintWithCellPicture(e->region(), moved, headers);
}

void TQorGrid::PaintWithCellPicture(const QRegion& Region, const QRegion& Moved, const QRegion& Headers)
{
    // The cells change where the paint's region does, unless it holds nothing but the marker's
    // moves and the headers they made active or inactive: beneath the marker they are as
    // they were.
    const qreal ratio = devicePixelRatioF();
    QRegion changed = Region;
    if (m_cells.isNull() || m_cells.size() != size() * ratio || m_cells.devicePixelRatio() != ratio) {
        m_cells = QPixmap(size() * ratio);
        m_cells.setDevicePixelRatio(ratio);
        changed = rect();
    } else if (Region.subtracted(Headers).subtracted(Moved).isEmpty()) {
        changed = Region.intersected(Headers);
    }
    if (!changed.isEmpty()) {
        QPainter cells(&m_cells);
        cells.setFont(font());
        cells.setPen(palette().color(foregroundRole()));
        cells.setBrush(palette().brush(backgroundRole()));
        // One rectangle at a time: a clip of several makes every fill and text of the paint
        // work through span lists.
        for (const QRect& r : changed) {
            cells.setClipRect(r);
            PaintCells(cells, r);
        }
    }
    QPainter p(this);
    for (const QRect& r : Region) {
        p.setClipRect(r);
        p.drawPixmap(QRectF(r), m_cells, QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio));
    }
    p.setClipRegion(Region);
    DrawMarker(p);
}

void TQorGrid::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LocaleChange)
        m_numberTexts.clear();
    TDrawGrid::changeEvent(e);
}

void TQorGrid::UseTextFont(const QFont& Font)
{
    // A negative height counts as no font taken yet. Texts laid out in another font have the wrong
    // size, so both caches go together.
    if (m_cellTextHeight >= 0 && Font == m_cellTextFont)
        return;
    m_cellTexts.clear();
    m_numberTexts.clear();
    m_cellTextFont = Font;
    m_cellTextHeight = QFontMetrics(Font).height();
}

void TQorGrid::DrawOver(QPainter& Canvas)
{
    // The marker goes above every cell of the paint, once.
    DrawMarker(Canvas);
}

void TQorGrid::DrawMarker(QPainter& Canvas)
{
    if (!m_point || !m_point->Visible())
        return;
    // With no axis of type rtData there are no breakpoints to place a marker by.
    if (m_colRefs->Type() != rtData && m_rowRefs->Type() != rtData)
        return;
    const QRect r = MarkerRect();
    Canvas.save();
    // The marker must not paint outside MarkerRect(), since that is the area invalidated when it
    // moves; anything beyond would stay behind as a trace.
    Canvas.setClipRect(r, Qt::IntersectClip);
    if (m_point->CustomDrawing()) {
        const QPixmap glyph = m_point->Glyph();
        if (!glyph.isNull())
            Canvas.drawPixmap(r.topLeft(), glyph);
    } else {
        const QColor outline = palette().color(QPalette::Text);
        const qreal ratio = devicePixelRatioF();
        const TMarkerLook look{r.size(), m_point->Color().rgba(), outline.rgba(), ratio};
        // The ellipse is drawn into a picture once and copied at later paints, until its size, a
        // colour or the screen's pixel ratio changes.
        if (!(look == m_markerLook)) {
            // The picture is made in device pixels: a marker of 20 at a ratio of 1.5 gets 30. With
            // the ratio set on it, drawing goes on in the units of the grid.
            m_markerPicture = QPixmap(r.size() * ratio);
            m_markerPicture.setDevicePixelRatio(ratio);
            m_markerPicture.fill(Qt::transparent);
            QPainter p(&m_markerPicture);
            p.setPen(outline);
            p.setBrush(m_point->Color());
            // Half a pixel inwards keeps the outline inside the picture.
            p.drawEllipse(QRectF(QPointF(0, 0), QSizeF(r.size())).adjusted(0.5, 0.5, -0.5, -0.5));
            m_markerLook = look;
        }
        Canvas.drawPixmap(r.topLeft(), m_markerPicture);
    }
    Canvas.restore();
}

// The one source of the marker's area, used for drawing, for invalidating and for telling whether
// it moved; these must agree. Dimension works as a radius: 10 at (50, 40) gives a square of 20
// from (40, 30). A glyph is centred by its own size instead.
QRect TQorGrid::MarkerRect() const
{
    if (m_point && m_point->CustomDrawing()) {
        const QSize s = m_point->Glyph().size();
        return QRect(m_markerX - s.width() / 2, m_markerY - s.height() / 2, s.width(), s.height());
    }
    const int d = m_point ? m_point->Dimension() : 0;
    return QRect(m_markerX - d, m_markerY - d, 2 * d, 2 * d);
}

// --- in-place editing ---------------------------------------------------------------------

QString TQorGrid::GetEditText(int c, int r)
{
    // A read-only matrix closes the editor as soon as it asks for its text.
    if (m_matrix && m_matrix->ReadOnly()) {
        SetEditorMode(false);
        return {};
    }
    double value = 0.0;
    if (!m_matrix || !m_matrix->GetData(&value, r - FixedRows(), c - FixedCols()))
        return {};
    return FormatDataNumber(value, m_dataFormat);
}

void TQorGrid::SetEditText(int c, int r, const QString& Text)
{
    // While the editor is open the text is still being typed, so nothing is stored until a call
    // comes with the editor closed.
    if (EditorMode() || !m_matrix)
        return;
    if (!m_matrix->ReadOnly()) {
        double v = 0.0;
        if (TryStrToFloat(Text, v))
            m_matrix->SetData(v, r - FixedRows(), c - FixedCols());
    }
    // A rejected text gives way to the stored value.
    InvalidateCell(c, r);
}

// --- keys, mouse and focus ------------------------------------------------------------------

void TQorGrid::KeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    const bool shift = Shift & Qt::ShiftModifier;
    // Enter opens the dialog where cells are not edited in place. The key then still goes on to
    // the base class.
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && !(Options() & goEditing)) {
        EditValoriMappa();
    } else if (Key == Qt::Key_Up && m_arrowMoveFocus && Row() == FixedRows() && !shift) {
        FocusPrevControl();
        Key = 0;
        return;
    } else if (Key == Qt::Key_Down && m_arrowMoveFocus && Row() == RowCount() - 1 && !shift) {
        FocusNextControl();
        Key = 0;
        return;
    }
    TDrawGrid::KeyDown(Key, Shift);
}

void TQorGrid::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int x, int y, bool Double)
{
    // The base class handles the click first, so its work on the selection is done before a dialog
    // reads Selection().
    TDrawGrid::MouseDown(Button, Shift, x, y, Double);
    if (!Double || Button != Qt::LeftButton)
        return;
    int c = 0, r = 0;
    if (!MouseToCell(x, y, c, r))
        return;
    const bool headerRow = r < FixedRows(), headerCol = c < FixedCols();
    if (headerRow && headerCol)
        return;
    // The header row belongs to the column axis and the header column to the row axis; the corner
    // belongs to neither.
    if (headerRow)
        EditRiferimentiMappa(true);
    else if (headerCol)
        EditRiferimentiMappa(false);
    else if (!(Options() & goEditing))
        EditValoriMappa();
}

void TQorGrid::Relink(QWidget*& Slot, QWidget* Control)
{
    if (Slot == Control)
        return;
    QWidget* old = Slot;
    Slot = Control;
    // The slot already holds the new control here, so this asks whether the old one is still a
    // neighbour on the other side. If one widget is both next and previous, clearing one slot
    // keeps its removal notice.
    if (old && old != m_next && old != m_prev)
        RemoveFreeNotification(old);
    if (Control)
        FreeNotification(Control);
}

void TQorGrid::SetNextControl(QWidget* Control) { Relink(m_next, Control); }
void TQorGrid::SetPrevControl(QWidget* Control) { Relink(m_prev, Control); }

void TQorGrid::FocusNextControl() { FocusField(this, m_next, true); }
void TQorGrid::FocusPrevControl() { FocusField(this, m_prev, false); }

// --- messages and notifications -------------------------------------------------------------

bool TQorGrid::event(QEvent* e)
{
    if (TMessage* m = TMessage::From(e)) {
        switch (m->Msg) {
        case WM_DATACHANGED:
            WMDataChanged(*m);
            return true;
        case WM_CHANGEDATADIM:
            WMChangeDataDim(*m);
            return true;
        case WM_STARTRESIZING:
            WMStartResizing(*m);
            return true;
        case WM_ENDRESIZING:
            WMEndResizing(*m);
            return true;
        // Other messages of this kind are used up as well and do not reach the base class.
        default:
            return true;
        }
    }
    return TDrawGrid::event(e);
}

void TQorGrid::WMDataChanged(TMessage& m)
{
    // WParam tells who sent the message. One from another sender, such as a live value of the
    // marker, does not repaint the whole map.
    if (m_matrix && m.WParam == m_matrix->AsWParam())
        update();
    UpdateWorkingPoint();
}

void TQorGrid::WMChangeDataDim(TMessage& m)
{
    // WParam carries the matrix's columns and LParam its rows, each raised to at least 1. With 8
    // and 6 and both headers visible the grid gets 9 columns and 7 rows.
    const int cols = std::max(1, int(m.WParam));
    const int rows = std::max(1, int(m.LParam));
    const int fixedCols = m_rowRefs->Visible() ? 1 : 0;
    const int fixedRows = m_colRefs->Visible() ? 1 : 0;
    SetColCount(cols + fixedCols);
    SetRowCount(rows + fixedRows);
    SetFixedCols(fixedCols);
    SetFixedRows(fixedRows);
    // The breakpoints follow the new dimensions; a vector that already has the right length is
    // left alone.
    if (TQorVector* v = m_colRefs->Data(); v && v->ArrayDimension() != cols)
        v->SetArrayDimension(cols);
    if (TQorVector* v = m_rowRefs->Data(); v && v->ArrayDimension() != rows)
        v->SetArrayDimension(rows);
    update();
}

void TQorGrid::WMStartResizing(TMessage&)
{
    m_resizing = true;
    // The shares are taken once, at the start of the drag. Taking them again at each step would
    // let rounding errors add up.
    StoreColProportions();
    StoreRowProportions();
}

void TQorGrid::WMEndResizing(TMessage&)
{
    // From here on Resize() scales the present sizes again, so the shares of the drag must not
    // outlive it.
    m_resizing = false;
    DeleteColProportions();
    DeleteRowProportions();
}

void TQorGrid::Notification(QObject* c, TOperation op)
{
    if (op != TOperation::opRemove)
        return;
    // The row and column counts stay, and the cells show 0 until another matrix is set.
    if (c == m_matrix) {
        m_matrix = nullptr;
        update();
    }
    if (c == m_colRefs)
        m_colRefs = nullptr;
    if (c == m_rowRefs)
        m_rowRefs = nullptr;
    if (c == m_resizer)
        m_resizer = nullptr;
    // Tested apart from the next test, since one widget may be both neighbours.
    if (c == m_prev)
        m_prev = nullptr;
    if (c == m_next)
        m_next = nullptr;
    if (c == m_point)
        m_point = nullptr;
}

// --- dialogs --------------------------------------------------------------------------------

void TQorGrid::SetMsgStrings(const QStringList& Lines)
{
    m_msgStrings = Lines;
    InitModifyDialog();
}

void TQorGrid::InitModifyDialog()
{
    TFormModMappa* d = m_modifyDialog;
    // The dialog is made at first use; until then the texts just wait in m_msgStrings.
    if (!d)
        return;
    QString name, value;
    // Unknown names are passed over, and a control without a line keeps its designed text. If a
    // name occurs twice the later line wins, whereas MsgValue() takes the first.
    for (const QString& line : m_msgStrings) {
        if (!SplitMsgLine(line, name, value))
            continue;
        QAbstractButton* button = nullptr;
        if (name == QLatin1String("Caption"))
            d->setWindowTitle(value);
        else if (name == QLatin1String("ButtonOk"))
            button = d->ButtonOK();
        else if (name == QLatin1String("ButtonCancel"))
            button = d->ButtonAnnulla();
        else if (name == QLatin1String("GroupMode")) {
            d->GroupModalita()->setTitle(value);
            // The accessible name must not contain the mnemonic mark that the title carries.
            d->GroupModalita()->setAccessibleName(PlainText(value));
        } else if (name == QLatin1String("Mode1"))
            button = d->ModeItem(0);
        else if (name == QLatin1String("Mode2"))
            button = d->ModeItem(1);
        else if (name == QLatin1String("Mode3"))
            button = d->ModeItem(2);
        if (button) {
            button->setText(value);
        }
    }
}

void TQorGrid::EditValoriMappa()
{
    if (!m_matrix || m_matrix->ReadOnly())
        return;
    if (!m_modifyDialog) {
        m_modifyDialog = new TFormModMappa(this);
        InitModifyDialog();
    }
    TFormModMappa* d = m_modifyDialog;
    const TGridRect s = Selection();
    double amount = 0.0;
    int mode = mmRelative;
    // A single cell starts with its own value in absolute mode. A block starts with 0 in relative
    // mode, so accepting it at once adds nothing. Either way the mode remembered from the last
    // closing is replaced.
    if (s.Left == s.Right && s.Top == s.Bottom) {
        CellValue(s.Left, s.Top, amount);
        mode = mmAbsolute;
    }
    d->EditValore()->SetDouble(amount);
    d->SetItemIndex(mode);
    d->EditValore()->setFocus(Qt::OtherFocusReason);
    d->EditValore()->selectAll();
    // LastMode() is up to date here because done() has stored the mode before exec() returned.
    if (d->exec() == QDialog::Accepted)
        ModificaValoriMappa(d->EditValore()->GetDouble(), d->LastMode());
}

void TQorGrid::ModificaValoriMappa(double Amount, int Mode)
{
    if (!m_matrix)
        return;
    setCursor(Qt::WaitCursor);
    repaint();
    const TGridRect s = Selection();
    // The selection includes its right and bottom cells, hence the <= in both loops.
    for (int r = s.Top; r <= s.Bottom; ++r)
        for (int c = s.Left; c <= s.Right; ++c) {
            const int row = r - FixedRows(), col = c - FixedCols();
            double value = 0.0;
            switch (Mode) {
            case mmAbsolute:
                m_matrix->SetData(Amount, row, col);
                break;
            case mmRelative:
                // A cell that cannot be read is skipped, as there is no value to add to.
                if (m_matrix->GetData(&value, row, col))
                    m_matrix->SetData(value + Amount, row, col);
                break;
            case mmPercentage:
                // The amount is a change in percent: 200 with 10 becomes 220, and with -100 it
                // becomes 0.
                if (m_matrix->GetData(&value, row, col))
                    m_matrix->SetData(value * (0.01 * Amount + 1), row, col);
                break;
            default:
                break;
            }
            // The change runs visibly over the block.
            repaint(CellRect(c, r));
        }
    unsetCursor();
    repaint();
}

void TQorGrid::EditRiferimentiMappa(bool Columns)
{
    TGridReference* axis = Columns ? m_colRefs : m_rowRefs;
    // Just an axis that shows a writable vector has breakpoints to edit; fixed texts do not open
    // the dialog.
    if (!axis || axis->Type() != rtData || !axis->Data() || axis->Data()->ReadOnly())
        return;
    TQorVector* vector = axis->Data();
    const QStringList texts = axis->MsgStrings();
    // Made anew for each call, since the number of fields depends on the vector's length. A text
    // missing from the list comes out empty here.
    TFormRiferimenti d(this);
    d.SetSortOrder(axis->SortType());
    d.SetSortErrorText(MsgValue(texts, QStringLiteral("SortError")));
    d.setWindowTitle(MsgValue(texts, QStringLiteral("Caption")));
    d.LabelTitolo()->setText(MsgValue(texts, QStringLiteral("RefTitle")));
    d.ButtonOk()->setText(MsgValue(texts, QStringLiteral("ButtonOk")));
    d.ButtonAnnulla()->setText(MsgValue(texts, QStringLiteral("ButtonCancel")));
    const QString label = MsgValue(texts, QStringLiteral("RefLabel"));
    const int n = vector->ArrayDimension();
    for (int i = 0; i < n; ++i) {
        TNumericEdit* edit = d.AddField(i, label);
        // Limits and precision come before the value, so the field already has them when
        // SetDouble() is called.
        edit->SetMaxValue(vector->ValueMax());
        edit->SetMinValue(vector->ValueMin());
        edit->SetPrecision(vector->Precision());
        double value = 0.0;
        vector->GetData(&value, unsigned(i));
        edit->SetDouble(value);
    }
    if (TNumericEdit* first = d.Field(0))
        first->setFocus(Qt::OtherFocusReason);
    // Cancel writes nothing. With OK the order was checked before closing, but the values go in
    // one by one: turning 1, 2, 3 into 4, 5, 6 passes through 4, 2, 3, which a listener of the
    // vector may see.
    if (d.exec() == QDialog::Accepted)
        for (int i = 0; i < d.FieldCount(); ++i)
            vector->SetData(d.Field(i)->GetDouble(), unsigned(i));
    update();
}

// --- working point --------------------------------------------------------------------------

void TQorGrid::Loaded()
{
    if (!parentWidget())
        return;
    // Until a first value arrives, the marker stands at the top-left corner of the first data
    // cell.
    const QRect first = CellRect(FixedCols(), FixedRows());
    m_markerX = first.left();
    m_markerY = first.top();
}

// Axis 1 sets the horizontal value; any other number sets the vertical one.
void TQorGrid::SetCursorPosition(int Axis, double Value)
{
    (Axis == 1 ? m_h : m_v) = Value;
    CalcolaCoordinateWorkPoint();
}

void TQorGrid::UpdateWorkingPoint()
{
    // With neither marker nor highlight to show, the live values are not even read.
    if (!m_point || !m_point->Enabled() || !(m_point->Visible() || m_point->ShowActiveRef()))
        return;
    // An axis without a live value keeps its last one, for instance that given to
    // SetCursorPosition().
    if (TQorPacketData* h = m_point->HorizontalPosition())
        m_h = h->GetDouble();
    if (TQorPacketData* v = m_point->VerticalPosition())
        m_v = v->GetDouble();
    CalcolaCoordinateWorkPoint();
}

bool TQorGrid::AxisBreakpoints(const TGridReference* Axis, std::vector<double>& Values) const
{
    Values.clear();
    if (!Axis || Axis->Type() != rtData || !Axis->Data())
        return false;
    TQorVector* v = Axis->Data();
    const int n = v->ArrayDimension();
    Values.resize(std::size_t(n), 0.0);
    // All of them in one read: the point is placed twice a packet.
    v->GetData(Values.data());
    return n > 0;
}

void TQorGrid::CalcolaCoordinateWorkPoint()
{
    if (!m_colRefs || !m_rowRefs || (!m_colRefs->Data() && !m_rowRefs->Data()))
        return;
    if (m_h == m_lastH && m_v == m_lastV) {
        // An unchanged position is computed again only at every eleventh call.
        if (m_unchanged++ < 10)
            return;
    }
    m_lastH = m_h;
    m_lastV = m_v;
    m_unchanged = 0;
    const QRect oldRect = MarkerRect();
    const int oldCol = m_activeCol, oldRow = m_activeRow;

    TAxisPlacement onCols, onRows;
    const bool cols = AxisBreakpoints(m_colRefs, m_colBreakpoints);
    if (cols) {
        onCols = PlaceOnAxis(m_colBreakpoints, m_h);
        m_activeCol = onCols.Active;
    }
    const bool rows = AxisBreakpoints(m_rowRefs, m_rowBreakpoints);
    if (rows) {
        onRows = PlaceOnAxis(m_rowBreakpoints, m_v);
        m_activeRow = onRows.Active;
    }
    const QRect cell = CellRect(m_activeCol + FixedCols(), m_activeRow + FixedRows());
    const int left = cell.left(), top = cell.top();
    const int right = left + cell.width(), bottom = top + cell.height();
    m_markerX = cols ? AxisPixel(onCols, m_h, left, right) : left;
    m_markerY = rows ? AxisPixel(onRows, m_v, top, bottom) : top;
    // A value that moved less than a pixel leaves the picture as it is.
    if (MarkerRect() == oldRect && m_activeCol == oldCol && m_activeRow == oldRow)
        return;
    InvalidateMarker(oldRect, MarkerRect());
    if (m_point && m_point->ShowActiveRef()) {
        if (m_activeRow != oldRow && m_rowRefs->Visible()) {
            InvalidateHeader(0, m_activeRow + FixedRows());
            InvalidateHeader(0, oldRow + FixedRows());
        }
        if (m_activeCol != oldCol && m_colRefs->Visible()) {
            InvalidateHeader(m_activeCol + FixedCols(), 0);
            InvalidateHeader(oldCol + FixedCols(), 0);
        }
    }
}

void TQorGrid::InvalidateMarker(const QRect& Old, const QRect& New)
{
    // The places the marker left and took since the last paint, as one rectangle while it
    // covers little more than they do: a paint of one rectangle clips every fill and text to
    // a rectangle, where a region of several makes each of them work through span lists
    // (most of a live update's paint). The rectangles only grow until that paint, so the
    // pending region stays one rectangle.
    const auto area = [](const QRect& r) { return qint64(r.width()) * r.height(); };
    const QRect both = m_markerDirty.united(Old).united(New);
    if (area(both) <= 2 * (area(m_markerDirty) + area(Old) + area(New))) {
        m_markerDirty = both;
        m_markerMoves += both;
        InvalidateRect(both);
        return;
    }
    m_markerMoves += Old;
    m_markerMoves += New;
    InvalidateRect(Old);
    InvalidateRect(New);
}

void TQorGrid::InvalidateHeader(int c, int r)
{
    const QRect cell = CellRect(c, r);
    m_headersDirty += cell;
    InvalidateRect(cell);
}

// Interpolates along the active row and along the active column, starting from the active cell,
// and returns the mean of the two. The active indices are those left by the last
// CalcolaCoordinateWorkPoint().
double TQorGrid::GetInterpolatedValue()
{
    if (!m_colRefs || !m_rowRefs || (!m_colRefs->Data() && !m_rowRefs->Data()))
        return 0.0;
    const int c = m_activeCol, r = m_activeRow;
    int count = 0;
    double hPart = 0.0, vPart = 0.0;
    std::vector<double> v;
    if (AxisBreakpoints(m_colRefs, v)) {
        ++count;
        const int n = int(v.size());
        const double ref = c >= 0 && c < n ? v[std::size_t(c)] : 0.0;
        const double a = Element(r, c);
        if (c < 0 || c >= n || (c <= 0 && m_h <= ref) || (c >= n - 1 && m_h >= ref)) {
            hPart = a; // no extrapolation beyond the end breakpoints
        } else {
            // The neighbour on the side of the value. The test above has dealt with values outside
            // the ends, so k lies within 0 to n - 1.
            const int k = m_h > ref ? c + 1 : c - 1;
            hPart = InterpolateAlong(m_h, ref, a, v[std::size_t(k)], Element(r, k));
        }
    }
    if (AxisBreakpoints(m_rowRefs, v)) {
        ++count;
        const int m = int(v.size());
        const double ref = r >= 0 && r < m ? v[std::size_t(r)] : 0.0;
        const double a = Element(r, c);
        if (r < 0 || r >= m || (r <= 0 && m_v <= ref) || (r >= m - 1 && m_v >= ref)) {
            vPart = a;
        } else {
            const int k = m_v > ref ? r + 1 : r - 1;
            vPart = InterpolateAlong(m_v, ref, a, v[std::size_t(k)], Element(k, c));
        }
    }
    // Parts of 15 along the row and 11 along the column give 13. With breakpoints on one axis its
    // part stands alone, and with none the result is 0.
    return count ? (hPart + vPart) / count : 0.0;
}
