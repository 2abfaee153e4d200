/*
 * Keeps the marker's settings and enters the grid, not this object, in the notification lists of
 * the two live values. Setters of the look store the value and ask for a repaint. Both positions
 * go through Relink(), which allows for one item standing in both slots, and Notification() clears
 * the slots of an item that is going away.
 */
#include "GridWorkingPoint.h"

#include "QorGrid.h"
#include "QorPacketData.h"

#include <QBitmap>
#include <QImage>

TGridWorkingPoint::TGridWorkingPoint(TQorGrid* Grid) : TComponent(Grid), m_grid(Grid)
{
    SetName(QStringLiteral("Point"));
}

TGridWorkingPoint::~TGridWorkingPoint()
{
    if (!m_grid)
        return;
    if (m_horizontal)
        m_horizontal->RemoveNotificationList(m_grid);
    // One item in both slots is taken out of its list just once.
    if (m_vertical && m_vertical != m_horizontal)
        m_vertical->RemoveNotificationList(m_grid);
}

void TGridWorkingPoint::RepaintGrid()
{
    if (m_grid)
        m_grid->update();
}

void TGridWorkingPoint::SetColor(const QColor& Value)
{
    m_color = Value;
    RepaintGrid();
}

void TGridWorkingPoint::SetDimension(int Value)
{
    m_dimension = Value;
    RepaintGrid();
}

void TGridWorkingPoint::SetVisible(bool Value)
{
    m_visible = Value;
    RepaintGrid();
}

void TGridWorkingPoint::SetShowActiveRef(bool Value)
{
    m_showActiveRef = Value;
    RepaintGrid();
}

void TGridWorkingPoint::SetActiveRefColor(const QColor& Value)
{
    m_activeRefColor = Value;
    RepaintGrid();
}

void TGridWorkingPoint::SetCustomDrawing(bool Value)
{
    m_customDrawing = Value;
    RepaintGrid();
}

void TGridWorkingPoint::SetGlyph(const QPixmap& Picture)
{
    m_glyph = Picture;
    if (!m_glyph.isNull() && !m_glyph.hasAlphaChannel()) {
        const QImage image = m_glyph.toImage();
        // The key is read from the last row, row 15 of a picture 16 high. A null picture has no
        // such pixel, hence the test above.
        const QColor key = image.pixelColor(0, image.height() - 1);
        m_glyph.setMask(m_glyph.createMaskFromColor(key, Qt::MaskInColor));
    }
    RepaintGrid();
}

void TGridWorkingPoint::SetEnabled(bool Value)
{
    m_enabled = Value;
    RepaintGrid();
}

void TGridWorkingPoint::Relink(TQorPacketData*& Slot, TQorPacketData* Item)
{
    if (Slot == Item)
        return;
    // The other live value may be the same item: then the grid stays in its list.
    TQorPacketData* other = &Slot == &m_horizontal ? m_vertical : m_horizontal;
    // With A in both slots, setting the horizontal one to B must leave A registered, since the
    // vertical slot still needs its messages and its removal notice.
    if (Slot && Slot != other) {
        if (m_grid)
            Slot->RemoveNotificationList(m_grid);
        RemoveFreeNotification(Slot);
    }
    Slot = Item;
    if (Slot) {
        if (m_grid)
            Slot->AddNotificationList(m_grid);
        FreeNotification(Slot);
    }
}

void TGridWorkingPoint::SetHorizontalPosition(TQorPacketData* Item)
{
    // The marker does not move yet; the grid reads the new item's value at its next
    // UpdateWorkingPoint().
    Relink(m_horizontal, Item);
}

void TGridWorkingPoint::SetVerticalPosition(TQorPacketData* Item)
{
    Relink(m_vertical, Item);
}

void TGridWorkingPoint::Notification(QObject* c, TOperation op)
{
    if (op != TOperation::opRemove)
        return;
    // Two separate tests, because the same item may fill both slots.
    if (c == m_horizontal)
        m_horizontal = nullptr;
    if (c == m_vertical)
        m_vertical = nullptr;
}
