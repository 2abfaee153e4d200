#pragma once
// A yes/no view of one parameter: a bit of a flags byte, an equality with a marker value or a
// comparison with a threshold decides whether the box is ticked, and ticking or clearing it
// writes the chosen value (or sets or clears the masked bits) in the parameter.

#include "BoundControl.h"
#include "ControlTypes.h"

#include <QCheckBox>
#include <functional>

class TQorCheckBox : public QCheckBox, public TBoundControl
{
    Q_OBJECT
    Q_PROPERTY(TQorNumber* Value READ Value WRITE SetNumber)
    Q_PROPERTY(TResizer* Resizer READ Resizer)
    Q_PROPERTY(Ctl::TCheckCondition Condition READ Condition WRITE SetCheckCondition)
    Q_PROPERTY(double ConditionValue READ ConditionValue WRITE SetConditionValue)
    // Always stored, 0 included: its initial value is 1.
    Q_PROPERTY(double CheckedValue READ CheckedValue WRITE SetCheckedValue STORED true)
    Q_PROPERTY(double UncheckedValue READ UncheckedValue WRITE SetUncheckedValue)

public:
    explicit TQorCheckBox(QWidget* Parent = nullptr);
    ~TQorCheckBox() override;

    TCheckCondition Condition() const { return m_condition; }
    void SetCheckCondition(TCheckCondition c);
    double ConditionValue() const { return m_conditionValue; }
    void SetConditionValue(double v);
    double CheckedValue() const { return m_checkedValue; }
    void SetCheckedValue(double v) { m_checkedValue = v; }
    double UncheckedValue() const { return m_uncheckedValue; }
    void SetUncheckedValue(double v) { m_uncheckedValue = v; }

    // Sets the ticked state from a user value without writing anything back.
    void SetupCheckedState(double v);
    // Whether a user value ticks the box under the current condition.
    bool IsCheckedFor(double v) const;

    // The window's click handler, run before the box writes.
    std::function<void(QObject* Sender)> OnClick;

protected:
    // The installer toggled the box.
    virtual void Click();
    // The ticked state of a user value.
    void ShowData(double v) override { SetupCheckedState(v); }

    bool event(QEvent* e) override;

private:
    TCheckCondition m_condition = ccNotEqualTo;
    double m_conditionValue = 0.0;
    double m_checkedValue = 1.0;
    double m_uncheckedValue = 0.0;
    bool m_clicksDisabled = false;
};
