/*
 * Moves blocking link work to a second thread while the calling thread waits in a nested event
 * loop that leaves out user input. Run starts a thread for one piece of work; a TRouting keeps one
 * thread with a queue, which the connection feeds through Exchange. They share m_busy, so one
 * cannot start during the other. The order matters: messages are held before the thread starts,
 * the thread is joined before m_busy is cleared, and the held messages are delivered last.
 */
#include "LinkWorker.h"

#include "Messages.h"
#include "QorConnection.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

struct TLinkWorker::THeld
{
    // Becomes null if the receiver is destroyed while its message is held; DeliverHeld then drops
    // the message.
    QPointer<QObject> Receiver;
    unsigned Msg;
    WPARAM WParam;
    LPARAM LParam;
};

namespace {

// One exchange handed to the worker's thread; Loop is the caller's, while it waits.
struct TJob
{
    // Points to the caller's function, which stays alive because Exchange does not return before
    // Done is set.
    const std::function<void()>* Work = nullptr;
    std::atomic<bool> Done{false};
    QEventLoop* Loop = nullptr;
};

} // namespace

// The thread of a routing: it makes the exchanges handed to it, in their order.
struct TLinkWorker::TExchanges
{
    std::mutex Lock;
    std::condition_variable Wake;
    std::deque<std::shared_ptr<TJob>> Jobs;
    bool Stop = false;
    std::thread Thread;
};

TLinkWorker::TLinkWorker(QObject* Parent) : QObject(Parent) {}

// Defined here because destroying m_exchanges needs the complete TExchanges.
TLinkWorker::~TLinkWorker() = default;

void TLinkWorker::Hold()
{
    m_held = new std::vector<THeld>;
    QCoreApplication::instance()->installEventFilter(this);
}

void TLinkWorker::DeliverHeld()
{
    // The filter and m_held are undone first, so the messages posted below are not caught a second
    // time.
    QCoreApplication::instance()->removeEventFilter(this);
    const std::unique_ptr<std::vector<THeld>> held(m_held);
    m_held = nullptr;
    // What the link told the windows meanwhile, in its order, now that the work is done.
    for (const THeld& h : *held)
        if (h.Receiver)
            PostMessage(h.Receiver, h.Msg, h.WParam, h.LParam);
}

bool TLinkWorker::Run(const std::function<void()>& Work)
{
    if (m_busy)
        return false;
    m_busy = true;
    if (!QCoreApplication::instance()) {
        Work();
        m_busy = false;
        return true;
    }
    Hold();
    QEventLoop loop;
    std::thread worker([&Work, &loop] {
        Work();
        // Queued, so that work finishing before exec has started still ends the loop: a direct
        // quit at that moment would be lost.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop can also end early when the application quits. The join still waits for the work,
    // which uses references into this frame.
    worker.join();
    m_busy = false;
    DeliverHeld();
    return true;
}

void TLinkWorker::Post(std::function<void()> Report)
{
    // Runs in the thread this object lives in, in the order posted.
    QMetaObject::invokeMethod(this, std::move(Report), Qt::QueuedConnection);
}

void TLinkWorker::Exchange(const std::function<void()>& Work)
{
    // An exchange made from the routing's own thread must run in place: queued, it would wait for
    // itself.
    if (!m_exchanges || QThread::currentThread() != thread()) {
        Work();
        return;
    }
    auto job = std::make_shared<TJob>();
    job->Work = &Work;
    QEventLoop loop;
    job->Loop = &loop;
    {
        const std::lock_guard<std::mutex> lock(m_exchanges->Lock);
        m_exchanges->Jobs.push_back(job);
    }
    m_exchanges->Wake.notify_one();
    // A loop that ends for another reason (the application quitting) is entered again: the
    // caller goes on only once its exchange is made.
    while (!job->Done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The queued quit may arrive after this loop is gone. It shares ownership of the job, finds
    // Loop null and does nothing.
    job->Loop = nullptr;
}

TLinkWorker::TRouting::TRouting(TLinkWorker& Worker, TQorConnection& Connection)
    : m_worker(Worker), m_connection(Connection)
{
    if (m_worker.m_busy || !QCoreApplication::instance() || QThread::currentThread() != m_worker.thread())
        return;
    m_active = true;
    m_worker.m_busy = true;
    m_worker.Hold();
    auto* exchanges = new TExchanges;
    m_worker.m_exchanges.reset(exchanges);
    TLinkWorker* worker = &m_worker;
    exchanges->Thread = std::thread([exchanges, worker] {
        for (;;) {
            std::unique_lock<std::mutex> lock(exchanges->Lock);
            exchanges->Wake.wait(lock, [exchanges] { return exchanges->Stop || !exchanges->Jobs.empty(); });
            // Reached with an empty queue only when Stop is set, so jobs already queued are made
            // before the thread ends.
            if (exchanges->Jobs.empty())
                return;
            const std::shared_ptr<TJob> job = exchanges->Jobs.front();
            exchanges->Jobs.pop_front();
            // Released during the exchange, so that queuing another job does not have to wait for
            // the unit.
            lock.unlock();
            (*job->Work)();
            // Set before the quit is posted; otherwise the caller could wake, see Done false and
            // enter its loop again with no quit to come.
            job->Done = true;
            QMetaObject::invokeMethod(worker, [job] {
                if (job->Loop)
                    job->Loop->quit();
            }, Qt::QueuedConnection);
        }
    });
    m_connection.RouteExchanges([worker](const std::function<void()>& Exchange) { worker->Exchange(Exchange); });
}

TLinkWorker::TRouting::~TRouting()
{
    if (!m_active)
        return;
    // The connection stops routing first, so it hands over no further exchange once the thread is
    // told to stop.
    m_connection.RouteExchanges({});
    TExchanges* exchanges = m_worker.m_exchanges.get();
    {
        const std::lock_guard<std::mutex> lock(exchanges->Lock);
        exchanges->Stop = true;
    }
    exchanges->Wake.notify_one();
    exchanges->Thread.join();
    m_worker.m_exchanges.reset();
    m_worker.m_busy = false;
    m_worker.DeliverHeld();
}

bool TLinkWorker::eventFilter(QObject* Watched, QEvent* Event)
{
    if (m_held && Event->type() == QEvent::Type(WM_CONNECTIONSTATE))
        if (TMessage* m = TMessage::From(Event)) {
            // Returning true keeps the message from the window for now; Watched is stored as the
            // receiver for the later post.
            m_held->push_back({Watched, m->Msg, m->WParam, m->LParam});
            return true;
        }
    return QObject::eventFilter(Watched, Event);
}
