#pragma once
// Keys a window takes before its controls: actions of the window with shortcuts in the
// window's context, so that the window alone sees them and only while it is active.

#include <QKeySequence>
#include <QList>
#include <functional>

class QAction;
class QWidget;

// An action of Window run by any of Keys.
QAction* AddWindowKeys(QWidget* Window, const QList<QKeySequence>& Keys, std::function<void()> Run);
// Alt+Q and Alt+F2, which close every window of the program.
QAction* AddCloseKeys(QWidget* Window, std::function<void()> Close);
