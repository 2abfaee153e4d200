/*
 * Collects the texts a window and its descendants show, pairs each with a foreground and a
 * background colour, and lists those whose contrast ratio is too low. ShownTexts() knows which
 * palette roles each widget class draws with, and BackgroundOf() finds the colour behind widgets
 * that are transparent. Colours come from the palettes and not from rendered pixels, so a colour
 * painted by other means is not seen.
 */
#include "ContrastWalk.h"

#include "TextContrast.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>

namespace {

// The colour a widget's text is drawn on: its own filled background, else the nearest
// ancestor's, else its window's.
QColor BackgroundOf(const QWidget* w)
{
    // A label that fills nothing, inside a panel that fills nothing, takes the colour of its
    // window: the climb stops there even when the window has no automatic fill. NoRole is read as
    // the Window role.
    for (const QWidget* a = w; a; a = a->parentWidget())
        if ((a->autoFillBackground() && a->backgroundRole() != QPalette::NoRole) || a->isWindow())
            return a->palette().color(a->backgroundRole() == QPalette::NoRole ? QPalette::Window : a->backgroundRole());
    return w->palette().color(QPalette::Window);
}

struct TShownText
{
    QString Text;
    QColor Foreground;
    QColor Background;
};

// The text a widget shows and the colours it is drawn with; no text for widgets whose texts
// are drawn by another (a spin box's line edit, a header) or that show a picture only.
QList<TShownText> ShownTexts(const QWidget* w)
{
    // Qt sets the colour group of this palette from the widget's state, so color() needs only the
    // role.
    const QPalette& p = w->palette();
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().isEmpty())
            return {};
        return {{label->text(), p.color(label->foregroundRole()), BackgroundOf(label)}};
    }
    if (auto* edit = qobject_cast<const QLineEdit*>(w)) {
        if (edit->text().isEmpty())
            return {};
        // A line edit inside a spin box or list box is drawn on its owner's base.
        return {{edit->text(), p.color(QPalette::Text), edit->hasFrame() || !edit->parentWidget()
                                                            ? p.color(QPalette::Base)
                                                            : edit->parentWidget()->palette().color(QPalette::Base)}};
    }
    if (auto* combo = qobject_cast<const QComboBox*>(w)) {
        // The text of an editable list is drawn by its line edit, a child widget that the walk
        // visits by itself.
        if (combo->isEditable() || combo->currentText().isEmpty())
            return {};
        return {{combo->currentText(), p.color(QPalette::ButtonText), p.color(QPalette::Button)}};
    }
    if (auto* box = qobject_cast<const QGroupBox*>(w)) {
        if (box->title().isEmpty())
            return {};
        return {{box->title(), p.color(QPalette::WindowText), BackgroundOf(box)}};
    }
    // One entry per tab, the selected one or not, all against the same background.
    if (auto* tabs = qobject_cast<const QTabBar*>(w)) {
        QList<TShownText> texts;
        for (int i = 0; i < tabs->count(); ++i)
            texts.append({tabs->tabText(i), p.color(QPalette::WindowText), BackgroundOf(tabs)});
        return texts;
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
        if (button->text().isEmpty())
            return {};
        // Check boxes and radio buttons draw their text beside the indicator, on whatever lies
        // behind them. This test must precede the general button case at the end, which would
        // measure them against the Button colour.
        if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
            return {{button->text(), p.color(button->foregroundRole()), BackgroundOf(button)}};
        if (auto* tool = qobject_cast<const QToolButton*>(w)) {
            // An icon-only tool button without an icon falls back to showing its text, so it is
            // still measured.
            if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
                return {};
            return {{tool->text(), p.color(QPalette::ButtonText),
                     tool->autoRaise() ? BackgroundOf(tool) : p.color(QPalette::Button)}};
        }
        // Null for other button classes, which are then measured on the Button colour like a
        // raised push button.
        auto* push = qobject_cast<const QPushButton*>(w);
        return {{button->text(), p.color(QPalette::ButtonText),
                 push && push->isFlat() ? BackgroundOf(button) : p.color(QPalette::Button)}};
    }
    return {};
}

} // namespace

QStringList ContrastProblems(QWidget* Window)
{
    QStringList problems;
    QList<QWidget*> widgets = Window->findChildren<QWidget*>();
    // findChildren() returns descendants only, so the window is added by hand.
    widgets.prepend(Window);
    for (const QWidget* w : widgets) {
        // isVisibleTo() asks whether the widget would show together with the window, so hidden
        // pages are left out. Disabled widgets are not measured.
        if (!w->isVisibleTo(Window) || !w->isEnabled())
            continue;
        for (const TShownText& t : ShownTexts(w)) {
            const double ratio = ContrastRatio(t.Foreground, t.Background);
            // The limit itself passes. The ratio is compared unrounded but printed with two
            // decimals, so 4.497 against a limit of 4.5 is listed and reads 4.50.
            if (ratio < kReadableContrast)
                problems << QStringLiteral("%1 (%2) \"%3\": %4 on %5 = %6:1")
                                .arg(w->objectName(), QLatin1String(w->metaObject()->className()),
                                     t.Text.left(40), t.Foreground.name(), t.Background.name())
                                .arg(ratio, 0, 'f', 2);
        }
    }
    return problems;
}
