// Build-time tool: draws every picture of the branding library and the program's own
// animation and icon, and writes them in the file forms the resources carry.
//
//   corvina-branding-painter OUTPUT_FOLDER
//   corvina-branding-painter --desktop-icons OUTPUT_FOLDER   the icon as corvina-N.png for the
//                                                             desktop's icon theme (N = 16 ... 256)
//
// The pictures are drawn here from shapes only (no fonts, so the result is the same on every
// machine): a stylised corvina fish, the lambda square wave, the three language flags.

#include "PictureFiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

const QColor Navy(0, 0, 128), Yellow(255, 255, 0), White(255, 255, 255), Black(0, 0, 0), Cyan(0, 255, 255),
    Teal(0, 128, 128), Silver(192, 192, 192), Green(0, 255, 0);

// The fish, facing right, filling Box.
void DrawFish(QPainter& p, const QRectF& Box, const QColor& Body, const QColor& Fin, const QColor& Eye)
{
    const qreal w = Box.width(), h = Box.height();
    const qreal x = Box.left(), y = Box.top();
    QPainterPath tail;
    tail.moveTo(x + 0.30 * w, y + 0.50 * h);
    tail.lineTo(x, y + 0.12 * h);
    tail.lineTo(x + 0.08 * w, y + 0.50 * h);
    tail.lineTo(x, y + 0.88 * h);
    tail.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Fin);
    p.drawPath(tail);
    QPainterPath fin;
    fin.moveTo(x + 0.40 * w, y + 0.30 * h);
    fin.lineTo(x + 0.55 * w, y + 0.05 * h);
    fin.lineTo(x + 0.70 * w, y + 0.28 * h);
    fin.closeSubpath();
    p.drawPath(fin);
    p.setBrush(Body);
    p.drawEllipse(QRectF(x + 0.18 * w, y + 0.22 * h, 0.80 * w, 0.56 * h));
    p.setBrush(Eye);
    const qreal r = std::max<qreal>(1.0, 0.06 * w);
    p.drawEllipse(QPointF(x + 0.82 * w, y + 0.44 * h), r, r);
}

// The emulated lambda signal: a square wave across Box, starting Phase pixels early.
void DrawSquareWave(QPainter& p, const QRectF& Box, qreal Period, qreal Phase, const QPen& Pen)
{
    QPainterPath wave;
    const qreal high = Box.top(), low = Box.bottom();
    qreal x = Box.left() - Phase;
    bool up = true;
    wave.moveTo(Box.left(), high);
    while (x < Box.right()) {
        const qreal next = std::min(x + Period / 2, Box.right());
        const qreal level = up ? high : low;
        wave.lineTo(std::max(x, Box.left()), level);
        wave.lineTo(next, level);
        if (next < Box.right())
            wave.lineTo(next, up ? low : high);
        x = next;
        up = !up;
    }
    p.setPen(Pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(wave);
}

// The icon: the fish over a wave on a dark field. Sixteen colours: no antialiasing and only
// palette colours, so the picture maps exactly.
QImage Icon(int Size, bool Smooth)
{
    QImage img(Size, Size, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, Smooth);
    if (Smooth) {
        QLinearGradient g(0, 0, 0, Size);
        g.setColorAt(0, QColor(10, 40, 120));
        g.setColorAt(1, QColor(0, 110, 140));
        p.fillRect(img.rect(), g);
    } else {
        p.fillRect(img.rect(), Navy);
    }
    const qreal s = Size / 32.0;
    DrawSquareWave(p, QRectF(1 * s, 24 * s, 30 * s, 5 * s), 10 * s, 0, QPen(Cyan, std::max<qreal>(1, s)));
    DrawFish(p, QRectF(2 * s, 3 * s, 28 * s, 19 * s), Smooth ? QColor(240, 200, 60) : Yellow,
             Smooth ? QColor(250, 150, 40) : Silver, Black);
    return img;
}

QImage FlagItaly()
{
    QImage img(53, 36, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, 18, 36, QColor(0, 146, 70));
    p.fillRect(18, 0, 17, 36, White);
    p.fillRect(35, 0, 18, 36, QColor(206, 43, 55));
    return img;
}

QImage FlagEnglish()
{
    QImage img(53, 36, QImage::Format_RGB32);
    const QColor blue(1, 33, 105), red(200, 16, 46);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(img.rect(), blue);
    p.setPen(QPen(White, 7));
    p.drawLine(QPointF(0, 0), QPointF(53, 36));
    p.drawLine(QPointF(0, 36), QPointF(53, 0));
    p.setPen(QPen(red, 2.4));
    p.drawLine(QPointF(0, 0), QPointF(53, 36));
    p.drawLine(QPointF(0, 36), QPointF(53, 0));
    p.setPen(Qt::NoPen);
    p.fillRect(QRectF(20.5, 0, 12, 36), White);
    p.fillRect(QRectF(0, 12, 53, 12), White);
    p.fillRect(QRectF(23, 0, 7, 36), red);
    p.fillRect(QRectF(0, 14.5, 53, 7), red);
    return img;
}

QImage FlagSpain()
{
    QImage img(53, 36, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, 53, 9, QColor(170, 21, 27));
    p.fillRect(0, 9, 53, 18, QColor(241, 191, 0));
    p.fillRect(0, 27, 53, 9, QColor(170, 21, 27));
    return img;
}

// A banner: gradient sky over water, the wave trace and the fish; sized for each use.
QImage Banner(int Width, int Height)
{
    QImage img(Width, Height, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, Width, Height);
    g.setColorAt(0, QColor(8, 30, 90));
    g.setColorAt(0.6, QColor(0, 100, 130));
    g.setColorAt(1, QColor(20, 160, 150));
    p.fillRect(img.rect(), g);
    const qreal u = Height / 150.0;
    for (int i = 0; i < 3; ++i) {
        QColor c(255, 255, 255, 60 + 40 * i);
        DrawSquareWave(p, QRectF(Height * 1.1, Height * (0.30 + 0.18 * i), Width - Height * 1.25, 16 * u),
                       48 * u + 12 * u * i, 10 * u * i, QPen(c, 2.5 * u));
    }
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i) {
        p.setBrush(QColor(255, 255, 255, 90));
        const qreal r = (3 + i % 3 * 2) * u;
        p.drawEllipse(QPointF(Height * (0.95 + 0.05 * (i % 2)), Height * (0.78 - 0.12 * i)), r, r);
    }
    DrawFish(p, QRectF(10 * u, 18 * u, Height * 0.9, Height * 0.62), QColor(240, 200, 60), QColor(250, 150, 40),
             QColor(20, 20, 40));
    p.fillRect(QRectF(0, Height - 6 * u, Width, 6 * u), QColor(250, 150, 40));
    return img;
}

