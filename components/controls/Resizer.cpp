/*
 * Filters the mouse events of one control and turns them into grid-sized changes of its geometry.
 * While unlocked, moves without a button choose a zone, a left press stores the anchor and
 * announces the start, moves during the drag go through DoResize or DoMove, and the release
 * announces the end. Pointer positions are relative to the control, so whether the anchor must be
 * advanced depends on whether the control's origin moves. Locking stops all of this and gives the
 * events back to the control.
 */
#include "Resizer.h"

#include "Messages.h"

#include <QMouseEvent>
#include <algorithm>

namespace {

// Integer division cut toward zero, then back to a multiple of the grid.
int GridCut(int v, int g)
{
    // With a grid of 10, 17 gives 10, -17 gives -10, and anything from -9 to 9 gives 0. The grid
    // must not be 0, which SetGridSpacing ensures.
    return g * (v / g);
}

} // namespace

TResizer::TResizer(QObject* Owner, QWidget* Control) : TComponent(Owner)
{
    if (Control) {
        if (Owner && Owner != Control)
            FreeNotification(Owner);
        Hook(Control);
    }
    SetName(QStringLiteral("Resizer"));
    // A new resizer starts locked, so the control behaves normally until SetLockControl(false).
    ResetState();
}

TResizer::~TResizer()
{
    Unhook();
}

// Needs a non-null control, and any earlier one must have been released with Unhook.
void TResizer::Hook(QWidget* control)
{
    m_control = control;
    FreeNotification(control);
    control->installEventFilter(this);
    m_anchor = control->pos();
}

void TResizer::Unhook()
{
    if (!m_control)
        return;
    // Tracking is restored first, since SetTracking does nothing once m_control is null.
    SetTracking(false);
    m_control->removeEventFilter(this);
    RemoveFreeNotification(m_control);
    m_control = nullptr;
}

void TResizer::ResetState()
{
    m_dragging = false;
    m_zone = zNone;
    m_locked = true;
    SetTracking(false);
}

void TResizer::SetResizingDistance(int v)
{
    if (v < 0)
        return;
    // The border must stay below both dimensions; a larger value is ignored and the old one kept.
    if (m_control && (v >= m_control->width() || v >= m_control->height()))
        return;
    m_border = v;
}

void TResizer::SetGridSpacing(int v)
{
    // Zero and negative spacings become 1, which means free movement by single pixels and keeps
    // GridCut from dividing by zero.
    m_grid = v > 0 ? v : 1;
}

void TResizer::SetLockControl(bool v)
{
    m_dragging = false;
    m_locked = v;
    // Hover zones need every mouse move, not only those with a button down.
    SetTracking(!v);
    SetControlCursor(Qt::ArrowCursor);
}

void TResizer::SetTracking(bool on)
{
    if (!m_control)
        return;
    // The control's own setting is saved only on the first switch. Without the flag, unlocking
    // twice would save the forced value and the original could not be restored.
    if (on && !m_trackingForced) {
        m_hadTracking = m_control->hasMouseTracking();
        m_control->setMouseTracking(true);
        m_trackingForced = true;
    } else if (!on && m_trackingForced) {
        m_control->setMouseTracking(m_hadTracking);
        m_trackingForced = false;
    }
}

void TResizer::SetControlCursor(Qt::CursorShape shape)
{
    if (!m_control)
        return;
    if (shape == Qt::ArrowCursor)
        m_control->unsetCursor(); // the control's own cursor
    else
        m_control->setCursor(shape);
}

