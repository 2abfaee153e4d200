// corvina-screen-grab: writes a picture of the whole X screen to a PNG file, so that a user on
// a machine without a display can see what the program shows under Xvfb.
//   corvina-screen-grab OUTPUT.png   (the display is the one in DISPLAY)

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: corvina-screen-grab OUTPUT.png\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QPixmap picture = screen ? screen->grabWindow(0) : QPixmap();
    if (picture.isNull()) {
        std::fprintf(stderr, "corvina-screen-grab: the screen cannot be read\n");
        return 1;
    }
    if (!picture.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "corvina-screen-grab: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
