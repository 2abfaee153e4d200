#pragma once
// The map grid: a matrix parameter shown over two breakpoint axes, the header row from the
// column axis and the header column from the row axis, the corner with the map's measure
// unit. Columns and rows fill the control, the cells repaint when the map changes, a cell can
// be typed into (with goEditing), Enter and double-clicks open the value and breakpoint
// dialogs, and the engine's working point is marked on the map from two live values.

#include "Component.h"
#include "ControlTypes.h"
#include "DrawGrid.h"
#include "FormModMappa.h"
#include "GridReference.h"
#include "GridWorkingPoint.h"

#include <QPointer>
#include <QStringList>
#include <optional>
#include <vector>
#include <QFont>
#include <QHash>
#include <QLocale>
#include <QPixmap>
#include <QStaticText>

class TMessage;
class TQorMatrix;
class TResizer;

class TQorGrid : public TDrawGrid, public TFreeNotifications
{
    Q_OBJECT
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(QWidget* NextControl READ NextControl WRITE SetNextControl)
    Q_PROPERTY(QWidget* PrevControl READ PrevControl WRITE SetPrevControl)
    Q_PROPERTY(bool ArrowMoveFocus READ ArrowMoveFocus WRITE SetArrowMoveFocus)
    Q_PROPERTY(TResizer* Resizer READ Resizer)
    Q_PROPERTY(Ctl::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(TQorMatrix* Data READ Data WRITE SetMatrix)
    Q_PROPERTY(QString DataFormat READ DataFormat WRITE SetDataFormat)
    Q_PROPERTY(TGridReference* ColReferences READ ColReferences)
    Q_PROPERTY(TGridReference* RowReferences READ RowReferences)
    Q_PROPERTY(QStringList MsgStrings READ MsgStrings WRITE SetMsgStrings)
    Q_PROPERTY(TGridWorkingPoint* WorkingPoint READ WorkingPoint)
    // The counts travel in descriptions under these names.
    Q_PROPERTY(int ColNo READ ColCount WRITE SetColCount)
    Q_PROPERTY(int RowNo READ RowCount WRITE SetRowCount)
    Q_MOC_INCLUDE("QorMatrix.h")
    Q_MOC_INCLUDE("Resizer.h")

public:
    explicit TQorGrid(QWidget* Parent = nullptr);
    ~TQorGrid() override;

    static QStringList DefaultMsgStrings();

    // --- layout ---------------------------------------------------------------------------
    // Fixed counts from the axes' visibility; with a map, one column and row per element.
    void Refresh();
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool Value);
    virtual void AdjustColWidths(bool Fit);
    virtual void AdjustRowHeights(bool Fit);
    void StoreColProportions();
    void StoreRowProportions();
    void DeleteColProportions();
    void DeleteRowProportions();
    void ExpandColWidths();
    void ExpandRowHeights();
    bool HasColProportions() const { return m_colProportions.has_value(); }
    bool Resizing() const { return m_resizing; }

    // --- the map and its look ---------------------------------------------------------------
    TQorMatrix* Data() const { return m_matrix; }
    // Leaves the old map's listeners, joins the new one's and lays the grid out again.
    void SetMatrix(TQorMatrix* Matrix);
    QString DataFormat() const { return m_dataFormat; }
    void SetDataFormat(const QString& Format);
    Ctl::TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(Ctl::TAlignment Value);
    TGridReference* ColReferences() const { return m_colRefs; }
    TGridReference* RowReferences() const { return m_rowRefs; }
    TGridWorkingPoint* WorkingPoint() const { return m_point; }
    TResizer* Resizer() const { return m_resizer; }
    // The value formatted by Format, or the number text when Format is empty.
    static QString FormatDataNumber(double Value, const QString& Format);
    // The map element of a data cell; false (and 0) without a map, for a header cell or when
    // the read fails.
    bool CellValue(int c, int r, double& Value) const;