int TResizer::HoverZone(int x, int y, int cw, int ch, int b, TResizingMode mode)
{
    // For a control of 100 x 40 with a border of 8, the point (95, 35) is both right (over 92) and
    // bottom (over 32). It gives zBottomRight if raCorner is set, but zRight if only raHorizontal
    // is.
    const bool left = x < b, right = x > cw - b, top = y < b, bottom = y > ch - b;
    const bool move = mode.testFlag(raMove);
    if (mode.testFlag(raCorner)) {
        // Zones on the left or top shift the control's origin, so they also need raMove; right and
        // bottom zones only change the size.
        if (left && top && move)
            return zTopLeft;
        if (right && bottom)
            return zBottomRight;
        if (left && bottom && move)
            return zBottomLeft;
        if (right && top && move)
            return zTopRight;
    }
    if (mode.testFlag(raHorizontal)) {
        if (left && move)
            return zLeft;
        if (right)
            return zRight;
    }
    if (mode.testFlag(raVertical)) {
        if (top && move)
            return zTop;
        if (bottom)
            return zBottom;
    }
    return move ? zMove : zNone;
}

Qt::CursorShape TResizer::ZoneCursor(int zone)
{
    switch (zone) {
    case zTop:
    case zBottom:
        return Qt::SizeVerCursor;
    case zLeft:
    case zRight:
        return Qt::SizeHorCursor;
    case zTopLeft:
    case zBottomRight:
        return Qt::SizeFDiagCursor;
    case zBottomLeft:
    case zTopRight:
        return Qt::SizeBDiagCursor;
    case zMove:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
}

bool TResizer::eventFilter(QObject* watched, QEvent* event)
{
    // Returning false lets the event continue to the control, while true ends it here. While
    // unlocked, the control therefore sees no mouse moves, and no left presses or releases.
    if (watched != m_control || m_locked)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove:
        MouseMove(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        MouseDown(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        MouseUp(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        return MouseDblClick(static_cast<QMouseEvent*>(event));
    default:
        return false;
    }
}

void TResizer::MouseDown(QMouseEvent* e)
{
    // The press itself holds the mouse for the control until the release (implicit grab).
    const QPoint p = e->position().toPoint();
    const int x = static_cast<qint16>(p.x()), y = static_cast<qint16>(p.y());
    // With an empty mode no drag begins, though the press is still kept from the control.
    if (!m_mode)
        return;
    m_anchor = QPoint(x, y);
    m_dragging = true;
    // The zone is the one found by the last hover move; a press does not look for it again.
    if (m_zone != zNone && m_control) {
        // y goes in the high 16 bits and x in the low: (5, 3) gives 3 * 65536 + 5 = 196613. The
        // cast to quint16 keeps the sign bits of a negative x out of y's half.
        const LPARAM point = (static_cast<LPARAM>(static_cast<quint16>(y)) << 16) |
                             static_cast<quint16>(x);
        Perform(m_control, WM_STARTRESIZING, static_cast<WPARAM>(m_zone), point);
    }
}

void TResizer::MouseMove(QMouseEvent* e)
{
    if (!m_control)
        return;
    const QPoint p = e->position().toPoint();
    const int x = p.x(), y = p.y();
    if (!m_dragging) {
        m_zone = HoverZone(x, y, m_control->width(), m_control->height(), m_border, m_mode);
        SetControlCursor(ZoneCursor(m_zone));
        return;
    }
    const int ax = m_anchor.x(), ay = m_anchor.y(), g = m_grid;
    switch (m_zone) {
    case zTop:
        // The control's origin follows the pointer in whole grid steps, so the anchor stays as it
        // is; the same holds for the left edge.
        DoResize(0, false, ay - y, true);
        break;
    case zBottom:
        DoResize(0, false, y - ay, false);
        // The origin does not move, so the anchor advances by the part already applied and the
        // rest is kept. With a grid of 10, going from 30 to 47 grows by 10 and puts the anchor at
        // 40; reaching 50 then grows by 10 more.
        m_anchor.ry() += GridCut(y - ay, g);
        break;
    case zLeft:
        DoResize(ax - x, true, 0, false);
        break;
    case zRight:
        DoResize(x - ax, false, 0, false);
        m_anchor.rx() += GridCut(x - ax, g);
        break;
    case zTopLeft:
        DoResize(ax - x, true, ay - y, true);
        break;
    case zBottomLeft:
        DoResize(ax - x, true, y - ay, false);
        m_anchor.ry() += GridCut(y - ay, g);
        break;
    case zBottomRight:
        DoResize(x - ax, false, y - ay, false);
        m_anchor.rx() += GridCut(x - ax, g);
        m_anchor.ry() += GridCut(y - ay, g);
        break;
    case zTopRight:
        DoResize(x - ax, false, ay - y, true);
        m_anchor.rx() += GridCut(x - ax, g);
        break;
    case zMove:
        // The target position itself is cut to the grid, so a control that starts off the grid
        // snaps onto it. Negative targets become 0.
        DoMove(std::max(0, GridCut(m_control->x() + x - ax, g)),
               std::max(0, GridCut(m_control->y() + y - ay, g)));
        break;
    default:
        break;
    }
}

void TResizer::MouseUp(QMouseEvent*)
{
    // The message goes out before the zone and the drag flag are cleared, so the control can still
    // ask which zone was in use.
    if (m_control)
        Perform(m_control, WM_ENDRESIZING, 0, 0);
    m_zone = zNone;
    m_dragging = false;
    SetControlCursor(Qt::ArrowCursor);
}

bool TResizer::MouseDblClick(QMouseEvent*)
{
    if (!m_fixDblClick)
        return false;
    // A double-click fixes the control where it is by locking the resizer; the release that
    // follows then goes to the control.
    SetLockControl(true);
    return true;
}

void TResizer::DoMove(int NewLeft, int NewTop)
{
    if (!m_control)
        return;
    // The handler gets references to both parameters, so its changes are what the moves below use.
    if (OnMove)
        OnMove(this, NewLeft, NewTop);
    m_control->move(m_control->x(), NewTop);
    m_control->move(NewLeft, NewTop);
}

void TResizer::DoResize(int dw, bool LeftEdge, int dh, bool TopEdge)
{
    if (!m_control)
        return;
    const int L = m_control->x(), T = m_control->y();
    const int W = m_control->width(), H = m_control->height();
    if (OnResize)
        OnResize(this, dw, dh);
    // Cut only after the handler has seen the raw distances. A drag shorter than one grid step
    // becomes 0 and changes nothing.
    dw = GridCut(dw, m_grid);
    dh = GridCut(dh, m_grid);
    constexpr int MinSize = 6;

    int nl = L, nw = W;
    if (LeftEdge) {
        // Growing to the left moves the left edge and widens by the same amount, so the right edge
        // stays: x 100, width 50 and a step of 10 give x 90, width 60.
        nl = L - dw;
        if (nl < 0)
            nl = 0;
        else
            nw = std::max(MinSize, W + dw);
    } else {
        nw = std::max(MinSize, W + dw);
    }
    int nt = T, nh = H;
    if (TopEdge) {
        nt = T - dh;
        if (nt < 0)
            nt = 0;
        else
            nh = std::max(MinSize, H + dh);
    } else {
        nh = std::max(MinSize, H + dh);
    }

    // Tested again because the handler may have deleted the control, in which case Notification
    // has cleared the pointer.
    if (!m_control)
        return;
    // Each changed dimension is applied separately with the other read live, so a size the control
    // has limited itself is not overwritten.
    if (nw != W)
        m_control->resize(nw, m_control->height());
    if (nh != H)
        m_control->resize(m_control->width(), nh);
    if (nt != T)
        m_control->move(m_control->x(), nt);
    if (nl != L)
        m_control->move(nl, m_control->y());
}

void TResizer::Loaded()
{
    TComponent::Loaded();
    m_dragging = false;
    m_zone = zNone;
    // Loading always ends locked, whatever the stored LockControl value was; the call also
    // restores mouse tracking and the cursor.
    SetLockControl(true);
}

void TResizer::Notification(QObject* c, TOperation op)
{
    TComponent::Notification(c, op);
    if (op == TOperation::opRemove && c == m_control) {
        // The control is going away: never touch it again.
        m_control = nullptr;
        // Cleared by hand, as there is no control left to restore. If it stayed set, a control
        // hooked later would not get tracking when unlocked.
        m_trackingForced = false;
        m_dragging = false;
        m_zone = zNone;
        m_locked = true;
    }
}
