#pragma once
// The walk of a shown window as an installer would look at it: every control fully inside its
// window (or inside the box it scrolls in), the window inside the screen, no control covered
// by another, and no text cut by its control's size. Each problem is one line naming the
// control.

#include <QString>
#include <QStringList>

class QWidget;

// A control's text as it shows: a mnemonic's "&" is not drawn, "&&" draws one "&".
QString ShownText(QString Text);

// The problems of Window as it is shown now (the current page of each tab widget only).
QStringList WindowProblems(QWidget* Window);

// The problems of Window on every page of its tab widgets in turn (the page named in each line).
QStringList WalkEveryPage(QWidget* Window);
