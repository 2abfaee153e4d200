#include "LineField.h"

#include "KeyCharacter.h"
#include "NumberText.h"

#include <QFocusEvent>
#include <QKeyEvent>

TLineField::TLineField(QWidget* Parent) : QLineEdit(Parent)
{
    // No input method composition, no drops: the filter sees every character.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAcceptDrops(false);
    setText(QStringLiteral("0"));
}

int TLineField::SelectionStart() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

bool TLineField::IsSeparatorKey(int Ch, bool Thousands)
{
    const QString c = QString(QChar(Ch));
    if (c == DecimalSeparator())
        return true;
    const QString thousands = ThousandsSeparator();
    return Thousands && !thousands.isEmpty() && c == thousands;
}

void TLineField::TypeDecimalSeparator(bool Allowed)
{
    const QString dec = DecimalSeparator();
    if (Allowed && (!text().contains(dec) || selectedText().contains(dec)))
        insert(dec);
}

void TLineField::TypeMinus(QKeyEvent* e, bool Allowed, bool OneSign)
{
    const bool signFree = !OneSign || !text().contains(QLatin1Char('-')) ||
                          selectedText().contains(QLatin1Char('-'));
    if (Allowed && SelectionStart() == 0 && signFree)
        QLineEdit::keyPressEvent(e);
}

void TLineField::keyPressEvent(QKeyEvent* e)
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

void TLineField::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    if (m_entry.Enter())
        DoEnter();
}

void TLineField::focusOutEvent(QFocusEvent* e)
{
    if (m_entry.Leave(e->reason()))
        DoExit();
    QLineEdit::focusOutEvent(e);
}
