#pragma once
// An owner-drawn grid painted on one widget: columns and rows of set widths and heights, fixed
// (header) columns and rows at the top left, grid lines after every cell, a current cell with
// a rectangular selection, and a one-line in-place editor. Every cell is painted through
// DrawCell, and subclasses hook the size, key, mouse and edit steps through virtual
// operations. The grid does not scroll: its users fit the columns and rows to its size.

#include <QColor>
#include <QFlags>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <vector>

class QLineEdit;
class QPainter;

class TDrawGrid : public QWidget
{
    Q_OBJECT
public:
    enum TGridOption : unsigned {
        goFixedVertLine = 0x1,
        goFixedHorzLine = 0x2,
        goVertLine = 0x4,
        goHorzLine = 0x8,
        goRangeSelect = 0x10,
        goDrawFocusSelected = 0x20,
        goRowSizing = 0x40,
        goColSizing = 0x80,
        goEditing = 0x200,
    };
    Q_DECLARE_FLAGS(TGridOptions, TGridOption)
    Q_FLAG(TGridOptions)

    enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
    Q_ENUM(TScrollStyle)

    // State of a cell being drawn.
    enum TGridDrawState : unsigned { gdSelected = 0x1, gdFocused = 0x2, gdFixed = 0x4 };

    // A block of cells, both corners included.
    struct TGridRect
    {
        int Left = 0, Top = 0, Right = 0, Bottom = 0;
        bool operator==(const TGridRect&) const = default;
    };

private:
    Q_PROPERTY(int DefaultColWidth READ DefaultColWidth WRITE SetDefaultColWidth)
    Q_PROPERTY(int DefaultRowHeight READ DefaultRowHeight WRITE SetDefaultRowHeight)
    Q_PROPERTY(bool DefaultDrawing READ DefaultDrawing WRITE SetDefaultDrawing)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(QColor FixedColor READ FixedColor WRITE SetFixedColor)
    Q_PROPERTY(int GridLineWidth READ GridLineWidth WRITE SetGridLineWidth)
    Q_PROPERTY(TGridOptions Options READ Options WRITE SetOptions)
    Q_PROPERTY(TScrollStyle ScrollBars READ ScrollBars WRITE SetScrollBars)

public:
    explicit TDrawGrid(QWidget* Parent = nullptr);
    ~TDrawGrid() override;

    // Counts. New columns and rows take the default size; the current cell and the selection
    // stay inside the grid. A change runs SizeChanged.
    int ColCount() const { return int(m_colWidths.size()); }
    void SetColCount(int Value);
    int RowCount() const { return int(m_rowHeights.size()); }
    void SetRowCount(int Value);
    int FixedCols() const { return m_fixedCols; }
    void SetFixedCols(int Value);
    int FixedRows() const { return m_fixedRows; }
    void SetFixedRows(int Value);

    // Sizes; a change runs ColWidthsChanged or RowHeightsChanged.
    int ColWidth(int c) const;
    void SetColWidth(int c, int Width);
    int RowHeight(int r) const;
    void SetRowHeight(int r, int Height);
    int DefaultColWidth() const { return m_defaultColWidth; }
    void SetDefaultColWidth(int Value);
    int DefaultRowHeight() const { return m_defaultRowHeight; }
    void SetDefaultRowHeight(int Value);
    int GridLineWidth() const { return m_gridLineWidth; }
    void SetGridLineWidth(int Value);

    int ClientWidth() const { return width(); }
    int ClientHeight() const { return height(); }
    void SetClientWidth(int Value) { resize(Value, height()); }
    void SetClientHeight(int Value) { resize(width(), Value); }

    // The cell's rectangle in client pixels (the line after it excluded); empty outside.
    QRect CellRect(int c, int r) const;
    // The cell under a client point; false (and -1, -1) outside every cell.
    bool MouseToCell(int x, int y, int& c, int& r) const;
    // Schedules a repaint of one cell, or of a client rectangle, without erasing.
    void InvalidateCell(int c, int r);
    void InvalidateRect(const QRect& Rect);

    // The current cell and the selection (always holding the current cell).
    int Col() const { return m_col; }
    int Row() const { return m_row; }
    // Makes (c, r) current; with Extend (and goRangeSelect) the selection grows from its anchor.
    void FocusCell(int c, int r, bool Extend = false);
    TGridRect Selection() const { return m_selection; }
    void SetSelection(const TGridRect& Rect);

