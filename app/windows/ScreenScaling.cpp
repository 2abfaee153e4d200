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

namespace {

int Scaled(int v, int M, int D)
{
    return static_cast<int>(static_cast<long long>(v) * M / D);
}

void ScaleFont(QWidget* w, int M, int D)
{
    QFont f = w->font();
    if (f.pixelSize() > 0)
        f.setPixelSize(qMax(1, Scaled(f.pixelSize(), M, D)));
    else if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * M / D);
    w->setFont(f);
}

// Controls whose children are their own parts, not controls of the window.
bool IsLeafControl(const QWidget* w)
{
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
           qobject_cast<const QProgressBar*>(w);
}

bool PlacedByParent(const QWidget* w)
{
    const QWidget* p = w->parentWidget();
    if (!p)
        return true;
    if (p->layout() && p->layout()->indexOf(w) >= 0)
        return true;
    // Pages of a tab widget and the tab widget's own parts.
    return qobject_cast<const QStackedWidget*>(p) || w->objectName().startsWith(QLatin1String("qt_"));
}

void ScaleChildren(QWidget* Parent, int M, int D)
{
    const QList<QWidget*> children = Parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Caption labels first: they stand beside their controls, which then move.
    for (QWidget* c : children)
        if (auto* label = qobject_cast<TChildLabel*>(c))
            label->SetLabelSpacing(Scaled(label->LabelSpacing(), M, D));
    for (QWidget* c : children) {
        if (c->isWindow())
            continue;
        // A size the control inherits has been scaled with its parent's font already.
        if (c->testAttribute(Qt::WA_SetFont) && (c->font().resolveMask() & QFont::SizeResolved))
            ScaleFont(c, M, D);
        if (qobject_cast<TChildLabel*>(c))
            continue;
        if (!PlacedByParent(c)) {
            const QRect r = c->geometry();
            c->setGeometry(Scaled(r.x(), M, D), Scaled(r.y(), M, D), Scaled(r.width(), M, D),
                           Scaled(r.height(), M, D));
        }
        if (!IsLeafControl(c))
            ScaleChildren(c, M, D);
    }
}

} // namespace

QSize ScreenSize()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().size() : QSize(kDesignScreenWidth, 600);
}

void ScaleWidgets(QWidget* Root, int Numerator, int Denominator)
{
    if (Numerator <= 0 || Denominator <= 0 || Numerator == Denominator)
        return;
    ScaleFont(Root, Numerator, Denominator);
    ScaleChildren(Root, Numerator, Denominator);
    for (TChildLabel* label : Root->findChildren<TChildLabel*>())
        label->AdjustBounds();
}
