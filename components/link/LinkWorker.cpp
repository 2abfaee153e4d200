#include "LinkWorker.h"

#include "Messages.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>

#include <thread>
#include <vector>

struct TLinkWorker::THeld
{
    QPointer<QObject> Receiver;
    unsigned Msg;
    WPARAM WParam;
    LPARAM LParam;
};

TLinkWorker::TLinkWorker(QObject* Parent) : QObject(Parent) {}

TLinkWorker::~TLinkWorker() = default;

bool TLinkWorker::Run(const std::function<void()>& Work)
{
    if (m_busy)
        return false;
    m_busy = true;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        Work();
        m_busy = false;
        return true;
    }
    std::vector<THeld> held;
    m_held = &held;
    app->installEventFilter(this);
    QEventLoop loop;
    std::thread worker([&Work, &loop] {
        Work();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    app->removeEventFilter(this);
    m_held = nullptr;
    m_busy = false;
    // What the link told the windows meanwhile, in its order, now that the work is done.
    for (const THeld& h : held)
        if (h.Receiver)
            PostMessage(h.Receiver, h.Msg, h.WParam, h.LParam);
    return true;
}

void TLinkWorker::Post(std::function<void()> Report)
{
    QMetaObject::invokeMethod(this, std::move(Report), Qt::QueuedConnection);
}

bool TLinkWorker::eventFilter(QObject* Watched, QEvent* Event)
{
    if (m_held && Event->type() == QEvent::Type(WM_CONNECTIONSTATE))
        if (TMessage* m = TMessage::From(Event)) {
            m_held->push_back({Watched, m->Msg, m->WParam, m->LParam});
            return true;
        }
    return QObject::eventFilter(Watched, Event);
}
