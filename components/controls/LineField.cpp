#include "LineField.h"

#include "KeyCharacter.h"
#include "NumberText.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QKeyEvent>

#include <memory>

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

bool TLineField::EditingKey(QKeyEvent* e)
{
    // The editing keys of every text field; a paste goes through the character filter.
    if (e == QKeySequence::Paste) {
        PasteChecked();
        e->accept();
        return true;
    }
    if (e == QKeySequence::SelectAll || e == QKeySequence::Copy || e == QKeySequence::Cut ||
        e == QKeySequence::Undo || e == QKeySequence::Redo) {
        QLineEdit::keyPressEvent(e);
        e->accept();
        return true;
    }
    return false;
}

void TLineField::PasteChecked()
{
    if (isReadOnly())
        return;
    // One line, one character at a time, as if typed: what the filter refuses stays out.
    const QString pasted = QGuiApplication::clipboard()->text().section(QLatin1Char('\n'), 0, 0);
    for (const QChar c : pasted) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            continue;
        QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        KeyPress(c.unicode(), &typed);
    }
}

void TLineField::contextMenuEvent(QContextMenuEvent* e)
{
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    // The menu's paste is checked like typed text too.
    if (auto* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
        disconnect(paste, &QAction::triggered, nullptr, nullptr);
        connect(paste, &QAction::triggered, this, &TLineField::PasteChecked);
    }
    menu->exec(e->globalPos());
}

void TLineField::keyPressEvent(QKeyEvent* e)
{
    if (EditingKey(e))
        return;
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // Escape restores the shown value; only with nothing to restore does the window get
        // it (a dialog closes then).
        const QString before = text();
        KeyDown(e);
        if (text() != before)
            e->accept();
        else
            e->ignore();
        return;
    }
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
