// The software configuration window over the configuration window, connected to the simulated
// unit pacing at 19200 baud: the time from F4 to the window's first paint, the first open
// (which builds the window) and the opens after it. Bound: 100 ms.
// Usage: soft_config_bench [opens, default 10]

#include "ConnectedUnit.h"
#include "FormConfig.h"
#include "FormSoftConfig.h"
#include "MeasuredRun.h"
#include "SerialDataModule.h"
#include "SimulatedUnit.h"
#include <QTabWidget>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr double OPEN_BOUND_MS = 100;

// The first paint of the software window ends an open once the whole frame is drawn (the
// zero timer runs when the paint of every widget of that frame is over); then the window
// closes.
class TFirstPaint : public QObject
{
public:
    QElapsedTimer Since;
    bool Painting = false;
    double At = -1;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && !Painting && At < 0 && o->isWidgetType()) {
            if (auto* soft = qobject_cast<QDialog*>(static_cast<QWidget*>(o)->window());
                soft && soft->objectName() == QLatin1String("FormSoftConfig")) {
                Painting = true;
                QTimer::singleShot(0, soft, [this, soft] {
                    At = Since.nsecsElapsed() / 1e6;
                    Painting = false;
                    if (CloseAfter)
                        soft->reject();
                });
            }
        }
        return false;
    }
    bool CloseAfter = true;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int opens = argc > 1 ? std::max(2, std::atoi(argv[1])) : 10;

    TSimulatedUnit unit;
    if (!StartUnit(unit, {QStringLiteral("--baud"), QStringLiteral("19200")}))
        return 1;
    TSerialDataModule dm;
    UseEnglishTexts(dm);
    TFormConfig form(&dm);
    dm.ApplyLanguage();
    if (!ConnectToUnit(dm))
        return 1;
    form.show();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 200)
        app.processEvents(QEventLoop::AllEvents, 20);

    TFirstPaint paint;
    app.installEventFilter(&paint);
    std::vector<double> times;
    for (int i = 0; i < opens; ++i) {
        paint.At = -1;
        QTimer::singleShot(0, &form, [&] {
            QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
            paint.Since.start();
            QApplication::sendEvent(&form, &f4);
        });
        QElapsedTimer wait;
        wait.start();
        // The window runs its own loop while open; this one turns until the open is over.
        while (paint.At < 0 && wait.elapsed() < 10000)
            app.processEvents(QEventLoop::AllEvents, 20);
        if (paint.At < 0 || !form.SoftConfig()) {
            std::fprintf(stderr, "the software window did not open\n");
            return 1;
        }
        while (form.SoftConfig()->isVisible())
            app.processEvents(QEventLoop::AllEvents, 20);
        times.push_back(paint.At);
    }
    // The all-parameters tab, shown for the first time in an open window: its table is built
    // then.
    paint.At = -1;
    paint.CloseAfter = false;
    double allTab = -1;
    QTimer::singleShot(0, &form, [&] {
        QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
        QApplication::sendEvent(&form, &f4);
    });
    QTimer::singleShot(300, &form, [&] {
        if (!form.SoftConfig())
            return;
        paint.At = -1;
        paint.Since.start();
        form.SoftConfig()->PageControl()->setCurrentIndex(form.SoftConfig()->PageControl()->count() - 1);
        QTimer::singleShot(200, form.SoftConfig(), [&] {
            allTab = paint.At;
            form.SoftConfig()->reject();
        });
    });
    QElapsedTimer wait;
    wait.start();
    while (allTab < 0 && wait.elapsed() < 10000)
        app.processEvents(QEventLoop::AllEvents, 20);

    const std::vector<double> later(times.begin() + 1, times.end());
    std::printf("software configuration window, F4 to first paint, connected at 19200 baud\n");
    std::printf("  first open (builds the window): %.1f ms (bound %.0f ms, ratio %.2f)\n", times[0], OPEN_BOUND_MS,
                times[0] / OPEN_BOUND_MS);
    std::printf("  later opens: median %.1f ms, max %.1f ms over %zu (bound %.0f ms, ratio %.2f)\n", Median(later),
                *std::max_element(later.begin(), later.end()), later.size(), OPEN_BOUND_MS,
                *std::max_element(later.begin(), later.end()) / OPEN_BOUND_MS);
    std::printf("  all-parameters tab, first shown: %.1f ms (bound %.0f ms, ratio %.2f)\n", allTab, OPEN_BOUND_MS,
                allTab / OPEN_BOUND_MS);
    return 0;
}
