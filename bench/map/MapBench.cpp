// Map grid figures on a 16 x 16 map over two 16-breakpoint axes, working point shown with its
// active headers: the area repainted per live update (against the grid's area, target under
// 2 %) and the time per update (target under 0.2 ms), with two live values fed at 10 updates
// a second through their packet; then the time to paint the whole grid.
// Usage: map_bench [seconds of live updates, default 5] [whole paints, default 200]
//                  [milliseconds between updates, default 100; 0 feeds them back to back, to
//                  profile]

#include "QorGrid.h"
#include "QorMatrix.h"
#include "QorPacketData.h"
#include "QorVector.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPixmap>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct PaintCounter : QObject
{
    long long Area = 0;
    int Paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            for (const QRect& r : static_cast<QPaintEvent*>(e)->region())
                Area += (long long)r.width() * r.height();
            ++Paints;
        }
        return false;
    }
};

TQorVector* Axis(QObject* owner, double first, double step)
{
    auto* v = new TQorVector(owner);
    v->SetDataLength(2);
    v->SetDisableLimits(true);
    v->SetArrayDimension(16);
    v->SetDataLoaded(true);
    for (int i = 0; i < 16; ++i)
        v->SetData(first + step * i, unsigned(i));
    v->SetDataLoaded(true);
    return v;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    const int wholePaints = argc > 2 ? std::atoi(argv[2]) : 200;
    const int feedInterval = argc > 3 ? std::max(0, std::atoi(argv[3])) : 100;

    QObject items;
    auto* map = new TQorMatrix(&items);
    map->SetDataLength(2);
    map->SetDisableLimits(true);
    map->SetColCount(16);
    map->SetRowCount(16);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            map->SetData(r * 16 + c, r, c);
    map->SetDataLoaded(true);
    map->SetMeasureUnit(QStringLiteral("steps"));
    TQorVector* rpm = Axis(&items, 800, 400);
    TQorVector* tps = Axis(&items, 0, 30);

    auto* speed = new TQorPacketData(&items);
    speed->SetDataLength(2);
    speed->SetOffset(0);
    auto* throttle = new TQorPacketData(&items);
    throttle->SetDataLength(2);
    throttle->SetOffset(2);

    QWidget window;
    window.resize(820, 620);
    auto* grid = new TQorGrid(&window);
    grid->setGeometry(10, 10, 800, 600);
    grid->ColReferences()->SetData(rpm);
    grid->RowReferences()->SetData(tps);
    grid->SetMatrix(map);
    grid->WorkingPoint()->SetHorizontalPosition(speed);
    grid->WorkingPoint()->SetVerticalPosition(throttle);
    grid->WorkingPoint()->SetVisible(true);
    grid->WorkingPoint()->SetShowActiveRef(true);
    grid->WorkingPoint()->SetEnabled(true);
    window.show();
    app.processEvents();

    PaintCounter counter;
    grid->installEventFilter(&counter);
    int updates = 0;
    double updateSeconds = 0;
    double placeSeconds = 0;
    std::vector<double> perUpdate; // ms
    QTimer feed;
    feed.setInterval(feedInterval);
    QObject::connect(&feed, &QTimer::timeout, [&] {
        // An engine sweeping speed and throttle: the point crosses cells now and then.
        const double t = updates * 0.1;
        const auto s = std::uint16_t(3800 + 2800 * std::sin(t * 0.7));
        const auto p = std::uint16_t(225 + 200 * std::sin(t * 0.45 + 1));
        unsigned char record[4 + 4] = {4, 0, 0, 0};
        std::memcpy(record + 4, &s, 2);
        std::memcpy(record + 6, &p, 2);
        const auto t0 = Clock::now();
        speed->UpdateData(record);
        throttle->UpdateData(record);
        placeSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        // The update requests become one paint of their region.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const double took = std::chrono::duration<double>(Clock::now() - t0).count();
        updateSeconds += took;
        perUpdate.push_back(took * 1000);
        ++updates;
    });
    feed.start();
    QTimer::singleShot(int(seconds * 1000), &app, &QCoreApplication::quit);
    app.exec();
    feed.stop();
    grid->removeEventFilter(&counter);

    const double gridArea = double(grid->width()) * grid->height();
    const double perUpdateArea = updates ? double(counter.Area) / updates : 0;
    const double perUpdateMs = updates ? updateSeconds * 1000 / updates : 0;
    std::printf("live updates: %d, one every %d ms, %d paints\n", updates, feedInterval, counter.Paints);
    std::printf("repainted area per update: %.0f px of %.0f px = %.3f %% (target < 2 %%, ratio %.3f)\n",
                perUpdateArea, gridArea, 100 * perUpdateArea / gridArea, (100 * perUpdateArea / gridArea) / 2.0);
    std::printf("time per update (values, placing, repaint): %.4f ms (target < 0.2 ms, ratio %.3f)\n", perUpdateMs,
                perUpdateMs / 0.2);
    // The mean moves with the machine's other work (a few updates wait for a processor); the
    // median is the typical update.
    std::sort(perUpdate.begin(), perUpdate.end());
    if (!perUpdate.empty())
        std::printf("  median %.4f ms (ratio to the target %.3f), fastest %.4f ms, slowest %.4f ms\n",
                    perUpdate[perUpdate.size() / 2], perUpdate[perUpdate.size() / 2] / 0.2, perUpdate.front(),
                    perUpdate.back());
    std::printf("  of which values and placing: %.4f ms, paint of the invalidated region: %.4f ms\n",
                updates ? placeSeconds * 1000 / updates : 0, updates ? (updateSeconds - placeSeconds) * 1000 / updates : 0);

    QPixmap target(grid->size());
    QElapsedTimer whole;
    whole.start();
    for (int i = 0; i < wholePaints; ++i)
        grid->render(&target);
    const double wholeMs = double(whole.nsecsElapsed()) / 1e6 / wholePaints;
    std::printf("whole 16 x 16 grid paint: %.3f ms (mean of %d)\n", wholeMs, wholePaints);
    return 0;
}
