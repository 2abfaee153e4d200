/*
 * Measures how well two colours stand apart and moves a text colour along its lightness until it
 * reads on a background. The widget function supplies that background from the nearest ancestor
 * that paints one and stores the result in the widget's own palette, so it must be called again
 * when the ground changes.
 */
#include "TextContrast.h"

#include <QWidget>

#include <cmath>

namespace {

double Linear(double Channel)
{
    return Channel <= 0.04045 ? Channel / 12.92 : std::pow((Channel + 0.055) / 1.055, 2.4);
}

} // namespace

double RelativeLuminance(const QColor& Colour)
{
    const QColor c = Colour.toRgb();
    return 0.2126 * Linear(c.redF()) + 0.7152 * Linear(c.greenF()) + 0.0722 * Linear(c.blueF());
}

double ContrastRatio(const QColor& First, const QColor& Second)
{
    const double a = RelativeLuminance(First), b = RelativeLuminance(Second);
    // The order of the colours does not matter. Adding 0.05 keeps the divisor above zero; black
    // and white give 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor ReadableOn(const QColor& Wanted, const QColor& Background, double Ratio)
{
    if (ContrastRatio(Wanted, Background) >= Ratio)
        return Wanted;
    // Towards black on a light background, towards white on a dark one, in small steps of
    // lightness, keeping hue and saturation.
    const bool darken = RelativeLuminance(Background) > 0.18;
    const QColor hsl = Wanted.toHsl();
    // A grey has no hue and reports a negative one, which is replaced by 0 below.
    const float hue = hsl.hslHueF(), saturation = hsl.hslSaturationF();
    float lightness = hsl.lightnessF();
    // A hundred steps of 0.01 span the whole lightness range, so the search gets to black or white
    // from any start. The return after the loop serves ratios that no step reached.
    for (int step = 0; step < 100; ++step) {
        lightness = darken ? std::max(0.0f, lightness - 0.01f) : std::min(1.0f, lightness + 0.01f);
        // Whole 8-bit channels, as the colour is painted.
        const QColor exact = QColor::fromHslF(hue < 0 ? 0 : hue, saturation, lightness).toRgb();
        const QColor candidate(exact.red(), exact.green(), exact.blue());
        if (ContrastRatio(candidate, Background) >= Ratio)
            return candidate;
    }
    return darken ? QColor(Qt::black) : QColor(Qt::white);
}

void SetReadableTextColour(QWidget* W, const QColor& Wanted)
{
    QPalette p = W->palette();
    // Climbs past widgets that do not fill their background, as the ancestor's ground shows
    // through them, and stops at the window at the latest.
    const QWidget* ground = W;
    while (!ground->autoFillBackground() && !ground->isWindow() && ground->parentWidget())
        ground = ground->parentWidget();
    p.setColor(QPalette::WindowText, ReadableOn(Wanted, ground->palette().color(ground->backgroundRole())));
    W->setPalette(p);
}
