/*
 * Keeps a caption beside its owner by filtering the owner's events: moves and resizes place it
 * again, and shows, hides and reparenting are copied to it. AdjustBounds sizes the label and then
 * calls Place, which takes the point from Placement. The owner and the focus control are pointers
 * cleared by removal notices. A left press, released inside the label, ends in Click.
 */
#include "ChildLabel.h"

#include "FocusChain.h"

#include <QEvent>
#include <QMouseEvent>

TChildLabel::TChildLabel(QWidget* Owner) : QLabel(Owner ? Owner->parentWidget() : nullptr)
{
    m_owner = Owner;
    setObjectName(QStringLiteral("ChildLabel"));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (m_owner) {
        FreeNotification(m_owner);
        m_owner->installEventFilter(this);
        // The owner's object name serves as the caption until SetCaption gives another.
        setText(m_owner->objectName());
        if (m_owner->focusPolicy() != Qt::NoFocus)
            SetFocusControl(m_owner);
        // Without a parent the label would open as a window of its own.
        if (parentWidget())
            setVisible(!m_owner->isHidden());
    }
    AdjustBounds();
}

TChildLabel::~TChildLabel()
{
    if (m_owner)
        m_owner->removeEventFilter(this);
}

void TChildLabel::SetLabelPosition(TLabelPosition p)
{
    if (!m_owner)
        return;
    m_position = p;
    Place();
}

void TChildLabel::SetLabelSpacing(int s)
{
    m_spacing = s;
    Place();
}

void TChildLabel::SetLabelAlignment(TAlignment a)
{
    m_alignment = a;
    setAlignment(HorizontalAlignment(a) | Qt::AlignTop);
    Place();
}

void TChildLabel::SetCaption(const QString& c)
{
    setText(c);
    AdjustBounds();
}

void TChildLabel::SetAutoSize(bool v)
{
    if (m_autoSize == v)
        return;
    m_autoSize = v;
    AdjustBounds();
}

void TChildLabel::SetFocusControl(QWidget* c)
{
    if (m_focusControl == c)
        return;
    // The owner's notice must stay even when it stops being the focus control, since m_owner still
    // points at it.
    if (m_focusControl && m_focusControl != m_owner)
        RemoveFreeNotification(m_focusControl);
    m_focusControl = c;
    if (c)
        FreeNotification(c);
    setBuddy(c); // the accelerator character of the caption focuses it too
}

void TChildLabel::AdjustBounds()
{
    // Resized first, because Place works from the label's current size.
    if (m_autoSize)
        resize(sizeHint());
    Place();
}

void TChildLabel::Update()
{
    update();
    AdjustBounds();
}

QPoint TChildLabel::Placement(const QRect& o, const QSize& s, TLabelPosition Position, int S,
                              TAlignment A)
{
    const int L = o.x(), T = o.y(), W = o.width(), H = o.height();
    const int w = s.width(), h = s.height();
    int x = 0, y = 0;
    switch (Position) {
    case lpAbove:
    case lpBelow:
        x = L;
        y = Position == lpAbove ? T - h - S : T + H + S;
        // For an owner at x 100, 200 wide, and a label 50 wide, x is 100 left-justified, 175
        // centred and 250 right-justified.
        if (A == taRightJustify)
            x += W - w;
        else if (A == taCenter)
            x += (W - w) / 2;
        break;
    case lpLeft:
    case lpRight:
        // The spacing runs from the owner's edge to the label's left edge, middle or right edge,
        // by alignment. With the owner at x 100 and spacing 80, a left-justified label starts at
        // 20 whatever its width.
        x = Position == lpLeft ? L - S : L + W + S;
        y = T + (H - h) / 2;
        if (A == taRightJustify)
            x -= w;
        else if (A == taCenter)
            x -= w / 2;
        break;
    }
    return QPoint(x, y);
}

void TChildLabel::Place()
{
    if (!m_owner)
        return;
    move(Placement(m_owner->geometry(), size(), m_position, m_spacing, m_alignment));
}

void TChildLabel::FollowOwnerParent()
{
    QWidget* p = m_owner->parentWidget();
    if (p != parentWidget())
        setParent(p); // reparenting hides a widget
    if (p)
        setVisible(!m_owner->isHidden());
    Place();
}

bool TChildLabel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_owner) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            Update();
            break;
        // These two events tell of the owner's own show and hide; those of the window reach the
        // label through its parent.
        case QEvent::ShowToParent:
            if (parentWidget())
                setVisible(true);
            break;
        case QEvent::HideToParent:
            setVisible(false);
            break;
        case QEvent::ParentChange:
            FollowOwnerParent();
            break;
        default:
            break;
        }
    }
    // The label only watches, so the owner still gets its events.
    return false;
}

bool TChildLabel::event(QEvent* e)
{
    const bool r = QLabel::event(e);
    // A new font changes the size hint, so the label is sized again once the base has handled the
    // change.
    if (e->type() == QEvent::FontChange)
        AdjustBounds();
    return r;
}

void TChildLabel::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        m_pressed = true;
        e->accept();
        return;
    }
    QLabel::mousePressEvent(e);
}

void TChildLabel::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        e->accept();
        // A release outside the label cancels the click.
        if (rect().contains(e->position().toPoint()))
            Click();
        return;
    }
    QLabel::mouseReleaseEvent(e);
}

void TChildLabel::Click()
{
    if (OnClick)
        OnClick(this);
    // Tested after OnClick, so a focus control set by the handler is the one that gets the focus.
    if (m_focusControl && ControlCanFocus(m_focusControl))
        m_focusControl->setFocus(Qt::MouseFocusReason);
}

void TChildLabel::Notification(QObject* c, TOperation op)
{
    if (op != TOperation::opRemove)
        return;
    if (c == m_focusControl) {
        m_focusControl = nullptr;
        setBuddy(nullptr);
    }
    // Not an else: the owner can be the focus control too, and then both pointers must go.
    if (c == m_owner) {
        // An owner that did not free its label: the label goes with it.
        m_owner = nullptr;
        hide();
        deleteLater();
    }
}
