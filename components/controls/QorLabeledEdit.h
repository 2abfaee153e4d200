#pragma once
// A number field with a caption label of its own and a simple built-in mouse move and
// resize (no grid for size changes, moves in steps of 10). Enter and the arrows move along
// the window's tab order.

#include "ChildLabel.h"
#include "Component.h"
#include "ControlTypes.h"
#include "NumberField.h"

class TQorLabeledEdit : public TNumberField, public TFreeNotifications
{
    Q_OBJECT
    Q_PROPERTY(TChildLabel* EditLabel READ EditLabel)
    Q_PROPERTY(Ctl::TLabelPosition LabelPosition READ LabelPosition WRITE SetLabelPosition)
    Q_PROPERTY(int LabelSpacing READ LabelSpacing WRITE SetLabelSpacing)
    Q_PROPERTY(int ResizingBorder READ ResizingBorder WRITE SetResizingDistance)
    Q_PROPERTY(Ctl::TResizingMode ResizingMode READ ResizingMode WRITE SetResizingMode)

public:
    explicit TQorLabeledEdit(QWidget* Parent = nullptr);
    ~TQorLabeledEdit() override;

    TChildLabel* EditLabel() const { return m_label; }
    TLabelPosition LabelPosition() const { return m_labelPosition; }
    // The caption stands LabelSpacing pixels off the field on the chosen side.
    void SetLabelPosition(TLabelPosition p);
    int LabelSpacing() const { return m_labelSpacing; }
    void SetLabelSpacing(int s);

    int ResizingBorder() const { return m_border; }
    void SetResizingDistance(int v);
    TResizingMode ResizingMode() const { return m_mode; }
    void SetResizingMode(TResizingMode m) { m_mode = m; }
    bool LockControl() const { return m_locked; }
    void SetLockControl(bool v);
    bool Dragging() const { return m_dragging; }
    int Zone() const { return m_zone; }

    void FocusNextControl();
    void FocusPrevControl();

protected:
    bool ThousandsTypesDecimal() const override { return false; }
    bool AnyPrecisionTakesDecimals() const override { return false; }
    void EnterMovesOn() override { FocusNextControl(); }
    void ArrowMovesOn(bool Next) override;

    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void Notification(QObject* c, TOperation op) override;
    QObject* NotificationContext() override { return this; }

private:
    void PlaceLabel();
    void SetZoneCursor(Qt::CursorShape shape);

    TChildLabel* m_label = nullptr;
    TLabelPosition m_labelPosition = lpAbove;
    int m_labelSpacing = 3;
    int m_border = 8;
    TResizingMode m_mode = TResizingMode(raHorizontal) | raMove;
    bool m_locked = false;
    bool m_dragging = false;
    int m_zone = 0; // the resizer's zone codes
    QPoint m_anchor;
};
