#include "KeyboardMenu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QShortcut>
#include <QWidget>

void AddKeyboardContextMenu(QWidget* Window, QWidget* Anchor, std::function<QMenu*()> Menu)
{
    for (const QKeySequence& keys : {QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)}) {
        auto* shortcut = new QShortcut(keys, Window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, Window, [Anchor, Menu] {
            if (QMenu* m = Menu()) {
                m->popup(Anchor->mapToGlobal(Anchor->rect().center()));
                // The first entry that can be taken is chosen at once, so the arrows and Enter
                // go on from there.
                for (QAction* a : m->actions())
                    if (a->isEnabled() && a->isVisible() && !a->isSeparator()) {
                        m->setActiveAction(a);
                        break;
                    }
            }
        });
    }
}
