/*
 * Turns the bound item's data into a caption. A WM_DATACHANGED message makes the label read the
 * item into a number, a state or a text, and UpdateLabelState then builds the caption from those
 * stored fields, as it also does after a change of style, format, text or colour. SetCaption is
 * the common last step, where automatic sizing happens.
 */
#include "QorLabel.h"

#include "FormatFloat.h"
#include "Messages.h"
#include "NumberText.h"
#include "NumericConversions.h"
#include "QorPacketData.h"
#include "QorVector.h"


TQorLabel::TQorLabel(QWidget* Parent) : QLabel(Parent)
{
    SetupInternalLabel();
    m_resizer = new TResizer(this, this);
    FreeNotification(m_resizer);
    // Both states start in the label's own text colour, so on and off differ only in text until a
    // colour is set.
    m_onColor = m_offColor = FontColor();
    UpdateLabelState();
}

TQorLabel::~TQorLabel()
{
    // The resizer's destructor takes its event filter off this label, so it must run while the
    // label is still whole.
    delete m_resizer;
    m_resizer = nullptr;
    if (m_item)
        m_item->RemoveNotificationList(this);
    delete m_label;
    m_label = nullptr;
}

void TQorLabel::SetupInternalLabel()
{
    if (m_label)
        return;
    m_label = new TChildLabel(this);
    FreeNotification(m_label);
}

void TQorLabel::SetNumber(TQorSerialData* Item)
{
    if (Item == m_item)
        return;
    if (Item && Item->Kind() != sdPacket && Item->Kind() != sdVector)
        return;
    // The old item is fully released before the new one is registered, so only one item at a time
    // sends this label its changes.
    if (m_item) {
        m_item->RemoveNotificationList(this);
        RemoveFreeNotification(m_item);
    }
    m_item = Item;
    if (Item) {
        FreeNotification(Item);
        Item->AddNotificationList(this);
    }
}

void TQorLabel::SetLabelStyle(TLabelStyle s)
{
    m_style = s;
    if (s == lsValue || s == lsFlag) {
        if (m_label) {
            TChildLabel* l = m_label;
            // The pointer and the registration are cleared before the delete, so nothing can reach
            // the dying child through m_label.
            m_label = nullptr;
            RemoveFreeNotification(l);
            delete l;
        }
    } else if (!m_label) {
        SetupInternalLabel(); // on this label's parent, beside it
        // Qt leaves a child added to an already visible parent hidden until it is shown. The test
        // is isHidden, so a label merely waiting for its window to open still gets a visible
        // caption.
        if (parentWidget())
            m_label->setVisible(!isHidden());
    }
    UpdateLabelState();
}

void TQorLabel::SetDataFormat(const QString& f)
{
    m_dataFormat = f;
    UpdateLabelState();
}

void TQorLabel::SetStatusText(int Index, const QString& t)
{
    (Index == 1 ? m_onText : m_offText) = t;
    UpdateLabelState();
}

void TQorLabel::SetStatusColor(int Index, const QColor& c)
{
    (Index == 1 ? m_onColor : m_offColor) = c;
    UpdateLabelState();
}

void TQorLabel::SetState(bool s)
{
    m_state = s;
    UpdateLabelState();
}

void TQorLabel::SetAutoSize(bool v)
{
    m_autoSize = v;
    // Setting the same text again applies the new mode at once; switching off keeps the present
    // size.
    SetCaption(text());
}

QColor TQorLabel::FontColor() const
{
    return palette().color(QPalette::WindowText);
}

void TQorLabel::SetFontColor(const QColor& c)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, c);
    setPalette(p);
}

void TQorLabel::SetCaption(const QString& c)
{
    setText(c);
    if (!m_autoSize)
        return;
    // Sized to the caption; a right-aligned label keeps its right edge.
    const QRect before = geometry();
    const QSize s = sizeHint();
    // QRect::right() is the last pixel inside, hence the + 1: a label at x 100, 50 wide, ends at
    // 150, and a new width of 30 puts it at x 120.
    if (alignment() & Qt::AlignRight)
        setGeometry(before.right() + 1 - s.width(), before.y(), s.width(), s.height());
    else
        resize(s);
}

void TQorLabel::UpdateLabelState()
{
    // A bound vector takes precedence over the style.
    if (m_item && m_item->Kind() == sdVector) {
        SetCaption(m_vectorText);
        return;
    }
    if (m_style == lsValue || m_style == lsLabeledValue) {
        SetCaption(m_dataFormat.isEmpty() ? FloatToStr(m_displayValue)
                                          : FormatFloat(m_dataFormat, m_displayValue));
        return;
    }
    SetFontColor(m_state ? m_onColor : m_offColor);
    SetCaption(m_state ? m_onText : m_offText);
}

bool TQorLabel::event(QEvent* e)
{
    if (TMessage* m = TMessage::From(e)) {
        if (m->Msg == WM_DATACHANGED) {
            WMDataChanged(*m);
            return true;
        }
    }
    return QLabel::event(e);
}

void TQorLabel::WMDataChanged(TMessage&)
{
    if (!m_item)
        return;
    if (auto* packet = qobject_cast<TQorPacketData*>(m_item)) {
        // Only the field the current style displays is refreshed.
        if (m_style == lsValue || m_style == lsLabeledValue)
            m_displayValue = packet->GetDouble();
        else
            m_state = packet->GetInt() != 0;
    } else if (auto* vector = qobject_cast<TQorVector*>(m_item)) {
        // The elements as character codes, up to the first code 0.
        QString t;
        for (int i = 0; i < vector->ArrayDimension(); ++i) {
            double x = 0.0;
            // A failed read counts as code 0 and ends the text. Otherwise the value is rounded and
            // cut to its low byte: 65.2 gives 65, the letter A.
            const int code = vector->GetData(&x, unsigned(i))
                                 ? TruncToInt(x + 0.5) & 0xFF : 0;
            if (code == 0)
                break;
            t += QChar(code);
        }
        m_vectorText = t;
    }
    UpdateLabelState();
}

void TQorLabel::Notification(QObject* c, TOperation op)
{
    if (op != TOperation::opRemove)
        return;
    if (c == m_item)
        m_item = nullptr;
    if (c == m_label)
        m_label = nullptr;
    if (c == m_resizer)
        m_resizer = nullptr;
}
