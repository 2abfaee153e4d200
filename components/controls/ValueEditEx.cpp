#include "ValueEditEx.h"

#include "KeyCharacter.h"
#include "Messages.h"
#include "NumberText.h"

#include <QApplication>
#include <QKeyEvent>

TValueEditEx::TValueEditEx(QWidget* Parent) : TLineField(Parent), TBoundField(this, true)
{
    SetupInternalLabel();
    // One line; Enter belongs to the field even on a window with a default button.
    SetAlignment(taRightJustify);
    AdjustHeight();
    resize(96, height());
    setText(QStringLiteral("0"));
    SetupResizer();
}

TValueEditEx::~TValueEditEx()
{
    ReleaseNeighbours();
    LeaveParameter();
    DestroyResizer(); // gives the control its own mouse handling back
    DestroyLabel();
}

void TValueEditEx::SetAlignment(TAlignment a)
{
    m_alignment = a;
    setAlignment(HorizontalAlignment(a) | Qt::AlignVCenter);
}

// --- data ------------------------------------------------------------------------------

void TValueEditEx::ShowData(double v)
{
    setText(FloatToStr(v));
}

void TValueEditEx::ShowValue()
{
    if (!Value())
        return;
    ShowData(Value()->GetDouble());
    ShowUnknown();
}

void TValueEditEx::ShowUnknown()
{
    // A value the program does not know is not shown as one.
    if (Value() && Value()->ValueUnknown())
        setText(QStringLiteral("?"));
}

bool TValueEditEx::AcquireValue()
{
    TQorNumber* n = Value();
    if (!n)
        return false;
    double v = 0.0;
    if (!TryStrToFloat(text(), v)) {
        double current = 0.0;
        n->GetData(&current);
        ShowData(current);
        return false;
    }
    return n->SetData(v);
}

bool TValueEditEx::event(QEvent* e)
{
    return DataMessage(e) || TLineField::event(e);
}

void TValueEditEx::WMDataChanged(TMessage& m)
{
    TBoundField::WMDataChanged(m);
    ShowUnknown();
    RefreshDataDefinitionAspect(true);
    m_defined = true;
}

void TValueEditEx::WMComError(TMessage& m)
{
    // Status bit 4: the unit does not know this datum.
    if (m.LParam & 4) {
        RefreshDataDefinitionAspect(false);
        m_defined = false;
    }
}

void TValueEditEx::RefreshDataDefinitionAspect(bool Defined)
{
    // A field without a parent would become a window of its own if shown.
    const bool canShow = parentWidget() != nullptr;
    switch (m_aspect) {
    case ddInvisible:
        if (canShow || !Defined)
            setVisible(Defined);
        setEnabled(true);
        break;
    case ddDisabled:
        if (canShow)
            setVisible(true);
        setEnabled(Defined);
        break;
    case ddNone:
        break;
    }
}

void TValueEditEx::SetDataDefAspect(TDataDefinedAspect a)
{
    if (a == m_aspect)
        return;
    if (a == ddNone) {
        RefreshDataDefinitionAspect(true);
        m_aspect = ddNone;
        return;
    }
    m_aspect = a;
    RefreshDataDefinitionAspect(m_defined);
}

// --- height ----------------------------------------------------------------------------

void TValueEditEx::SetAutoSize(bool v)
{
    if (v == m_autoSize)
        return;
    m_autoSize = v;
    UpdateHeight();
}

void TValueEditEx::UpdateHeight()
{
    if (m_autoSize && hasFrame()) {
        AdjustHeight();
        setFixedHeight(height());
    } else {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    }
}

void TValueEditEx::AdjustHeight()
{
    // The text height of the field's font and a border allowance: 8 border heights framed,
    // 6 flat.
    const int allowance = hasFrame() ? 8 : 6;
    resize(width(), fontMetrics().height() + allowance);
}

// --- keyboard and focus ----------------------------------------------------------------

bool TValueEditEx::KeyDown(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        ShowValue();
        selectAll();
        return false; // the window sees it only when nothing was restored
    case Qt::Key_Up:
        if (ArrowMoveFocus()) {
            FocusPrevControl();
            return true;
        }
        return false;
    case Qt::Key_Down:
        if (ArrowMoveFocus()) {
            FocusNextControl();
            return true;
        }
        return false;
    default:
        return false;
    }
}

void TValueEditEx::KeyPress(int Ch, QKeyEvent* e)
{
    // 1. Digits and Backspace.
    if ((Ch >= '0' && Ch <= '9') || Ch == KeyCharBackspace) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    // 2. Either separator of the regional settings types the decimal separator; a bound
    // parameter's whole-number step takes no decimals.
    if (IsSeparatorKey(Ch, true)) {
        e->accept();
        const double p = Value() ? Value()->Precision() : 0.0;
        TypeDecimalSeparator(p == 0.0 || FloatToStr(p).contains(DecimalSeparator()));
        return;
    }
    // 3. The minus sign, only at the start and only where negative values exist.
    if (Ch == '-') {
        e->accept();
        if (TQorNumber* n = Value()) {
            const double lo = n->ValueMin(), hi = n->ValueMax();
            TypeMinus(e, lo < 0 || (lo == 0 && hi == 0), true);
        } else {
            TypeMinus(e, true, false);
        }
        return;
    }
    // 4. Enter commits and moves on.
    if (Ch == KeyCharEnter) {
        e->accept();
        if (AcquireValue()) {
            FocusNextControl();
            return;
        }
        QApplication::beep();
        ShowValue();
        selectAll();
        return;
    }
    // 5. Anything else types nothing; the window may still use the key.
    e->ignore();
}

void TValueEditEx::DoEnter()
{
    if (OnEnter)
        OnEnter(this);
    selectAll();
}

void TValueEditEx::DoExit()
{
    if (m_validation && Value())
        ShowValue(); // typed text that was not committed with Enter is dropped
    else
        AcquireValue();
    if (OnExit)
        OnExit(this);
}
