#pragma once
// Acting on a modal window a test opens: the call that opens it does not return until it closes.
// Widget tests only (the program links Qt Widgets).

#include <QApplication>
#include <QTimer>
#include <functional>

// Runs Action on the next modal window of type T once it is shown (message box, dialog).
template <class T>
void OnNextModal(std::function<void(T*)> Action)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, Action] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget()); w && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            Action(w);
        }
    });
    timer->start();
}
