#pragma once
// One link operation at a time off the UI thread. The work runs on a thread of its own while
// the calling thread waits in an event loop that handles everything but the installer's
// input: the windows repaint, animations run, and progress posted by the work arrives. The
// connection state messages the link posts meanwhile are held and delivered once the work is
// done, so that no window talks to the unit while the operation does (with the refresher
// paused by the caller, nothing else does). The work must touch the link only, never an
// item or a window: it hands its results back for the calling thread to apply.

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class TQorConnection;

class TLinkWorker : public QObject
{
    Q_OBJECT
public:
    explicit TLinkWorker(QObject* Parent = nullptr);
    ~TLinkWorker() override;

    // Runs Work and returns when it is done. False, with nothing run, while another
    // operation runs. Without an application object the work runs on the calling thread.
    bool Run(const std::function<void()>& Work);
    bool Busy() const { return m_busy; }

    // Delivers Report on the thread that called Run (for progress from the work).
    void Post(std::function<void()> Report);

    // For operations whose steps need the items (they run where the items live) but whose
    // exchanges with the unit must not hold that thread: for the life of a routing, each
    // exchange the calling thread makes through Connection runs on the worker's thread, one
    // at a time in the order made, while the calling thread waits in an event loop as Run
    // waits; the connection states of that time are held until the routing ends. Not routed
    // (Active() false, the exchanges made in place) while another operation runs.
    class TRouting
    {
    public:
        TRouting(TLinkWorker& Worker, TQorConnection& Connection);
        ~TRouting();
        TRouting(const TRouting&) = delete;
        TRouting& operator=(const TRouting&) = delete;
        bool Active() const { return m_active; }

    private:
        TLinkWorker& m_worker;
        TQorConnection& m_connection;
        bool m_active = false;
    };
    // Runs Exchange on the worker's thread during a routing and waits for it handling
    // events; in place otherwise. For the operation's own waits too (a pause for the unit).
    void Exchange(const std::function<void()>& Exchange);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    struct THeld;
    struct TExchanges;
    void Hold();
    void DeliverHeld();
    bool m_busy = false;
    std::vector<THeld>* m_held = nullptr; // owned while held
    std::unique_ptr<TExchanges> m_exchanges; // while a routing lasts
};
