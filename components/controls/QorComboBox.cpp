#include "QorComboBox.h"

#include "FocusChain.h"
#include "Messages.h"
#include "NumericConversions.h"


TQorComboBox::TQorComboBox(QWidget* Parent) : TComboBoxKeys(Parent)
{
    m_label = new TChildLabel(this);
    FreeNotification(m_label);
    m_resizer = new TResizer(this, this);
    FreeNotification(m_resizer);
}

TQorComboBox::~TQorComboBox()
{
    if (m_next)
        RemoveFreeNotification(m_next);
    if (m_prev)
        RemoveFreeNotification(m_prev);
    delete m_resizer;
    m_resizer = nullptr;
    if (m_value)
        m_value->RemoveNotificationList(this);
    delete m_label;
    m_label = nullptr;
}

void TQorComboBox::Unwatch(QObject* c)
{
    if (c && c != m_value && c != m_next && c != m_prev && c != m_label && c != m_resizer)
        RemoveFreeNotification(c);
}

void TQorComboBox::SetNumber(TQorNumber* Number)
{
    if (Number == m_value)
        return;
    TQorNumber* old = m_value;
    if (old) {
        old->RemoveNotificationList(this);
        m_value = nullptr;
        Unwatch(old);
    }
    m_value = Number;
    if (Number) {
        FreeNotification(Number);
        Number->AddNotificationList(this);
    }
}

void TQorComboBox::SetNextControl(QWidget* c)
{
    QWidget* old = m_next;
    m_next = c;
    Unwatch(old);
    if (c)
        FreeNotification(c);
}

void TQorComboBox::SetPrevControl(QWidget* c)
{
    QWidget* old = m_prev;
    m_prev = c;
    Unwatch(old);
    if (c)
        FreeNotification(c);
}

void TQorComboBox::Notification(QObject* c, TOperation op)
{
    if (op != TOperation::opRemove)
        return;
    if (c == m_value)
        m_value = nullptr;
    if (c == m_next)
        m_next = nullptr;
    if (c == m_prev)
        m_prev = nullptr;
    if (c == m_label)
        m_label = nullptr;
    if (c == m_resizer)
        m_resizer = nullptr;
}

int TQorComboBox::PositionOf(double Value)
{
    return TruncToInt(Value + 0.5);
}

void TQorComboBox::ShowValue(double v)
{
    const int pos = PositionOf(v);
    SetSavedIndex(pos);
    SelectPosition(pos);
}

bool TQorComboBox::InitData()
{
    TQorNumber* n = m_value;
    if (!n)
        return true;
    n->SetDataLoaded(false);
    double v = 0.0;
    const bool ok = n->GetData(&v);
    ShowValue(v);
    return ok;
}

void TQorComboBox::Commit()
{
    TComboBoxKeys::Commit();
    // Without a selected item there is no position to write.
    if (m_value && currentIndex() >= 0)
        m_value->SetData(static_cast<double>(currentIndex()));
}

bool TQorComboBox::ArrowClosed(bool Next)
{
    if (!m_arrowMoveFocus)
        return false;
    if (Next)
        FocusNextControl();
    else
        FocusPrevControl();
    return true;
}

void TQorComboBox::FocusNextControl()
{
    FocusField(this, m_next, true);
}

void TQorComboBox::FocusPrevControl()
{
    FocusField(this, m_prev, false);
}

bool TQorComboBox::event(QEvent* e)
{
    if (TMessage* m = TMessage::From(e)) {
        switch (m->Msg) {
        case WM_DATACHANGED:
            WMDataChanged(*m);
            return true;
        case WM_DATAAVAILABLE:
            WMDataAvailable(*m);
            return true;
        default:
            break;
        }
    }
    return TComboBoxKeys::event(e);
}

void TQorComboBox::WMDataChanged(TMessage&)
{
    if (!m_value)
        return;
    double v = 0.0;
    m_value->GetData(&v);
    ShowValue(v);
}

void TQorComboBox::WMDataAvailable(TMessage& m)
{
    if (m_value && m.WParam)
        m_value->InitData(reinterpret_cast<const int*>(m.WParam));
    WMDataChanged(m);
}
