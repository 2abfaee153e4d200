#pragma once
// What a screen reader says for each control of a shown window, against what the window
// shows: a window by its title, a label by its text, a live value by its value with its
// caption as description, a field or list by its caption, a button or check box by its text,
// a lamp or picture by a short description. Each problem is one line naming the control.

#include <QStringList>

class QWidget;

QStringList AccessibleNameProblems(QWidget* Window);