    // --- focus --------------------------------------------------------------------------------
    QWidget* NextControl() const { return m_next; }
    void SetNextControl(QWidget* Control);
    QWidget* PrevControl() const { return m_prev; }
    void SetPrevControl(QWidget* Control);
    bool ArrowMoveFocus() const { return m_arrowMoveFocus; }
    void SetArrowMoveFocus(bool Value) { m_arrowMoveFocus = Value; }
    void FocusNextControl();
    void FocusPrevControl();

    // --- dialogs ------------------------------------------------------------------------------
    QStringList MsgStrings() const { return m_msgStrings; }
    // Copies the lines and applies them to the value dialog.
    void SetMsgStrings(const QStringList& Lines);
    void InitModifyDialog();
    // The value dialog for the selection (nothing without a map or with a read-only map).
    void EditValoriMappa();
    // Applies an amount to every cell of the selection, row by row, cell by cell.
    void ModificaValoriMappa(double Amount, int Mode);
    // The breakpoint dialog of the column axis (Columns) or of the row axis.
    void EditRiferimentiMappa(bool Columns);
    // The value dialog, once created.
    TFormModMappa* ModifyDialog() const { return m_modifyDialog; }

    // --- working point ------------------------------------------------------------------------
    // Axis 1 places Value on the column axis, any other on the row axis; then the point is
    // placed again.
    void SetCursorPosition(int Axis, double Value);
    void CalcolaCoordinateWorkPoint();
    // The map value at the working point: the mean of the interpolations along the active
    // row (by the horizontal value) and along the active column (by the vertical value).
    double GetInterpolatedValue();
    int ActiveCol() const { return m_activeCol; }
    int ActiveRow() const { return m_activeRow; }
    QPoint MarkerPosition() const { return QPoint(m_markerX, m_markerY); }
    // The marker's rectangle in client pixels (the glyph's, or the circle's).
    QRect MarkerRect() const;
    // Marker at the top-left corner of the first data cell, as after loading in a window.
    void Loaded();

protected:
    bool event(QEvent* e) override;
    void Notification(QObject* c, TOperation op) override;
    QObject* NotificationContext() override { return this; }

    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    void DrawCell(QPainter& Canvas, int c, int r, const QRect& Rect, unsigned State) override;
    void DrawOver(QPainter& Canvas) override;
    void SizeChanged(int OldColCount, int OldRowCount) override;
    void ColWidthsChanged() override;
    void RowHeightsChanged() override;
    void Resize() override;
    QString GetEditText(int c, int r) override;
    void SetEditText(int c, int r, const QString& Text) override;
    void KeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int x, int y, bool Double) override;

    void WMDataChanged(TMessage& m);
    void WMChangeDataDim(TMessage& m);
    void WMStartResizing(TMessage& m);
    void WMEndResizing(TMessage& m);

