#pragma once
// Run-time move and resize of one control by the mouse, on a grid. While unlocked the resizer
// takes the control's mouse events (an event filter in front of the control's own handling)
// and tells the control when a resize starts and ends. Locked, the control behaves as usual.

#include "Component.h"
#include "ControlTypes.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>

class QMouseEvent;

class TResizer : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(int ResizingBorder READ ResizingBorder WRITE SetResizingDistance)
    Q_PROPERTY(Ctl::TResizingMode ResizingMode READ ResizingMode WRITE SetResizingMode)
    Q_PROPERTY(int GridDimension READ GridDimension WRITE SetGridSpacing)
    Q_PROPERTY(bool FixDblClick READ FixDblClick WRITE SetFixDblClick)
    Q_PROPERTY(bool LockControl READ LockControl WRITE SetLockControl)

public:
    // Hover zones, in the codes WM_STARTRESIZING carries.
    enum TZone {
        zNone = 0, zTop = 1, zBottom = 2, zLeft = 3, zRight = 4,
        zTopLeft = 5, zBottomLeft = 6, zBottomRight = 7, zTopRight = 8, zMove = 9
    };

    TResizer(QObject* Owner, QWidget* Control);
    ~TResizer() override;

    QWidget* Control() const { return m_control; }

    int ResizingBorder() const { return m_border; }
    void SetResizingDistance(int v);
    TResizingMode ResizingMode() const { return m_mode; }
    void SetResizingMode(TResizingMode m) { m_mode = m; }
    int GridDimension() const { return m_grid; }
    void SetGridSpacing(int v);
    bool FixDblClick() const { return m_fixDblClick; }
    void SetFixDblClick(bool v) { m_fixDblClick = v; }
    bool LockControl() const { return m_locked; }
    void SetLockControl(bool v);

    bool Dragging() const { return m_dragging; }
    int Zone() const { return m_zone; }
    QPoint Anchor() const { return m_anchor; }

    // Called before a move with the target position, which the handler may change.
    std::function<void(QObject* Sender, int& Left, int& Top)> OnMove;
    // Called before a resize with the raw pointer deltas.
    std::function<void(QObject* Sender, int DeltaWidth, int DeltaHeight)> OnResize;

    // The zone under client point (x, y) of a cw x ch control, testing in the resizer's order.
    static int HoverZone(int x, int y, int cw, int ch, int border, TResizingMode mode);
    static Qt::CursorShape ZoneCursor(int zone);

protected:
    virtual void DoMove(int NewLeft, int NewTop);
    virtual void DoResize(int DeltaWidth, bool LeftEdge, int DeltaHeight, bool TopEdge);

    virtual void MouseDown(QMouseEvent* e);
    virtual void MouseMove(QMouseEvent* e);
    virtual void MouseUp(QMouseEvent* e);
    // Returns whether the double-click was taken (otherwise it goes on to the control).
    virtual bool MouseDblClick(QMouseEvent* e);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void Loaded() override;
    void Notification(QObject* c, TOperation op) override;

    // Put the resizer in front of the control's mouse handling, or take it away again.
    void Hook(QWidget* control);
    void Unhook();

private:
    void ResetState();
    void SetControlCursor(Qt::CursorShape shape);
    void SetTracking(bool on);

    QWidget* m_control = nullptr; // not owned; cleared by Notification
    int m_border = 8;
    TResizingMode m_mode = TResizingMode(raHorizontal) | raMove;
    int m_grid = 10;
    bool m_fixDblClick = true;
    bool m_locked = true;
    bool m_dragging = false;
    int m_zone = zNone;
    QPoint m_anchor;
    bool m_trackingForced = false;
    bool m_hadTracking = false;
};