    bool DefaultDrawing() const { return m_defaultDrawing; }
    void SetDefaultDrawing(bool Value);
    QColor Color() const { return m_color; }
    void SetColor(const QColor& Value);
    QColor FixedColor() const { return m_fixedColor; }
    void SetFixedColor(const QColor& Value);
    TGridOptions Options() const { return m_options; }
    void SetOptions(TGridOptions Value);
    // Kept for the descriptions that set it; the grid never scrolls.
    TScrollStyle ScrollBars() const { return m_scrollBars; }
    void SetScrollBars(TScrollStyle Value) { m_scrollBars = Value; }

    // The in-place editor: shown over the current cell with goEditing.
    bool EditorMode() const { return m_editorShown; }
    void SetEditorMode(bool Show);
    QLineEdit* InplaceEditor() const { return m_editor; }

    // Application hooks.
    std::function<void(QObject* Sender, int c, int r, const QRect& Rect, unsigned State, QPainter& Canvas)>
        OnDrawCell;
    std::function<void(QObject* Sender, int c, int r, bool& CanSelect)> OnSelectCell;

protected:
    // Draws one cell: the painter is set up with the cell's background already filled (with
    // DefaultDrawing) and the text colour of its state. The base runs OnDrawCell.
    virtual void DrawCell(QPainter& Canvas, int c, int r, const QRect& Rect, unsigned State);
    // Draws above every cell of a paint, with the paint's painter (clipped to its region).
    virtual void DrawOver(QPainter& Canvas) { (void)Canvas; }
    // The region the paint in progress draws (inside DrawCell and DrawOver): what lies
    // outside it is clipped away, and need not be drawn.
    const QRegion& PaintRegion() const { return m_paintRegion; }
    // Draws the cells, their lines and the background beyond them that lie in a region, with
    // a painter clipped to it (the paint's own, or one on a picture of the grid); PaintRegion
    // is that region meanwhile.
    void PaintCells(QPainter& Canvas, const QRegion& Region);
    // The column or row count changed.
    virtual void SizeChanged(int OldColCount, int OldRowCount);
    virtual void ColWidthsChanged() {}
    virtual void RowHeightsChanged() {}
    // The widget's size changed.
    virtual void Resize() {}
    // The in-place editor's text for a cell, asked when it opens, and the final text when it
    // closes (EditorMode is already false then).
    virtual QString GetEditText(int c, int r);
    virtual void SetEditText(int c, int r, const QString& Text);
    // Key handling; clearing Key (0) consumes it. The base moves the current cell and opens
    // and closes the editor.
    virtual void KeyDown(int& Key, Qt::KeyboardModifiers Shift);
    // Mouse press (Double: the second press of a double-click). The base makes the cell under
    // the pointer current, or starts a column or row border drag.
    virtual void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int x, int y, bool Double);

    // The grid's surroundings ask for the grid's paint of a region (tests, benchmarks).
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool focusNextPrevChild(bool Next) override;
    bool eventFilter(QObject* Watched, QEvent* e) override;

    // Left edge of column c and top edge of row r in client pixels.
    int ColLeft(int c) const;
    int RowTop(int r) const;
    bool HasVertLines(int c) const;
    bool HasHorzLines(int r) const;

private:
    void ShowEditor();
    void HideEditor(bool Commit);
    void InvalidateSelection(const TGridRect& Rect);
    bool IsSelected(int c, int r) const;
    void ClampCurrent();
    // The column (or row) border within 3 pixels of x (or y), or -1.
    int ColBorderAt(int x) const;
    int RowBorderAt(int y) const;

    std::vector<int> m_colWidths;
    std::vector<int> m_rowHeights;
    int m_fixedCols = 1;
    int m_fixedRows = 1;
    int m_defaultColWidth = 64;
    int m_defaultRowHeight = 24;
    int m_gridLineWidth = 1;
    bool m_defaultDrawing = true;
    QColor m_color;
    QColor m_fixedColor;
    TGridOptions m_options = TGridOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect);
    TScrollStyle m_scrollBars = ssBoth;
    int m_col = 1;
    int m_row = 1;
    int m_anchorCol = 1;
    int m_anchorRow = 1;
    TGridRect m_selection{1, 1, 1, 1};
    QLineEdit* m_editor = nullptr;
    bool m_editorShown = false;
    QRegion m_paintRegion;
    int m_editCol = -1;
    int m_editRow = -1;
    int m_sizingCol = -1; // column whose right border is being dragged
    int m_sizingRow = -1;
    int m_sizingStart = 0;
    int m_sizingOrigin = 0;
    bool m_selecting = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TDrawGrid::TGridOptions)
