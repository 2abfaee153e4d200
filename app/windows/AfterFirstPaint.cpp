#include "AfterFirstPaint.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace {

class TFirstPaintWatch : public QObject
{
public:
    TFirstPaintWatch(QWidget* Window, std::function<void()> Work) : QObject(Window), m_work(std::move(Work))
    {
        // A window that is never painted (started minimised, say) gets the work all the same.
        QTimer::singleShot(kLatestMs, this, [this] { Fire(); });
    }

    bool eventFilter(QObject* Watched, QEvent* e) override
    {
        // Queued: the rest of the frame (the window's children) is painted first.
        if (e->type() == QEvent::Paint && !m_fired)
            QTimer::singleShot(0, this, [this] { Fire(); });
        return QObject::eventFilter(Watched, e);
    }

private:
    static constexpr int kLatestMs = 1000;

    void Fire()
    {
        if (m_fired)
            return;
        m_fired = true;
        const std::function<void()> work = std::move(m_work);
        deleteLater();
        work();
    }

    std::function<void()> m_work;
    bool m_fired = false;
};

} // namespace

void AfterFirstPaint(QWidget* Window, std::function<void()> Work)
{
    auto* watch = new TFirstPaintWatch(Window, std::move(Work));
    Window->installEventFilter(watch);
}
