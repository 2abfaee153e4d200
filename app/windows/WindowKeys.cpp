/*
 * Turns a list of key sequences and a callback into a QAction owned by the window it serves.
 */
#include "WindowKeys.h"

#include <QAction>
#include <QWidget>

QAction* AddWindowKeys(QWidget* Window, const QList<QKeySequence>& Keys, std::function<void()> Run)
{
    auto* action = new QAction(Window);
    action->setShortcuts(Keys);
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, Window, [Run = std::move(Run)] { Run(); });
    // Being its parent is not enough: the shortcuts work only once the action is added to a
    // widget.
    Window->addAction(action);
    return action;
}

QAction* AddCloseKeys(QWidget* Window, std::function<void()> Close)
{
    return AddWindowKeys(Window, {QKeySequence(Qt::ALT | Qt::Key_Q), QKeySequence(Qt::ALT | Qt::Key_F2)},
                         std::move(Close));
}
