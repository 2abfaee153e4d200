#pragma once
// The settings of the working-point marker on the map grid: how the marker looks, whether the
// active headers are highlighted, and the two live values that move it. The grid keeps the
// position and does the placing. A sub-component of its grid, named "Point".

#include "Component.h"

#include <QColor>
#include <QPixmap>

class TQorGrid;
class TQorPacketData;

class TGridWorkingPoint : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(int Dimension READ Dimension WRITE SetDimension)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool ShowActiveRef READ ShowActiveRef WRITE SetShowActiveRef)
    Q_PROPERTY(QColor ActiveRefColor READ ActiveRefColor WRITE SetActiveRefColor)
    Q_PROPERTY(bool CustomDrawing READ CustomDrawing WRITE SetCustomDrawing)
    Q_PROPERTY(QPixmap Glyph READ Glyph WRITE SetGlyph)
    Q_PROPERTY(TQorPacketData* HorizontalPosition READ HorizontalPosition WRITE SetHorizontalPosition)
    Q_PROPERTY(TQorPacketData* VerticalPosition READ VerticalPosition WRITE SetVerticalPosition)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_MOC_INCLUDE("QorPacketData.h")

public:
    explicit TGridWorkingPoint(TQorGrid* Grid);
    // Takes the grid out of both live values' notification lists.
    ~TGridWorkingPoint() override;

    QColor Color() const { return m_color; }
    void SetColor(const QColor& Value);
    int Dimension() const { return m_dimension; }
    void SetDimension(int Value);
    bool Visible() const { return m_visible; }
    void SetVisible(bool Value);
    bool ShowActiveRef() const { return m_showActiveRef; }
    void SetShowActiveRef(bool Value);
    QColor ActiveRefColor() const { return m_activeRefColor; }
    void SetActiveRefColor(const QColor& Value);
    bool CustomDrawing() const { return m_customDrawing; }
    void SetCustomDrawing(bool Value);
    QPixmap Glyph() const { return m_glyph; }
    // Copies the picture; its bottom-left pixel's colour becomes transparent when the picture
    // has no transparency of its own.
    void SetGlyph(const QPixmap& Picture);
    TQorPacketData* HorizontalPosition() const { return m_horizontal; }
    void SetHorizontalPosition(TQorPacketData* Item);
    TQorPacketData* VerticalPosition() const { return m_vertical; }
    void SetVerticalPosition(TQorPacketData* Item);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool Value);

    TQorGrid* Grid() const { return m_grid; }

protected:
    void Notification(QObject* c, TOperation op) override;

private:
    void Relink(TQorPacketData*& Slot, TQorPacketData* Item);
    void RepaintGrid();

    TQorGrid* m_grid;
    QColor m_color = QColor(255, 0, 0);
    int m_dimension = 10;
    bool m_visible = false;
    bool m_showActiveRef = false;
    QColor m_activeRefColor = QColor(255, 255, 0);
    bool m_customDrawing = false;
    QPixmap m_glyph;
    TQorPacketData* m_horizontal = nullptr; // not owned
    TQorPacketData* m_vertical = nullptr;   // not owned
    bool m_enabled = false;
};
