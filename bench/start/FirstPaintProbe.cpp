// Loaded into a program with LD_PRELOAD: when the program's application object is made, it
// watches for the first paint of a window; once that frame is drawn it writes the
// milliseconds since the process started and the resident memory to the file named by
// FIRST_PAINT_REPORT, and ends the process. The program itself is not changed.

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <ctime>
#include <unistd.h>

namespace {

double SinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // Field 22 (start time in clock ticks since boot), counted after the command's ")".
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble();
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return (now.tv_sec + now.tv_nsec / 1e9) * 1000.0 - startTicks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

double ResidentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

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