private:
    // The fitting of one direction: column widths (Columns) or row heights.
    void Adjust(bool Columns, bool Fit);
    void Expand(bool Columns);
    void StoreProportions(bool Columns);
    // Column 0 takes what the others leave, at least 5 pixels (the control grows then).
    void FitFirst(bool Columns, int Lines, int Total);
    int Lines(bool Columns) const;
    int ClientSize(bool Columns) const { return Columns ? ClientWidth() : ClientHeight(); }
    int Count(bool Columns) const { return Columns ? ColCount() : RowCount(); }
    int Size(bool Columns, int i) const { return Columns ? ColWidth(i) : RowHeight(i); }
    void SetSize(bool Columns, int i, int v) { Columns ? SetColWidth(i, v) : SetRowHeight(i, v); }
    void SetClientSize(bool Columns, int v) { Columns ? SetClientWidth(v) : SetClientHeight(v); }
    // One direction's grid lines, cell count, sum of cell sizes and client size.
    struct TAxisSizes
    {
        int Lines;
        int Count;
        int Sum;
        int Client;
    };
    TAxisSizes Measure(bool Columns) const;
    // Sets a cell's size, at least the smallest a cell may be; returns the size set.
    int SetCellSize(bool Columns, int i, int Value);

    void UpdateWorkingPoint();
    // Asks for the repaint of the marker's old and new rectangles.
    void InvalidateMarker(const QRect& Old, const QRect& New);
    // Asks for the repaint of a header cell the point made active or inactive.
    void InvalidateHeader(int c, int r);
    // The paint while the point is shown: the cells drawn again where they changed into a
    // picture of the grid kept for the purpose, the region copied from it, the marker on top.
    void PaintWithCellPicture(const QRegion& Region, const QRegion& Moved, const QRegion& Headers);
    // The breakpoints of an axis with an rtData vector, or none.
    bool AxisBreakpoints(const TGridReference* Axis, std::vector<double>& Values) const;
    double Element(int Row, int Col) const;
    void DrawMarker(QPainter& Canvas);
    // A cell's text laid out once and kept: the same numbers are drawn at every repaint of
    // their cells (the marker crosses them ten times a second), and laying out text is most
    // of a cell's paint.
    const QStaticText& CellText(const QString& Text, const QFont& Font);
    // The font the kept texts are laid out in; another one drops them.
    void UseTextFont(const QFont& Font);
    // A number's text in a format, laid out once: formatting it is the other large part of a
    // cell's paint. Kept while the font and the regional separators stay as they are.
    const QStaticText& NumberText(double Value, const QString& Format, const QFont& Font);
    void Relink(QWidget*& Slot, QWidget* Control);

    bool m_autoSize = true;
    QWidget* m_next = nullptr; // not owned
    QWidget* m_prev = nullptr; // not owned
    bool m_arrowMoveFocus = true;
    TResizer* m_resizer = nullptr;
    Ctl::TAlignment m_alignment = Ctl::taCenter;
    TQorMatrix* m_matrix = nullptr; // not owned
    QString m_dataFormat;
    TGridReference* m_colRefs = nullptr;
    TGridReference* m_rowRefs = nullptr;
    QStringList m_msgStrings;
    TGridWorkingPoint* m_point = nullptr;
    TFormModMappa* m_modifyDialog = nullptr;

    std::optional<std::vector<double>> m_colProportions;
    std::optional<std::vector<double>> m_rowProportions;
    bool m_busy = false;
    bool m_resizing = false;

    // Working-point state.
    double m_h = 0.0, m_v = 0.0;
    double m_lastH = 0.0, m_lastV = 0.0;
    int m_unchanged = 0;
    int m_markerX = 0, m_markerY = 0;
    int m_activeCol = 0, m_activeRow = 0;
    // What the marker's moves and the header cells they changed asked to be repainted since
    // the last paint; the one rectangle over the moves while it stays small.
    QRegion m_markerMoves;
    QRect m_markerDirty;
    QRegion m_headersDirty;
    // The grid without the marker, while the point is shown: a live move copies the places
    // the marker left from it instead of drawing their cells again.
    QPixmap m_cells;

    // The breakpoints of the two axes, read again at every placing.
    std::vector<double> m_colBreakpoints, m_rowBreakpoints;

    QHash<QString, QStaticText> m_cellTexts;
    QFont m_cellTextFont;
    // The value by its bits: -0 and NaN keep texts of their own.
    struct TNumberKey
    {
        QString Format;
        quint64 Bits;
        bool operator==(const TNumberKey&) const = default;
    };
    friend size_t qHash(const TNumberKey& Key, size_t Seed) { return qHashMulti(Seed, Key.Format, Key.Bits); }
    QHash<TNumberKey, QStaticText> m_numberTexts;
    QLocale m_numberLocale;
    int m_cellTextHeight = -1; // none measured yet
    // The round marker drawn once for its size and colours.
    struct TMarkerLook
    {
        QSize Size;
        QRgb Fill = 0, Outline = 0;
        qreal Ratio = 0;
        bool operator==(const TMarkerLook&) const = default;
    };
    QPixmap m_markerPicture;
    TMarkerLook m_markerLook;
};
