/*
 * Scales a widget tree by one integer ratio derived from the screen's size, and fits single
 * windows and fonts into a given room. ScaleToScreen picks the ratio and hands it to ScaleWidgets,
 * which treats the root and then descends through direct children. Values are multiplied in place
 * and the design values are not kept, so a second call scales the already scaled tree once more.
 */
#include "ScreenScaling.h"

#include "ChildLabel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QScreen>
#include <QStackedWidget>
#include <QWidget>

#include <cstdlib>

namespace {

struct TRatio
{
    int M;
    int D;
    // Qt uses QWIDGETSIZE_MAX for "no limit", so it passes unscaled: a widget limited only in
    // width keeps its height open.
    int operator()(int v) const { return v >= QWIDGETSIZE_MAX ? v : MulDiv(v, M, D); }
    QSize operator()(const QSize& s) const { return QSize((*this)(s.width()), (*this)(s.height())); }
};

void ScaleFont(QWidget* w, const TRatio& r)
{
    // A size the control inherits has been scaled with its parent's font already.
    if (!w->testAttribute(Qt::WA_SetFont) || !(w->font().resolveMask() & QFont::SizeResolved))
        return;
    // A font set for its weight alone still inherits its size and has been turned away above;
    // scaling it here would apply the ratio twice. Pixel sizes are rounded and kept at 1 or more,
    // since Qt rejects 0, while point sizes may stay fractional.
    QFont f = w->font();
    if (f.pixelSize() > 0)
        f.setPixelSize(qMax(1, r(f.pixelSize())));
    else if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * r.M / r.D);
    w->setFont(f);
}

// A fixed size is an equal minimum and maximum, so it is scaled here as well. Limits still at Qt's
// defaults are not touched.
void ScaleSizeLimits(QWidget* w, const TRatio& r)
{
    const QSize minimum = w->minimumSize();
    const QSize maximum = w->maximumSize();
    if (!minimum.isNull())
        w->setMinimumSize(r(minimum));
    if (maximum != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX))
        w->setMaximumSize(r(maximum));
}

// Controls whose children are their own parts, not controls of the window.
bool IsLeafControl(const QWidget* w)
{
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
           qobject_cast<const QProgressBar*>(w);
}

// Searches nested layouts too, because a widget in an inner layout is still a direct child of the
// widget that owns the outer one.
bool LayoutHolds(const QLayout* Layout, const QWidget* w)
{
    for (int i = 0; i < Layout->count(); ++i) {
        QLayoutItem* item = Layout->itemAt(i);
        if (item->widget() == w)
            return true;
        if (item->layout() && LayoutHolds(item->layout(), w))
            return true;
    }
    return false;
}

// Tells whether something other than the code that set the geometry positions the widget. Such a
// widget gets its font and limits scaled but not its geometry, which its layout or container would
// overwrite.
bool PlacedByParent(const QWidget* w)
{
    const QWidget* p = w->parentWidget();
    if (!p)
        return true;
    if (p->layout() && LayoutHolds(p->layout(), w))
        return true;
    // Pages of a tab widget and the parts of Qt's own containers.
    return qobject_cast<const QStackedWidget*>(p) || w->objectName().startsWith(QLatin1String("qt_"));
}

void ScaleChildren(QWidget* Parent, const TRatio& r)
{
    const QList<QWidget*> children = Parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* c : children) {
        // A dialog owned by a window is also its child, but it is a window of its own and is left
        // out with everything below it.
        if (c->isWindow())
            continue;
        ScaleFont(c, r);
        // A caption label's place follows from its control and its spacing.
        if (auto* label = qobject_cast<TChildLabel*>(c)) {
            label->SetLabelSpacing(int(static_cast<long long>(label->LabelSpacing()) * r.M / r.D));
            // Its geometry is not scaled here; ScaleWidgets has the labels adjust their bounds
            // after the whole tree is done.
            continue;
        }
        ScaleSizeLimits(c, r);
        if (!PlacedByParent(c)) {
            const QRect g = c->geometry();
            c->setGeometry(r(g.x()), r(g.y()), r(g.width()), r(g.height()));
        }
        if (!IsLeafControl(c))
            ScaleChildren(c, r);
    }
}

} // namespace

QSize ScreenSize(const QWidget* Window)
{
    const QScreen* s = Window ? Window->screen() : nullptr;
    if (!s)
        s = QGuiApplication::primaryScreen();
    return s ? s->geometry().size() : QSize(kDesignScreenWidth, kDesignScreenHeight);
}

