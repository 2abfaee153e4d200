/*
 * Turns a key press into one character code: named keys are settled first, then Ctrl combinations,
 * then Alt, and only then the event's own text.
 */
#include "KeyCharacter.h"

#include <QKeyEvent>
#include <QLocale>
#include <QString>

int KeyCharacter(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return KeyCharEnter;
    case Qt::Key_Backspace:
        return KeyCharBackspace;
    case Qt::Key_Escape:
        return KeyCharEscape;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return '\t';
    case Qt::Key_Delete:
        return -1;
    default:
        break;
    }
    const QString t = e->text();
    if (e->modifiers() & Qt::ControlModifier) {
        // Taken from the key, not the text: Ctrl+A gives 1, Ctrl+C 3 and Ctrl+V 22.
        if (e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
            return e->key() - Qt::Key_A + 1;
        return t.isEmpty() ? -1 : 0x7F; // types nothing printable
    }
    if (t.isEmpty())
        return -1;
    if (e->modifiers() & Qt::AltModifier)
        return 0x7F; // a menu or window shortcut, never text
    return t.at(0).unicode();
}
