#pragma once
// Every text of a shown window measured against what it is drawn on: its colour and its
// background as the widget's palette gives them (the window's colour where the widget fills
// no background of its own). Each text below the readable contrast (4.5:1) is one line naming
// the control, its text, both colours and the ratio.

#include <QStringList>

class QWidget;

QStringList ContrastProblems(QWidget* Window);
