#pragma once
// The character a key press types, as the controls' character filters see it: Enter is
// '\r', Backspace '\b', Escape 0x1B, Ctrl with a letter its control character (the clipboard
// shortcuts among them). Keys that type nothing (arrows, Delete, function keys) give -1.

class QKeyEvent;

constexpr int KeyCharEnter = '\r';
constexpr int KeyCharBackspace = '\b';
constexpr int KeyCharEscape = 0x1B;

int KeyCharacter(const QKeyEvent* e);
