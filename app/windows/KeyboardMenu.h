#pragma once
// The context menu from the keyboard: Shift+F10 and the Menu key anywhere in Window pop up
// the menu Menu() gives (when it gives one) at Anchor's centre, as a right click on Anchor does.

#include <functional>

class QMenu;
class QWidget;

void AddKeyboardContextMenu(QWidget* Window, QWidget* Anchor, std::function<QMenu*()> Menu);
