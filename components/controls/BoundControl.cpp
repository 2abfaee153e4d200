/*
 * Keeps a control in step with its parameter: SetNumber joins the parameter's listeners,
 * DataMessage hands the messages that come in to their handlers, and the data handlers end in
 * ShowData, which the control supplies. The parameter and the resizer are plain pointers under
 * removal notices, and Notification clears the one that goes.
 */
#include "BoundControl.h"

#include "Messages.h"

#include <QWidget>

QObject* TBoundControl::NotificationContext()
{
    return m_self;
}

void TBoundControl::SetNumber(TQorNumber* Number)
{
    if (Number == m_value)
        return;
    TQorNumber* old = m_value;
    if (old) {
        old->RemoveNotificationList(m_self);
        // Cleared before Unwatch, because Refers would otherwise still find the old parameter and
        // its notice would stay.
        m_value = nullptr;
        Unwatch(old);
    }
    m_value = Number;
    if (Number) {
        FreeNotification(Number);
        Number->AddNotificationList(m_self);
    }
}

bool TBoundControl::InitData()
{
    TQorNumber* n = m_value;
    if (!n)
        return true;
    n->SetDataLoaded(false);
    double v = 0.0;
    const bool ok = n->GetData(&v);
    ShowData(v);
    return ok;
}

void TBoundControl::SetupResizer()
{
    m_resizer = new TResizer(m_self, m_self);
    FreeNotification(m_resizer);
}

void TBoundControl::DestroyResizer()
{
    TResizer* r = m_resizer;
    // The member is already null while the resizer's destructor runs.
    m_resizer = nullptr;
    delete r;
}

void TBoundControl::LeaveParameter()
{
    // Only the listening ends here; m_value stays set.
    if (m_value)
        m_value->RemoveNotificationList(m_self);
}

bool TBoundControl::DataMessage(QEvent* e)
{
    TMessage* m = TMessage::From(e);
    if (!m)
        return false;
    switch (m->Msg) {
    case WM_DATAAVAILABLE:
        WMDataAvailable(*m);
        return true;
    case WM_DATACHANGED:
        WMDataChanged(*m);
        return true;
    case WM_COMERROR:
        if (!m_takesComError)
            return false;
        WMComError(*m);
        return true;
    default:
        return false;
    }
}

void TBoundControl::WMDataChanged(TMessage&)
{
    if (!m_value)
        return;
    double v = 0.0;
    m_value->GetData(&v); // after a failed read: the value the parameter still holds
    ShowData(v);
}

void TBoundControl::WMDataAvailable(TMessage& m)
{
    // WParam carries the address of the raw value; when it is 0 nothing is stored and the held
    // value is shown.
    if (m_value && m.WParam)
        m_value->InitData(reinterpret_cast<const int*>(m.WParam));
    WMDataChanged(m);
}

void TBoundControl::Unwatch(QObject* c)
{
    if (c && !Refers(c))
        RemoveFreeNotification(c);
}

void TBoundControl::Notification(QObject* c, TOperation op)
{
    if (op != TOperation::opRemove)
        return;
    if (c == m_value)
        m_value = nullptr;
    if (c == m_resizer)
        m_resizer = nullptr;
}
