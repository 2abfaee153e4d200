#pragma once
// What every control bound to one parameter shares: the parameter it shows (not owned,
// forgotten when it goes), the run-time resizer it owns, and the data messages the parameter
// sends it, which show the parameter's value in the control's own way.

#include "Component.h"
#include "QorNumber.h"
#include "Resizer.h"

class QEvent;
class QWidget;
class TMessage;

class TBoundControl : public TFreeNotifications
{
public:
    TQorNumber* Value() const { return m_value; }
    // Leaves the old parameter's listeners and joins the new one's; what the control shows
    // changes only at the next data message or InitData.
    void SetNumber(TQorNumber* Number);
    TResizer* Resizer() const { return m_resizer; }

    // Forces a read of the parameter from the unit (its loaded mark cleared) and shows the
    // value read. True without a parameter, else the read's result; after a failed read the
    // value the parameter kept is shown.
    bool InitData();

protected:
    // Self: the control itself, the owner of its resizer and the context of its notices.
    // TakesComError: the control has a look for data the unit does not define, so it takes
    // WM_COMERROR; the others leave that message to their base.
    explicit TBoundControl(QWidget* Self, bool TakesComError = false)
        : m_self(Self), m_takesComError(TakesComError) {}

    // Shows a user value of the parameter.
    virtual void ShowData(double v) = 0;

    // The resizer, owned by the control and hooked on it.
    void SetupResizer();
    // Gives the control its own mouse handling back.
    void DestroyResizer();
    // Leaves the parameter's listeners (the control is going away).
    void LeaveParameter();

    // Hands a data message to its handler; false for any other event.
    bool DataMessage(QEvent* e);
    // Shows the value the parameter holds, without a forced read.
    virtual void WMDataChanged(TMessage& m);
    // The raw value the message points at becomes the parameter's; then as WMDataChanged.
    virtual void WMDataAvailable(TMessage& m);
    // Taken only with TakesComError.
    virtual void WMComError(TMessage& m) { (void)m; }

    // Whether one of the control's references points at c, so that the notice on c stays.
    virtual bool Refers(const QObject* c) const { return c == m_value || c == m_resizer; }
    // Drops the removal notice on c unless a reference of the control still points at it.
    void Unwatch(QObject* c);
    void Notification(QObject* c, TOperation op) override;
    QObject* NotificationContext() override;

    QWidget* Self() const { return m_self; }

private:
    QWidget* m_self;
    bool m_takesComError;
    TQorNumber* m_value = nullptr; // not owned
    TResizer* m_resizer = nullptr;
};