// Frame n of the waiting animation: the square wave runs right to left, the fish swims.
QImage AnimationFrame(int n)
{
    QImage img(120, 32, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(img.rect(), Navy);
    DrawSquareWave(p, QRectF(0, 8, 120, 16), 36, 4.0 * n, QPen(Yellow, 2));
    p.fillRect(QRectF(0, 29, 120, 3), Teal);
    p.fillRect(QRectF(4 + 12.0 * n, 29, 8, 3), Green);
    DrawFish(p, QRectF(3 + 12.0 * n, 0, 14, 8), Cyan, Silver, Black);
    return img;
}

bool Save(const QString& Folder, const QString& Name, const QByteArray& Data)
{
    QFile f(Folder + u'/' + Name);
    if (!f.open(QIODevice::WriteOnly) || f.write(Data) != Data.size()) {
        std::fprintf(stderr, "corvina-branding-painter: cannot write %s\n", qPrintable(f.fileName()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const bool desktopIcons = argc == 3 && std::strcmp(argv[1], "--desktop-icons") == 0;
    if (argc != 2 && !desktopIcons) {
        std::fprintf(stderr, "usage: corvina-branding-painter [--desktop-icons] OUTPUT_FOLDER\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[argc - 1]);
    if (!QDir().mkpath(out))
        return 1;
    if (desktopIcons) {
        // 32 comes from the program's own icon (the packaging writes it).
        for (int size : {16, 22, 24, 48, 64, 128, 256})
            if (!Icon(size, true).save(QDir(out).filePath(QStringLiteral("corvina-%1.png").arg(size)), "PNG"))
                return 1;
        return 0;
    }
    QList<QImage> frames;
    for (int n = 0; n < 9; ++n)
        frames.append(AnimationFrame(n));
    const QByteArray icon16 = IcoFile(Icon(32, false), 4);
    const bool ok = Save(out, QStringLiteral("icon-10002.ico"), icon16)
                    && Save(out, QStringLiteral("icon-MAINICON.ico"), icon16)
                    && Save(out, QStringLiteral("icon-10001.ico"), IcoFile(Icon(32, true), 8))
                    && Save(out, QStringLiteral("icon-10006.ico"), IcoFile(Icon(64, true), 8))
                    && Save(out, QStringLiteral("bitmap-10020.bmp"), BmpFile24(FlagItaly()))
                    && Save(out, QStringLiteral("bitmap-10021.bmp"), BmpFile24(FlagEnglish()))
                    && Save(out, QStringLiteral("bitmap-10022.bmp"), BmpFile24(FlagSpain()))
                    && Save(out, QStringLiteral("bitmap-10005.bmp"), BmpFile24(Banner(600, 150)))
                    && Save(out, QStringLiteral("bitmap-10004.bmp"), BmpFile24(Banner(210, 56)))
                    && Save(out, QStringLiteral("bitmap-IDENT_ABOUT_DORVASK_BMP.bmp"), BmpFile24(Banner(636, 299)))
                    && Save(out, QStringLiteral("animation-10003.avi"), AviFile16(frames, 200));
    return ok ? 0 : 1;
}
