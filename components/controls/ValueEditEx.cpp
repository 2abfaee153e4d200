#include "ValueEditEx.h"

#include "FocusChain.h"
#include "KeyCharacter.h"
#include "Messages.h"
#include "NumberText.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

TValueEditEx::TValueEditEx(QWidget* Parent) : QLineEdit(Parent)
{
    SetupInternalLabel();
    // One line; Enter belongs to the field even on a window with a default button. Text
    // enters only through the character filter: no input method composition, no drops.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAcceptDrops(false);
    SetAlignment(taRightJustify);
    AdjustHeight();
    resize(96, height());
    setText(QStringLiteral("0"));
    m_resizer = new TResizer(this, this);
    FreeNotification(m_resizer);
}

TValueEditEx::~TValueEditEx()
{
    if (m_next)
        RemoveFreeNotification(m_next);
    if (m_prev)
        RemoveFreeNotification(m_prev);
    if (m_value)
        m_value->RemoveNotificationList(this);
    delete m_resizer; // gives the control its own mouse handling back
    m_resizer = nullptr;
    delete m_label;
    m_label = nullptr;
}

void TValueEditEx::SetupInternalLabel()
{
    if (m_label)
        return;
    m_label = new TChildLabel(this);
    FreeNotification(m_label);
}

void TValueEditEx::Unwatch(QObject* c)
{
    if (c && c != m_value && c != m_next && c != m_prev && c != m_label && c != m_resizer)
        RemoveFreeNotification(c);
}

void TValueEditEx::SetNumber(TQorNumber* Number)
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

void TValueEditEx::SetNextControl(QWidget* c)
{
    QWidget* old = m_next;
    m_next = c;
    Unwatch(old);
    if (c)
        FreeNotification(c);
}

void TValueEditEx::SetPrevControl(QWidget* c)
{
    QWidget* old = m_prev;
    m_prev = c;
    Unwatch(old);
    if (c)
        FreeNotification(c);
}

void TValueEditEx::SetAlignment(TAlignment a)
{
    m_alignment = a;
    const Qt::Alignment h = a == taRightJustify ? Qt::AlignRight
                          : a == taCenter       ? Qt::AlignHCenter
                                                : Qt::AlignLeft;
    setAlignment(h | Qt::AlignVCenter);
}

void TValueEditEx::Notification(QObject* c, TOperation op)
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

// --- data ------------------------------------------------------------------------------

void TValueEditEx::ShowValue()
{
    if (m_value)
        setText(FloatToStr(m_value->GetDouble()));
}

bool TValueEditEx::InitData()
{
    TQorNumber* n = m_value;
    if (!n)
        return true;
    n->SetDataLoaded(false);
    double v = 0.0;
    const bool ok = n->GetData(&v);
    setText(FloatToStr(v));
    return ok;
}

bool TValueEditEx::AcquireValue()
{
    TQorNumber* n = m_value;
    if (!n)
        return false;
    double v = 0.0;
    if (!TryStrToFloat(text(), v)) {
        double current = 0.0;
        n->GetData(&current);
        setText(FloatToStr(current));
        return false;
    }
    return n->SetData(v);
}

bool TValueEditEx::event(QEvent* e)
{
    if (TMessage* m = TMessage::From(e)) {
        switch (m->Msg) {
        case WM_DATAAVAILABLE:
            WMDataAvailable(*m);
            return true;
        case WM_DATACHANGED:
            WMDataChanged(*m);
            return true;
        case WM_COMERROR:
            WMComError(*m);
            return true;
        default:
            break;
        }
    }
    return QLineEdit::event(e);
}

void TValueEditEx::WMDataAvailable(TMessage& m)
{
    if (m_value && m.WParam)
        m_value->InitData(reinterpret_cast<const int*>(m.WParam));
    WMDataChanged(m);
}

void TValueEditEx::WMDataChanged(TMessage&)
{
    ShowValue();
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

int TValueEditEx::SelectionStart() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void TValueEditEx::keyPressEvent(QKeyEvent* e)
{
    if (KeyDown(e)) {
        e->accept();
        return;
    }
    const int ch = KeyCharacter(e);
    if (ch < 0 || ch == KeyCharEscape) {
        QLineEdit::keyPressEvent(e); // not a character: the base's editing keys
        return;
    }
    KeyPress(ch, e);
}

bool TValueEditEx::KeyDown(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        ShowValue();
        selectAll();
        return false; // the window sees Escape too
    case Qt::Key_Up:
        if (m_arrowMoveFocus) {
            FocusPrevControl();
            return true;
        }
        return false;
    case Qt::Key_Down:
        if (m_arrowMoveFocus) {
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
    const QString dec = DecimalSeparator();
    const QString c = QString(QChar(Ch));

    // 1. Digits and Backspace.
    if ((Ch >= '0' && Ch <= '9') || Ch == KeyCharBackspace) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    // 2. Either separator of the regional settings types the decimal separator.
    const QString thousands = ThousandsSeparator();
    if (c == dec || (!thousands.isEmpty() && c == thousands)) {
        e->accept();
        if (text().contains(dec) && !selectedText().contains(dec))
            return;
        if (m_value) {
            const double p = m_value->Precision();
            if (p != 0.0 && !FloatToStr(p).contains(dec))
                return; // a whole-number step takes no decimals
        }
        insert(dec);
        return;
    }
    // 3. The minus sign, only at the start and only where negative values exist.
    if (Ch == '-') {
        e->accept();
        if (SelectionStart() != 0)
            return;
        if (m_value) {
            const double lo = m_value->ValueMin(), hi = m_value->ValueMax();
            const bool negatives = lo < 0 || (lo == 0 && hi == 0);
            if (!negatives)
                return;
            if (text().contains(QLatin1Char('-')) && !selectedText().contains(QLatin1Char('-')))
                return;
        }
        QLineEdit::keyPressEvent(e);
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

void TValueEditEx::FocusNextControl()
{
    FocusField(this, m_next, true);
}

void TValueEditEx::FocusPrevControl()
{
    FocusField(this, m_prev, false);
}

void TValueEditEx::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    if (!m_entered) {
        m_entered = true;
        DoEnter();
    }
}

void TValueEditEx::focusOutEvent(QFocusEvent* e)
{
    if (m_entered && IsFieldFocusMove(e->reason())) {
        m_entered = false;
        DoExit();
    }
    QLineEdit::focusOutEvent(e);
}

void TValueEditEx::DoEnter()
{
    if (OnEnter)
        OnEnter(this);
    selectAll();
}

void TValueEditEx::DoExit()
{
    if (m_validation && m_value)
        ShowValue(); // typed text that was not committed with Enter is dropped
    else
        AcquireValue();
    if (OnExit)
        OnExit(this);
}