int ScreenWidth(const QWidget* Window)
{
    const int width = ScreenSize(Window).width();
    return width > 0 ? width : kDesignScreenWidth;
}

// The smaller ratio wins. For 1920 x 1080 the products are 1152000 and 864000, so height decides:
// 1080 / 600, and the 800 design pixels take 1440 of the width. For 1280 x 1024 they are 768000
// and 819200, so width decides: 1280 / 800. A size of zero or less counts as the design size.
TScreenScale ScreenScaleFor(const QSize& Screen)
{
    const int w = Screen.width() > 0 ? Screen.width() : kDesignScreenWidth;
    const int h = Screen.height() > 0 ? Screen.height() : kDesignScreenHeight;
    // w / 800 against h / 600, compared without rounding.
    if (static_cast<long long>(w) * kDesignScreenHeight <= static_cast<long long>(h) * kDesignScreenWidth)
        return {w, kDesignScreenWidth};
    return {h, kDesignScreenHeight};
}

TScreenScale ScreenScale(const QWidget* Window)
{
    return ScreenScaleFor(ScreenSize(Window));
}

int TScreenScale::operator()(int V) const
{
    return MulDiv(V, Numerator, Denominator);
}

// The product is formed in 64 bits so that it cannot overflow. Half the denominator is added to
// the magnitude before dividing and the sign is put back afterwards: -5 * 1 / 2 becomes (5 + 1) /
// 2 = 3, hence -3.
int MulDiv(int Number, int Numerator, int Denominator)
{
    if (Denominator == 0)
        return -1;
    const long long p = static_cast<long long>(Number) * Numerator;
    const long long d = std::llabs(static_cast<long long>(Denominator));
    const long long q = (std::llabs(p) + d / 2) / d;
    return static_cast<int>((p < 0) != (Denominator < 0) ? -q : q);
}

void ScaleWidgets(QWidget* Root, int Numerator, int Denominator)
{
    if (!Root || Numerator <= 0 || Denominator <= 0 || Numerator == Denominator)
        return;
    const TRatio r{Numerator, Denominator};
    ScaleFont(Root, r);
    ScaleSizeLimits(Root, r);
    ScaleChildren(Root, r);
    Root->resize(r(Root->size()));
    // Labels sized to their captions measure them again in the new fonts.
    for (TChildLabel* label : Root->findChildren<TChildLabel*>())
        label->AdjustBounds();
}

TScreenScale ScaleToScreen(QWidget* Root, const QWidget* ScreenOf)
{
    const TScreenScale scale = ScreenScale(ScreenOf ? ScreenOf : Root);
    ScaleWidgets(Root, scale.Numerator, scale.Denominator);
    return scale;
}

void FitOnScreen(QWidget* Window, const QSize& Design)
{
    const QScreen* s = Window->screen() ? Window->screen() : QGuiApplication::primaryScreen();
    if (!s) {
        Window->resize(Design);
        return;
    }
    // Room for the window manager's title bar and borders.
    const QRect room = s->availableGeometry();
    // The minimum is applied last and so wins over the room: on a very small screen the window may
    // reach past the edge. With 1024 x 768 available, the room is 1008 x 720 and a design of 1100
    // x 600 becomes 1008 x 600.
    const QSize size = Design.boundedTo(room.size() - QSize(16, 48)).expandedTo(Window->minimumSizeHint());
    Window->resize(size);
    Window->move(room.center() - QPoint(size.width() / 2, size.height() / 2));
}

void ShrinkFontToFit(QWidget* Control, int Room, const std::function<int()>& Needed)
{
    // Starting again from the parent's font lets a control regain its full size when its text has
    // become shorter.
    QFont f = Control->parentWidget() ? Control->parentWidget()->font() : Control->font();
    Control->setFont(f);
    const int smallest = qMax(6, QFontInfo(f).pixelSize() * 3 / 4);
    // Needed() measures in the control's current font, so each smaller font must be set before the
    // next test. QFontInfo gives pixels even for a font set in points. From 20 pixels the loop
    // stops at 15, and a text still too wide there stays too wide.
    while (Needed() > Room && QFontInfo(f).pixelSize() > smallest) {
        f.setPixelSize(QFontInfo(f).pixelSize() - 1);
        Control->setFont(f);
    }
}
