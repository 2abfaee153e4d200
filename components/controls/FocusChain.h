#pragma once
// Focus moves of the keyboard scheme: whether a control can take the focus, and the window's
// own tab order for fields without a chain target.

#include <qnamespace.h>

class QWidget;

// Focus losses that count as leaving a field: not the window losing activation or a pop-up
// opening over it (the field is entered again only after it was really left).
bool IsFieldFocusMove(Qt::FocusReason r);

// Whether a field is entered: the focus came in and has not really left since, so that its
// enter and exit handling run once for each real visit.
class TFieldEntry
{
public:
    // The focus came in; true when this enters the field.
    bool Enter()
    {
        const bool entering = !m_entered;
        m_entered = true;
        return entering;
    }
    // The focus went out for Reason; true when this leaves the field.
    bool Leave(Qt::FocusReason Reason) { return LeaveIf(IsFieldFocusMove(Reason)); }
    // The focus went out; true when this leaves the field (Counts: the loss counts as leaving).
    bool LeaveIf(bool Counts)
    {
        if (!m_entered || !Counts)
            return false;
        m_entered = false;
        return true;
    }
    bool Entered() const { return m_entered; }

private:
    bool m_entered = false;
};

// Visible (with every parent), enabled and able to take the focus at all.
bool ControlCanFocus(const QWidget* w);

// Gives the focus to the control after (Next) or before From in its window's tab order that
// can take it by the keyboard. Returns whether the focus moved.
bool FocusTabOrder(QWidget* From, bool Next);

// A field that keeps its own chain of neighbours (numeric edits and key combos): a chain
// walk passes through such a field when it cannot take the focus itself.
class TChainLink
{
public:
    virtual ~TChainLink() = default;
    virtual QWidget* ChainNext() const = 0;
    virtual QWidget* ChainPrev() const = 0;
};

// The first control from First on along the chain that can take the focus: a control that
// cannot is passed through when it is a chain link, and ends the walk otherwise; a control
// met twice ends it too. Null when the walk finds none.
QWidget* ChainTarget(QWidget* First, bool Next);

// The focus move of the bound fields: to Target when it can take the focus, otherwise to
// the next (or previous) control in the window's tab order, counted from the window's
// focused control (Self when there is none).
void FocusField(QWidget* Self, QWidget* Target, bool Next);
