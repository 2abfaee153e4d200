// Loaded into a program with LD_PRELOAD: when the program's application object is made, it
// watches for the first paint of a window; once that frame is drawn it writes the
// milliseconds since the process started and the resident memory to the file named by
// FIRST_PAINT_REPORT, and ends the process. The program itself is not changed.

#include "ProcessFigures.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

namespace {

class TFirstPaint : public QObject
{
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && !m_seen && o->isWidgetType()) {
            m_seen = true;
            // The zero timer runs once every widget of this frame has been painted.
            QTimer::singleShot(0, [] {
                const double at = SinceProcessStart();
                QFile report(QString::fromLocal8Bit(qgetenv("FIRST_PAINT_REPORT")));
                if (report.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    report.write(QByteArray::number(at, 'f', 1) + ' ' + QByteArray::number(ResidentMegabytes(), 'f', 1)
                                 + '\n');
                report.close();
                _exit(0);
            });
        }
        return false;
    }

private:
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
