/*
 * Holds a number twice, as the field's text and as m_stored, and passes values between them
 * through the limits and the step. Typing changes only the text. Enter stores what GetDouble reads
 * from it, while Escape and, with Validation on, leaving the field write the stored value back.
 * GetDouble leaves the field alone, but GetInt may rewrite it.
 */
#include "NumberField.h"

#include "KeyCharacter.h"
#include "NumberText.h"
#include "NumericConversions.h"

#include <QKeyEvent>
#include <cmath>

TNumberField::TNumberField(QWidget* Parent) : TLineField(Parent) {}

bool TNumberField::LimitsInForce() const
{
    return !LimitsDisabled() && !(m_min == 0.0 && m_max == 0.0);
}

double TNumberField::RoundToStep(double x, double P)
{
    // A zero step means no rounding and would divide by zero below; NaN and infinities have no
    // multiples to choose from.
    if (P == 0.0 || !std::isfinite(x))
        return x;
    // With x = 7.3 and P = 0.5 the candidates are 7.0 and 7.5; 0.3 is not less than 0.2, so 7.5 is
    // taken.
    const double lo = P * std::floor(x / P);
    const double hi = P * std::ceil(x / P);
    return (x - lo) < (hi - x) ? lo : hi;
}

void TNumberField::Show(double x)
{
    setText(FloatToStr(x));
    m_stored = x;
}

void TNumberField::SetDouble(double x)
{
    // A value outside the limits becomes the limit itself, which is shown as it is and not rounded
    // to the step.
    if (LimitsInForce()) {
        if (x < m_min) {
            Show(m_min);
            return;
        }
        if (x > m_max) {
            Show(m_max);
            return;
        }
    }
    Show(RoundToStep(x, m_precision));
}

double TNumberField::GetDouble() const
{
    double r = m_stored;
    // r is set again after a failed parse, so the fallback does not depend on what the parser left
    // in it.
    if (!TryStrToFloat(text(), r))
        r = m_stored;
    if (LimitsInForce()) {
        if (r > m_max)
            r = m_max;
        else if (r < m_min)
            r = m_min;
    }
    return RoundToStep(r, m_precision);
}

void TNumberField::SetInt(int n)
{
    if (LimitsInForce()) {
        if (n < m_min) {
            Show(m_min);
            return;
        }
        if (n > m_max) {
            Show(m_max);
            return;
        }
    }
    setText(QString::number(n));
    m_stored = n;
}

int TNumberField::GetInt()
{
    int i = 0;
    if (!TryStrToInt(text(), i))
        i = TruncToInt(m_stored);
    bool adjusted = false;
    if (!LimitsDisabled() && m_min != 0.0 && m_max != 0.0) {
        if (i > m_max) {
            SetInt(TruncToInt(m_max));
            adjusted = true;
        } else if (i < m_min) {
            SetInt(TruncToInt(m_min));
            adjusted = true;
        }
    }
    // With a step set, reading also rewrites the field. A step of 5 turns 18 into 15 and -18 into
    // -15, where SetDouble would round 18 to 20.
    if (m_precision != 0.0) {
        SetInt(TruncToInt(m_precision * std::trunc(i / m_precision))); // cut toward zero
        adjusted = true;
    }
    // The integer as the field now holds it: as typed unless it was adjusted.
    return adjusted ? TruncToInt(m_stored) : i;
}

// A value that would cross the other limit is ignored, so the order of calls matters: starting
// from 0 and 0, a minimum of 5 is dropped until the maximum is at least 5.
void TNumberField::SetLimit(int Which, double x)
{
    if (Which == 1) {
        if (x >= m_min)
            m_max = x;
    } else if (Which == 2) {
        if (x <= m_max)
            m_min = x;
    }
}

// --- keyboard and focus ----------------------------------------------------------------

bool TNumberField::KeyDown(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        // The base key handler compares the text before and after this call to decide whether the
        // window gets Escape too.
        SetDouble(m_stored);
        selectAll();
        return false;
    case Qt::Key_Up:
        ArrowMovesOn(false);
        return true;
    case Qt::Key_Down:
        ArrowMovesOn(true);
        return true;
    default:
        return false;
    }
}

void TNumberField::KeyPress(int Ch, QKeyEvent* e)
{
    if ((Ch >= '0' && Ch <= '9') || Ch == KeyCharBackspace) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    if (IsSeparatorKey(Ch, ThousandsTypesDecimal())) {
        e->accept();
        // The step decides whether decimals can be typed: 0.5 allows a separator, 5 does not.
        TypeDecimalSeparator(FloatToStr(m_precision).contains(DecimalSeparator()) ||
                             (AnyPrecisionTakesDecimals() && m_precision == 0.0));
        return;
    }
    if (Ch == '-') {
        e->accept();
        TypeMinus(e, LimitsDisabled() || m_min < 0 || (m_min == 0.0 && m_max == 0.0), true);
        return;
    }
    if (Ch == KeyCharEnter) {
        const double v = GetDouble();
        // Stored before the focus moves on, because DoExit with Validation would otherwise put the
        // old value back.
        Show(v);
        // Enter goes on: the window may use it (a dialog's default button).
        QLineEdit::keyPressEvent(e);
        EnterMovesOn();
        return;
    }
    e->ignore();
}

void TNumberField::DoEnter()
{
    double v = m_stored;
    // Text that parses becomes the stored value on entry, so Escape later returns to it, within
    // the limits and on the step.
    if (TryStrToFloat(text(), v))
        m_stored = v;
    SetDouble(m_stored);
    deselect(); // the value is shown, not selected
    if (OnEnter)
        OnEnter(this);
}

void TNumberField::DoExit()
{
    if (m_validation)
        SetDouble(m_stored); // typed text that was not committed is dropped
    else
        Show(GetDouble());
    if (OnExit)
        OnExit(this);
}
