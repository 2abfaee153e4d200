// corvina-gallery: every bound control on one window, and the map editor on a second one.
//   corvina-gallery                          opens both windows
//   corvina-gallery --port N                 the map's working point follows the unit on port N
//   corvina-gallery --screenshot F           shows the controls once, writes a PNG of them to F, exits
//   corvina-gallery --map-screenshot F       the same with the map window

#include "GalleryMapWindow.h"
#include "GalleryWindow.h"

#include <QApplication>
#include <QPixmap>
#include <QTest>
#include <cstdio>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: corvina-gallery [--port N] [--screenshot FILE.png | --map-screenshot FILE.png]\n");
    return 2;
}

int Screenshot(QWidget& window, const QString& file)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::fprintf(stderr, "the window was not exposed; the picture may be empty\n");
    QApplication::processEvents();
    if (!window.grab().save(file, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString shot, mapShot;
    int port = -1;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (i + 1 >= args.size())
            return Usage();
        bool ok = true;
        if (a == QLatin1String("--screenshot"))
            shot = args.at(++i);
        else if (a == QLatin1String("--map-screenshot"))
            mapShot = args.at(++i);
        else if (a == QLatin1String("--port")) {
            port = args.at(++i).toInt(&ok);
            if (!ok || port < 0 || port > 4)
                return Usage();
        } else
            return Usage();
    }
    TGalleryWindow window;
    TGalleryMapWindow map;
    if (port >= 0 && !map.ConnectUnit(port))
        std::fprintf(stderr, "no unit on port %d; the map follows a simulated sweep\n", port);
    if (!shot.isEmpty())
        return Screenshot(window, shot);
    if (!mapShot.isEmpty()) {
        // A few sweep steps so that the point stands inside the map.
        QTest::qWait(600);
        return Screenshot(map, mapShot);
    }
    window.show();
    map.move(window.x() + 40, window.y() + 60);
    map.show();
    return app.exec();
}
