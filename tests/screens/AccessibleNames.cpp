/*
 * Asks Qt's accessibility layer for the name of a window and of its visible child widgets, and
 * compares the answers with the text on screen. Said() reads what is announced, ShownPlain() gives
 * the shown text, and CaptionOf() finds the label that names a field or a live value.
 * AccessibleNameProblems() picks the comparison by widget type and collects one line per mismatch
 * or missing name. The window must already be shown, because widgets that are not visible are
 * passed over.
 */
#include "AccessibleNames.h"

#include "ChildLabel.h"
#include "WindowWalk.h"
#include "QorLabel.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

namespace {

// Trimmed like the result of Said(), so blanks around a text never count as a difference.
QString ShownPlain(const QString& Text)
{
    return ShownText(Text).trimmed();
}

// A widget without an accessible interface gives an empty string, which the callers treat as
// having no name.
QString Said(QWidget* w, QAccessible::Text What = QAccessible::Name)
{
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
    return i ? i->text(What).trimmed() : QString();
}

// The caption label standing beside a control.
const TChildLabel* CaptionOf(const QWidget* w)
{
    if (!w->parentWidget())
        return nullptr;
    // Only siblings are searched, so a caption that sits in another container is not found. The
    // first label that claims the control wins.
    for (const TChildLabel* l : w->parentWidget()->findChildren<TChildLabel*>(Qt::FindDirectChildrenOnly))
        if (l->OwnerControl() == w)
            return l;
    return nullptr;
}

QString WidgetName(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

} // namespace

QStringList AccessibleNameProblems(QWidget* Window)
{
    QStringList problems;
    auto mismatch = [&problems](const QWidget* w, const QString& said, const QString& shown, const char* what) {
        // The comparison is exact, including case. The four texts go into one arg() call, so a
        // percent marker inside a widget's text is not taken for a placeholder.
        if (said != shown)
            problems << QStringLiteral("%1 (%2) is called \"%3\" but shows \"%4\"").arg(WidgetName(w), QLatin1String(what), said, shown);
    };
    if (!Window->windowTitle().isEmpty())
        mismatch(Window, Said(Window), Window->windowTitle().trimmed(), "window");
    for (QWidget* w : Window->findChildren<QWidget*>()) {
        // A dialog that is a child of this window is a window itself and needs its own call.
        if (w->isWindow() || !w->isVisible())
            continue;
        // The first type that matches decides the check, so a live value is held to its caption
        // too and does not fall into the plain label branch.
        if (auto* value = qobject_cast<TQorLabel*>(w)) {
            mismatch(w, Said(w), ShownPlain(value->text()), "live value");
            if (const TChildLabel* caption = CaptionOf(w); caption && !caption->text().isEmpty())
                mismatch(w, Said(w, QAccessible::Description), ShownPlain(caption->text()), "live value's caption");
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            // A label with neither text nor picture shows nothing and passes.
            if (!label->text().isEmpty())
                mismatch(w, Said(w), ShownPlain(label->text()), "label");
            else if (!label->pixmap().isNull() && Said(w).isEmpty())
                problems << WidgetName(w) + QStringLiteral(" (picture) has no name");
        } else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)) {
            if (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
                continue; // an editable list's or a spin box's own field
            // Named by its caption, or (a list on this platform) labelled by it.
            if (const TChildLabel* caption = CaptionOf(w); caption && !caption->text().isEmpty()) {
                bool labelled = false;
                for (const auto& r : QAccessible::queryAccessibleInterface(w)->relations(QAccessible::Label))
                    labelled = labelled || r.first->object() == caption;
                // With the relation in place the caption is announced through it, so the field's
                // own name is not compared.
                if (!labelled)
                    mismatch(w, Said(w), ShownPlain(caption->text()), "field");
            }
            else if (Said(w).isEmpty())
                problems << WidgetName(w) + QStringLiteral(" (field) has no name");
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            // What it shows, or more ("FLAG_GONFIGURAZIONE bit 3" for a box showing 3).
            if (!button->text().isEmpty() && !Said(w).contains(ShownPlain(button->text())))
                mismatch(w, Said(w), ShownPlain(button->text()), "button");
            else if (Said(w).isEmpty())
                problems << WidgetName(w) + QStringLiteral(" (button) has no name");
        } else if (qobject_cast<QProgressBar*>(w) && Said(w).isEmpty()) {
            problems << WidgetName(w) + QStringLiteral(" (lamp or gauge) has no name");
        }
    }
    return problems;
}
