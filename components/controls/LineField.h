#pragma once
// What the one-line number fields share (the value edit, the numeric edit, the labelled
// edit): text enters only through their character filter, one typed character at a time;
// keys go first to their key handling; entering and leaving the field run their enter and
// exit handling once each, whatever focus changes a window makes in between.

#include "FocusChain.h"

#include <QLineEdit>
#include <functional>

class TLineField : public QLineEdit
{
    Q_OBJECT

public:
    explicit TLineField(QWidget* Parent = nullptr);

    // The window's enter and exit handlers.
    std::function<void(QObject* Sender)> OnEnter;
    std::function<void(QObject* Sender)> OnExit;

protected:
    // The character filter, one typed character at a time.
    virtual void KeyPress(int Ch, QKeyEvent* e) = 0;
    // Before the base sees a key; returns true when the key is cleared.
    virtual bool KeyDown(QKeyEvent* e) = 0;
    virtual void DoEnter() = 0;
    virtual void DoExit() = 0;

    // Where the typing starts: the selection's start, or the cursor without a selection.
    int SelectionStart() const;
    // Ch is a separator key: the decimal separator, or with Thousands the thousands one.
    static bool IsSeparatorKey(int Ch, bool Thousands);
    // Types the decimal separator when Allowed and the text holds none outside the selection.
    void TypeDecimalSeparator(bool Allowed);
    // Types the minus sign of e when Allowed and typing starts at the beginning; with OneSign
    // only while the text holds no "-" outside the selection.
    void TypeMinus(QKeyEvent* e, bool Allowed, bool OneSign);

    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    // Ctrl+A, C, X, V, Z and their kin; true when e was one of them.
    bool EditingKey(QKeyEvent* e);
    // The clipboard's first line typed through the character filter.
    void PasteChecked();

    TFieldEntry m_entry;
};
