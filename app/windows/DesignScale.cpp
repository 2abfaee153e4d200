/*
 * Derives a factor from the screen's width and multiplies the lengths of a widget tree by it, the
 * root first, then its descendants, and the root's own size last. Sizes are overwritten in place,
 * so a second call would scale the already scaled values again.
 */
#include "DesignScale.h"

#include <QFont>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

#include <cmath>

int ScreenWidth(const QWidget* Window)
{
    const QScreen* screen = Window ? Window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : DesignScreenWidth;
}

double DesignScaleFactor(const QWidget* Window)
{
    const int width = ScreenWidth(Window);
    // A screen 1024 pixels wide gives 1.28, which turns a design length of 100 into 128.
    return width > 0 ? double(width) / DesignScreenWidth : 1.0;
}

int ScaleLength(int DesignLength, double Factor)
{
    return int(std::lround(DesignLength * Factor));
}

namespace {

QSize ScaledSize(const QSize& s, double f)
{
    // QWIDGETSIZE_MAX means no limit, so it is kept as it is; a widget may be limited in one
    // direction only.
    auto one = [f](int v) { return v >= QWIDGETSIZE_MAX ? v : ScaleLength(v, f); };
    return QSize(one(s.width()), one(s.height()));
}

void ScaleOne(QWidget* w, double f, bool IsRoot)
{
    // Only a font set on this widget is scaled, and only if its size is given in pixels;
    // pixelSize() is -1 for a font sized in points.
    if (w->testAttribute(Qt::WA_SetFont)) {
        QFont font = w->font();
        if ((font.resolveMask() & QFont::SizeResolved) && font.pixelSize() > 0) {
            font.setPixelSize(ScaleLength(font.pixelSize(), f));
            w->setFont(font);
        }
    }
    const QSize minimum = w->minimumSize();
    const QSize maximum = w->maximumSize();
    if (!minimum.isNull())
        w->setMinimumSize(ScaledSize(minimum, f));
    if (maximum != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX))
        w->setMaximumSize(ScaledSize(maximum, f));
    const QWidget* parent = w->parentWidget();
    // A layout would overwrite the geometry of its widgets, and ScaleDesign resizes the root
    // itself.
    if (IsRoot || w->isWindow() || (parent && parent->layout()))
        return;
    const QRect r = w->geometry();
    w->setGeometry(ScaleLength(r.x(), f), ScaleLength(r.y(), f), ScaleLength(r.width(), f),
                   ScaleLength(r.height(), f));
}

} // namespace

void ScaleDesign(QWidget* Root, double Factor)
{
    if (!Root || Factor <= 0 || std::abs(Factor - 1.0) < 1e-9)
        return;
    // Parents first, so a font set on a control after its parent's is scaled once.
    ScaleOne(Root, Factor, true);
    for (QWidget* w : Root->findChildren<QWidget*>())
        if (!w->isWindow())
            ScaleOne(w, Factor, false);
    const QSize size = Root->size();
    Root->resize(ScaleLength(size.width(), Factor), ScaleLength(size.height(), Factor));
}

QFont DesignFont(const char* Family, int PixelSize, bool Bold, bool Italic)
{
    QFont f(QString::fromLatin1(Family));
    f.setPixelSize(PixelSize);
    f.setBold(Bold);
    f.setItalic(Italic);
    return f;
}
