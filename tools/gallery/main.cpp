// corvina-gallery: every bound control on one window, to try the keyboard scheme by hand.
//   corvina-gallery                    opens the window
//   corvina-gallery --screenshot F     shows it once, writes a PNG picture of it to F, exits

#include "GalleryWindow.h"

#include <QApplication>
#include <QPixmap>
#include <QTest>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TGalleryWindow window;
    const QStringList args = app.arguments();
    const int shot = args.indexOf(QStringLiteral("--screenshot"));
    if (shot >= 0) {
        if (shot + 1 >= args.size()) {
            std::fprintf(stderr, "usage: corvina-gallery [--screenshot FILE.png]\n");
            return 2;
        }
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            std::fprintf(stderr, "the window was not exposed; the picture may be empty\n");
        QApplication::processEvents();
        const QString file = args.at(shot + 1);
        if (!window.grab().save(file, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        return 0;
    }
    window.show();
    return app.exec();
}
