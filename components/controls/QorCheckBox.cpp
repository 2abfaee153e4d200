/*
 * Ties a check box to a bound number in both directions. SetupCheckedState turns a value into a
 * tick while m_clicksDisabled is set. A user's click runs Click, which calls OnClick first and
 * then writes the checked or unchecked value to the number, replacing only the masked bits under
 * ccMaskedBit.
 */
#include "QorCheckBox.h"

#include "NumericConversions.h"

#include <QPointer>

TQorCheckBox::TQorCheckBox(QWidget* Parent) : QCheckBox(Parent), TBoundControl(this)
{
    setTristate(false);
    setChecked(false);
    SetupResizer();
    // clicked comes only from the installer, never from setChecked.
    connect(this, &QAbstractButton::clicked, this, [this](bool) {
        if (!m_clicksDisabled)
            Click();
    });
}

TQorCheckBox::~TQorCheckBox()
{
    DestroyResizer();
    LeaveParameter();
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
        // The masked bits are compared with the checked value, not with the mask: for v = 6, mask
        // 4 and checked value 4, 6 & 4 = 4 gives a tick.
        return static_cast<double>(TruncToInt(v) & TruncToInt(m_conditionValue)) == m_checkedValue;
    }
    return false;
}

void TQorCheckBox::SetupCheckedState(double v)
{
    // The earlier flag is put back instead of false, so a caller that had already disabled clicks
    // keeps them disabled.
    const bool previous = m_clicksDisabled;
    m_clicksDisabled = true; // setting the state never writes back
    setChecked(IsCheckedFor(v));
    m_clicksDisabled = previous;
}

void TQorCheckBox::Click()
{
    if (OnClick)
        OnClick(this);
    // Fetched after OnClick, so a binding changed by the handler is the one written to.
    TQorNumber* n = Value();
    if (!n)
        return;
    const double chosen = isChecked() ? m_checkedValue : m_uncheckedValue;
    if (m_condition != ccMaskedBit) {
        // The chosen values are markers, written as they are, beyond the limits too.
        const bool limitsWereOff = n->DisableLimits();
        // The number may be deleted while SetData runs; the guard is null then and the limits are
        // not touched.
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
    // With v = 13, mask 6 and chosen 2, 13 & ~6 keeps 9, 2 & 6 gives 2, and 11 is written.
    const int merged = (TruncToInt(v) & ~m) | (TruncToInt(chosen) & m);
    n->SetData(static_cast<double>(merged));
}

bool TQorCheckBox::event(QEvent* e)
{
    // DataMessage sees each event first; what it takes does not reach QCheckBox.
    return DataMessage(e) || QCheckBox::event(e);
}
