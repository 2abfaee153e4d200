// Loaded into a program with LD_PRELOAD: when the program's application object is made, it
// watches for the first paint of the window named by FIRST_PAINT_WINDOW (its object name; any
// window when unset); once that frame is drawn it writes the milliseconds since the launch,
// the resident memory and the painted window's name to the file named by FIRST_PAINT_REPORT,
// and ends the process. With FIRST_PAINT_LINGER (milliseconds) the program runs on that long
// and then quits as when closed, so that what it keeps between runs is written. The program
// itself is not changed.
//
// The launch is FIRST_PAINT_LAUNCHED (CLOCK_BOOTTIME in milliseconds, taken by the launcher
// right before it starts the process); without it the kernel's start time of the process,
// which counts in 10 ms ticks.

#include "ProcessFigures.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <ctime>
#include <unistd.h>

namespace {

double SinceLaunch()
{
    bool given = false;
    const double launched = qEnvironmentVariable("FIRST_PAINT_LAUNCHED").toDouble(&given);
    if (!given)
        return SinceProcessStart();
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6 - launched;
}

class TFirstPaint : public QObject
{
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Paint || m_seen || !o->isWidgetType())
            return false;
        const QWidget* window = static_cast<QWidget*>(o)->window();
        if (!m_window.isEmpty() && window->objectName() != m_window)
            return false;
        m_seen = true;
        const QByteArray name = window->objectName().toUtf8();
        // The zero timer runs once every widget of this frame has been painted and flushed.
        QTimer::singleShot(0, [name] {
            const double at = SinceLaunch();
            QFile report(QString::fromLocal8Bit(qgetenv("FIRST_PAINT_REPORT")));
            if (report.open(QIODevice::WriteOnly | QIODevice::Truncate))
                report.write(QByteArray::number(at, 'f', 1) + ' ' + QByteArray::number(ResidentMegabytes(), 'f', 1)
                             + ' ' + (name.isEmpty() ? QByteArray("-") : name) + '\n');
            report.close();
            bool linger = false;
            const int ms = qEnvironmentVariableIntValue("FIRST_PAINT_LINGER", &linger);
            if (!linger)
                _exit(0);
            QTimer::singleShot(ms, [] { QCoreApplication::quit(); });
        });
        return false;
    }

private:
    const QString m_window = qEnvironmentVariable("FIRST_PAINT_WINDOW");
    bool m_seen = false;
};

void Install()
{
    if (qEnvironmentVariableIsEmpty("FIRST_PAINT_REPORT"))
        return;
    QCoreApplication::instance()->installEventFilter(new TFirstPaint);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)
