/*
 * Adds a caption and mouse dragging to the number field. Moving the mouse without a drag picks a
 * zone from the pointer's distance to the edges, a left press fixes that zone and notes the
 * anchor, and further moves change the geometry until a release clears both. Mouse events are
 * passed on to the base class in each case, so the field's usual handling runs as well.
 */
#include "QorLabeledEdit.h"

#include "FocusChain.h"
#include "Resizer.h"

#include <QMouseEvent>

TQorLabeledEdit::TQorLabeledEdit(QWidget* Parent) : TNumberField(Parent)
{
    m_label = new TChildLabel(this);
    FreeNotification(m_label);
    PlaceLabel();
    m_anchor = pos();
    setMouseTracking(true); // hover zones while unlocked
}

TQorLabeledEdit::~TQorLabeledEdit()
{
    delete m_label;
    m_label = nullptr;
}

void TQorLabeledEdit::Notification(QObject* c, TOperation op)
{
    // Clearing the pointer keeps PlaceLabel and the destructor from using a label that was deleted
    // elsewhere.
    if (op == TOperation::opRemove && c == m_label)
        m_label = nullptr;
}

void TQorLabeledEdit::PlaceLabel()
{
    if (!m_label)
        return;
    // Left of the field the caption ends at the spacing; elsewhere it starts at the field's
    // left or right edge.
    m_label->SetLabelAlignment(m_labelPosition == lpLeft ? taRightJustify : taLeftJustify);
    m_label->SetLabelSpacing(m_labelSpacing);
    m_label->SetLabelPosition(m_labelPosition);
}

void TQorLabeledEdit::SetLabelPosition(TLabelPosition p)
{
    m_labelPosition = p;
    PlaceLabel();
}

void TQorLabeledEdit::SetLabelSpacing(int s)
{
    m_labelSpacing = s;
    PlaceLabel();
}

void TQorLabeledEdit::SetResizingDistance(int v)
{
    // A border as large as the shorter side is ignored and the old one stays: a field 25 high
    // takes 24 but not 25.
    if (v >= 0 && v < std::min(width(), height()))
        m_border = v;
}

void TQorLabeledEdit::SetLockControl(bool v)
{
    // Changing the lock in either direction ends a drag in progress.
    m_dragging = false;
    m_locked = v;
    SetZoneCursor(Qt::ArrowCursor);
}

void TQorLabeledEdit::SetZoneCursor(Qt::CursorShape shape)
{
    // The arrow stands for no special cursor, so the override is removed instead of an arrow being
    // set.
    if (shape == Qt::ArrowCursor)
        unsetCursor();
    else
        setCursor(shape);
}

void TQorLabeledEdit::FocusNextControl()
{
    FocusTabOrder(this, true);
}

void TQorLabeledEdit::FocusPrevControl()
{
    FocusTabOrder(this, false);
}

void TQorLabeledEdit::ArrowMovesOn(bool Next)
{
    if (Next)
        FocusNextControl();
    else
        FocusPrevControl();
}

void TQorLabeledEdit::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    const int x = p.x(), y = p.y(), B = m_border, CW = width(), CH = height();
    if (!m_dragging && !m_locked) {
        // With a border of 8 and a width of 100, x from 0 to 7 is the left edge and x from 93 up
        // the right. Corners are tested first because they also lie on two edges; with raCorner
        // set they give no zone.
        const bool corner = (x < B || x > CW - B) && (y < B || y > CH - B);
        if (m_mode.testFlag(raCorner) && corner) {
            m_zone = TResizer::zNone;
            SetZoneCursor(Qt::ArrowCursor);
        } else if (m_mode.testFlag(raHorizontal) && x < B) {
            m_zone = TResizer::zLeft;
            SetZoneCursor(Qt::SizeHorCursor);
        } else if (m_mode.testFlag(raHorizontal) && x > CW - B) {
            m_zone = TResizer::zRight;
            SetZoneCursor(Qt::SizeHorCursor);
        } else if (m_mode.testFlag(raVertical) && y < B) {
            m_zone = TResizer::zTop;
            SetZoneCursor(Qt::SizeVerCursor);
        } else if (m_mode.testFlag(raVertical) && y > CH - B) {
            m_zone = TResizer::zBottom;
            SetZoneCursor(Qt::SizeVerCursor);
        } else {
            m_zone = TResizer::zNone;
            SetZoneCursor(m_mode.testFlag(raMove) ? Qt::SizeAllCursor : Qt::ArrowCursor);
        }
    } else if (m_dragging) {
        const int ax = m_anchor.x(), ay = m_anchor.y();
        // Positions are relative to the field. Dragging the top or left edge moves the field's
        // origin along with the pointer, so the anchor stays valid.
        switch (m_zone) {
        case TResizer::zTop:
            setGeometry(this->x(), this->y() - (ay - y), width(), height() + (ay - y));
            break;
        case TResizer::zBottom:
            resize(width(), height() + (y - ay));
            // The origin stays put here, so the anchor must follow the pointer, or each move would
            // add the whole distance again: from 28 to 33 adds 5, then on to 35 adds 2.
            m_anchor.setY(y);
            break;
        case TResizer::zLeft:
            setGeometry(this->x() - (ax - x), this->y(), width() + (ax - x), height());
            break;
        case TResizer::zRight:
            resize(width() + (x - ax), height());
            m_anchor.setX(x);
            break;
        // A field at x 47 dragged 6 to the right would reach 53 and lands on 50.
        case TResizer::zMove: {
            // Steps of 10, never left of or above the parent's corner.
            const int top = std::max(0, (this->y() - (ay - y)) / 10 * 10);
            const int left = std::max(0, (this->x() - (ax - x)) / 10 * 10);
            move(left, top);
            break;
        }
        default:
            break;
        }
    }
    TNumberField::mouseMoveEvent(e);
}

void TQorLabeledEdit::mousePressEvent(QMouseEvent* e)
{
    // Every drag needs raMove in the mode, edge drags included.
    if (e->button() == Qt::LeftButton && !m_locked && m_mode.testFlag(raMove)) {
        m_anchor = e->position().toPoint();
        m_dragging = true;
        // Away from the edges, or in a corner without a zone, the press starts a move of the whole
        // field.
        if (m_zone == TResizer::zNone) {
            m_zone = TResizer::zMove;
            SetZoneCursor(Qt::SizeAllCursor);
        }
    }
    TNumberField::mousePressEvent(e);
}

void TQorLabeledEdit::mouseReleaseEvent(QMouseEvent* e)
{
    m_zone = TResizer::zNone;
    m_dragging = false;
    SetZoneCursor(Qt::ArrowCursor);
    TNumberField::mouseReleaseEvent(e);
}
