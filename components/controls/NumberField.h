#pragma once
// A one-line number field that keeps its number itself: its own limits, step and stored
// value, to which Escape and leaving the field return. The numeric edit and the labelled edit
// share it and differ in their character filter and in where the focus goes.

#include "LineField.h"

class TNumberField : public TLineField
{
    Q_OBJECT
    Q_PROPERTY(double Precision READ GetPrecision WRITE SetPrecision)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(double MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(bool Validation READ Validation WRITE SetValidation)

public:
    explicit TNumberField(QWidget* Parent = nullptr);

    // The value within the limits and on the step, shown and stored.
    void SetDouble(double x);
    // The text's value (or the stored one) within the limits and on the step; changes nothing.
    double GetDouble() const;
    void SetInt(int n);
    int GetInt();
    // 1 sets MaxValue (not below MinValue), 2 sets MinValue (not above MaxValue).
    void SetLimit(int Which, double x);
    double GetLimit(int Which) const { return Which == 1 ? m_max : m_min; }
    double GetPrecision() const { return m_precision; }
    void SetPrecision(double p) { m_precision = p; }
    double MaxValue() const { return m_max; }
    void SetMaxValue(double x) { SetLimit(1, x); }
    double MinValue() const { return m_min; }
    void SetMinValue(double x) { SetLimit(2, x); }
    bool Validation() const { return m_validation; }
    void SetValidation(bool v) { m_validation = v; }

    double StoredValue() const { return m_stored; }
    // The limits apply unless switched off or both are 0.
    bool LimitsInForce() const;

    // x on the step P: the lower multiple only when strictly nearer, so a tie goes up.
    static double RoundToStep(double x, double P);

protected:
    // Differences of the two fields.
    virtual bool LimitsDisabled() const { return false; }
    virtual bool ThousandsTypesDecimal() const = 0;
    virtual bool AnyPrecisionTakesDecimals() const = 0;
    // Where Enter, Up and Down take the focus.
    virtual void EnterMovesOn() = 0;
    virtual void ArrowMovesOn(bool Next) = 0;

    void KeyPress(int Ch, QKeyEvent* e) override;
    bool KeyDown(QKeyEvent* e) override;
    void DoEnter() override;
    void DoExit() override;

private:
    void Show(double x);

    double m_precision = 0.0;
    double m_max = 0.0;
    double m_min = 0.0;
    bool m_validation = true;
    double m_stored = 0.0;
};
