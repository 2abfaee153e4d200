#include "QorCheckBox.h"

#include "Messages.h"
#include "NumericConversions.h"

#include <QPointer>

TQorCheckBox::TQorCheckBox(QWidget* Parent) : QCheckBox(Parent)
{
    setTristate(false);
    setChecked(false);
    m_resizer = new TResizer(this, this);
    FreeNotification(m_resizer);
    // clicked comes only from the installer, never from setChecked.
    connect(this, &QAbstractButton::clicked, this, [this](bool) {
        if (!m_clicksDisabled)
            Click();
    });
}

TQorCheckBox::~TQorCheckBox()
{
    delete m_resizer;
    m_resizer = nullptr;
    if (m_value)
        m_value->RemoveNotificationList(this);
}

void TQorCheckBox::SetNumber(TQorNumber* Number)
{
    if (Number == m_value)
        return;
    if (m_value) {
        m_value->RemoveNotificationList(this);
        RemoveFreeNotification(m_value);
    }
    m_value = Number;
    if (Number) {
        FreeNotification(Number);
        Number->AddNotificationList(this);
    }
}

void TQorCheckBox::Notification(QObject* c, TOperation op)
{
    if (op != TOperation::opRemove)
        return;
    if (c == m_value)
        m_value = nullptr;
    if (c == m_resizer)
        m_resizer = nullptr;
}

void TQorCheckBox::SetCheckCondition(TCheckCondition c)
{
    m_condition = c;
    InitData();
}

void TQorCheckBox::SetConditionValue(double v)
{
    m_conditionValue = v;
    InitData();
}

bool TQorCheckBox::InitData()
{
    TQorNumber* n = m_value;
    if (!n)
        return true;
    n->SetDataLoaded(false);
    double v = 0.0;
    const bool ok = n->GetData(&v);
    SetupCheckedState(v);
    return ok;
}

bool TQorCheckBox::IsCheckedFor(double v) const
{
    switch (m_condition) {
    case ccEqualTo:
        return v == m_conditionValue;
    case ccNotEqualTo:
        return v != m_conditionValue;
    case ccMinorOf:
        return v < m_conditionValue;
    case ccGreaterOf:
        return v > m_conditionValue;
    case ccMaskedBit:
        return static_cast<double>(TruncToInt(v) & TruncToInt(m_conditionValue)) == m_checkedValue;
    }
    return false;
}

void TQorCheckBox::SetupCheckedState(double v)
{
    const bool previous = m_clicksDisabled;
    m_clicksDisabled = true; // setting the state never writes back
    setChecked(IsCheckedFor(v));
    m_clicksDisabled = previous;
}

void TQorCheckBox::Click()
{
    if (OnClick)
        OnClick(this);
    TQorNumber* n = m_value;
    if (!n)
        return;
    const double chosen = isChecked() ? m_checkedValue : m_uncheckedValue;
    if (m_condition != ccMaskedBit) {
        // The chosen values are markers, written as they are, beyond the limits too.
        const bool limitsWereOff = n->DisableLimits();
        QPointer<TQorNumber> guard(n);
        n->SetDisableLimits(true);
        n->SetData(chosen);
        if (guard)
            n->SetDisableLimits(limitsWereOff);
        return;
    }
    double v = 0.0;
    if (!n->GetData(&v))
        return; // without the current bits nothing can be merged
    const int m = TruncToInt(m_conditionValue);
    const int merged = (TruncToInt(v) & ~m) | (TruncToInt(chosen) & m);
    n->SetData(static_cast<double>(merged));
}

bool TQorCheckBox::event(QEvent* e)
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
    return QCheckBox::event(e);
}

void TQorCheckBox::ShowValue()
{
    if (!m_value)
        return;
    double v = 0.0;
    m_value->GetData(&v); // after a failed read: the value the parameter still holds
    SetupCheckedState(v);
}

void TQorCheckBox::WMDataChanged(TMessage&)
{
    ShowValue();
}

void TQorCheckBox::WMDataAvailable(TMessage& m)
{
    if (!m_value)
        return;
    if (m.WParam)
        m_value->InitData(reinterpret_cast<const int*>(m.WParam));
    ShowValue();
}
