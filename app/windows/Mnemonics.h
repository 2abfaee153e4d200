#pragma once
// Menu titles whose mnemonic letters collide ("&Archivo" and "&Ayuda" both on Alt+A): the
// first keeps its letter, a later one moves its mnemonic to its first letter not taken yet.

#include <QStringList>

class QMenuBar;

// Text without its mnemonic marks ("&Load" is "Load"; "&&" stays one "&").
QString WithoutMnemonic(const QString& Text);

// Texts with distinct mnemonics, in the same order.
QStringList DistinctMnemonics(const QStringList& Texts);

// The same for the titles of a menu bar's menus.
void DistinctMenuMnemonics(QMenuBar* Bar);
