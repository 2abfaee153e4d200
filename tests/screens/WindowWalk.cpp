/*
 * Measures the laid-out geometry and the font metrics of a window on show and turns each misfit
 * into one line of text. WalkEveryPage turns the tab pages and runs WindowProblems on each state;
 * WindowProblems checks the window and its menu bar, then each visible control against its frame,
 * its parent and its own text, and last the controls against one another in pairs. The helpers
 * keep no state and measure what they find, so the window has to be shown and its layout settled
 * before the walk. The current tab is the one thing changed on the way, and it is put back.
 */
#include "WindowWalk.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>

namespace {

// An unnamed QLabel directly in a box named "Backup" reads "Backup/QLabel". The parent is left out
// when it is the window itself or has no name.
QString Name(const QWidget* w)
{
    QString n = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (const QWidget* p = w->parentWidget(); p && !p->isWindow() && !p->objectName().isEmpty())
        n = p->objectName() + QLatin1Char('/') + n;
    return n;
}

QString RectText(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString Plain(const QString& Text)
{
    return ShownText(Text);
}

// The controls an installer sees and uses; their children are their own parts.
bool IsControl(const QWidget* w)
{
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QProgressBar*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QTabBar*>(w);
}

// Tells the parts of a control from controls in their own right: the line edit inside a spin box
// belongs to the spin box and is not judged alone. The climb stops below Window, so the window's
// own type plays no part.
bool InsideAControl(const QWidget* w, const QWidget* Window)
{
    for (const QWidget* p = w->parentWidget(); p && p != Window; p = p->parentWidget())
        if (IsControl(p) || qobject_cast<const QAbstractSpinBox*>(p))
            return true;
    return false;
}

// The widget a control has to fit in: the contents of the box it scrolls in, else its window.
const QWidget* Frame(const QWidget* w, const QWidget* Window)
{
    // A scroll area holds a viewport and the viewport holds the contents, so the area is looked
    // for two levels above p. The nearest such contents win. Measuring against the contents and
    // not the viewport keeps a control that is merely scrolled out of sight from counting as
    // outside.
    for (const QWidget* p = w->parentWidget(); p && p != Window; p = p->parentWidget())
        if (auto* area = qobject_cast<const QScrollArea*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr);
            area && area->widget() == p)
            return p;
    return Window;
}

QRect InWindow(const QWidget* w, const QWidget* Window)
{
    return QRect(w->mapTo(Window, QPoint(0, 0)), w->size());
}

// The part of a control that shows: a control in a scrolling box shows only in its viewport.
QRect Shown(const QWidget* w, const QWidget* Window)
{
    // Each viewport on the way up trims the rectangle, so nested scrolling boxes all count. A
    // control scrolled wholly out of view ends up empty and then overlaps nothing.
    QRect r = InWindow(w, Window);
    for (const QWidget* p = w->parentWidget(); p && p != Window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p->parentWidget()) &&
            static_cast<const QAbstractScrollArea*>(p->parentWidget())->viewport() == p)
            r &= InWindow(p, Window);
    return r;
}

// A widget is not its own ancestor, as the climb starts at the parent of b.
bool IsAncestor(const QWidget* a, const QWidget* b)
{
    for (const QWidget* p = b->parentWidget(); p; p = p->parentWidget())
        if (p == a)
            return true;
    return false;
}

// The height the glyphs of one line of Text take (a line's leading may be cut unseen).
int InkHeight(const QFontMetrics& fm, const QString& Text)
{
    // Sums the drawn height of the lines without the space between them; an empty line adds
    // nothing.
    int h = 0;
    for (const QString& line : Text.split(QLatin1Char('\n')))
        h += fm.tightBoundingRect(line).height();
    return h;
}

// Where a control's text is cut: an empty string when it fits.
QString CutText(const QWidget* w)
{
    // The branches go by type, and the first that matches decides. An empty text fits by
    // definition, and a type without a branch gives an empty string too.
    const QFontMetrics fm(w->font());
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->text().isEmpty())
            return {};
        const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        if (l->wordWrap()) {
            // A wrapped label can always trade width for height, so only the height it needs at
            // its present width is compared.
            if (l->heightForWidth(l->width()) > l->height())
                return QStringLiteral("wrapped text needs %1 px of height, has %2").arg(l->heightForWidth(l->width())).arg(l->height());
            return {};
        }
        const QSize need = l->sizeHint() - (l->size() - room.size()) - QSize(2 * l->margin(), 2 * l->margin());
        const QSize text = fm.size(Qt::TextShowMnemonic, l->buddy() ? Plain(l->text()) : l->text());
        // Rich text measured as characters would count its tags as well, so its width comes from
        // the label's size hint; plain text is measured with the font.
        const QSize shown = l->textFormat() == Qt::PlainText || !Qt::mightBeRichText(l->text()) ? text : need;
        const int height = InkHeight(fm, l->text());
        if (shown.width() > room.width() || height > room.height())
            return QStringLiteral("text \"%1\" needs %2x%3, has %4x%5")
                .arg(l->text()).arg(shown.width()).arg(height).arg(room.width()).arg(room.height());
        return {};
    }
    // Has to come before the general button branch, which would match these too but does not count
    // the indicator beside the text. The size hint does.
    if (auto* b = qobject_cast<const QCheckBox*>(w); b || qobject_cast<const QRadioButton*>(w)) {
        auto* button = static_cast<const QAbstractButton*>(w);
        if (button->text().isEmpty())
            return {};
        if (button->sizeHint().width() > button->width() || InkHeight(fm, button->text()) > button->height())
            return QStringLiteral("text \"%1\" needs %2 px, has %3").arg(button->text()).arg(button->sizeHint().width()).arg(button->width());
        return {};
    }
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        if (b->text().isEmpty())
            return {};
        const int margin = w->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w);
        const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
        // Text 60 px wide, a 16 px icon with its 4 px and a margin of 6 need 86 px, so a button 80
        // px wide is reported.
        const int need = fm.horizontalAdvance(Plain(b->text())) + icon + margin;
        if (need > b->width() || InkHeight(fm, b->text()) > b->height())
            return QStringLiteral("text \"%1\" needs %2 px, has %3").arg(b->text()).arg(need).arg(b->width());
        return {};
    }
    if (auto* c = qobject_cast<const QComboBox*>(w)) {
        if (c->currentText().isEmpty())
            return {};
        // The style is asked for the edit field alone, since the arrow and the frame take part of
        // the box's width. Only the current entry is measured, not the others in the list.
        QStyleOptionComboBox o;
        o.initFrom(c);
        o.editable = c->isEditable();
        o.frame = c->hasFrame();
        o.currentText = c->currentText();
        const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, c);
        if (fm.horizontalAdvance(c->currentText()) > field.width() || InkHeight(fm, c->currentText()) > field.height())
            return QStringLiteral("text \"%1\" needs %2 px, has %3").arg(c->currentText())
                .arg(fm.horizontalAdvance(c->currentText())).arg(field.width());
        return {};
    }
    if (auto* e = qobject_cast<const QLineEdit*>(w)) {
        // A field shows at least its text's height; its value's width fits or it scrolls.
        if (InkHeight(fm, e->text()) > e->height())
            return QStringLiteral("text needs %1 px of height, has %2").arg(InkHeight(fm, e->text())).arg(e->height());
        return {};
    }
    if (auto* view = qobject_cast<const QAbstractItemView*>(w)) {
        // A column's title fits its column; a list wider than its view scrolls.
        const QHeaderView* header = nullptr;
        if (auto* table = qobject_cast<const QTableView*>(view))
            header = table->horizontalHeader();
        else if (auto* tree = qobject_cast<const QTreeView*>(view))
            header = tree->header();
        // A plain list has no header, and a header without a model has no titles to measure.
        if (!header || header->isHidden() || !header->model())
            return {};
        const QFontMetrics hm(header->font());
        const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        // Returns at the first column too narrow, so a table gives one line at most. With a header
        // margin of 4 a title 70 px wide needs 78 px, and a section of 75 is reported.
        for (int i = 0; i < header->count(); ++i) {
            if (header->isSectionHidden(i))
                continue;
            const QString title = header->model()->headerData(i, Qt::Horizontal).toString();
            const int need = hm.horizontalAdvance(title) + margins;
            if (need > header->sectionSize(i))
                return QStringLiteral("column \"%1\" needs %2 px, has %3").arg(title).arg(need).arg(header->sectionSize(i));
        }
        return {};
    }
    if (auto* bar = qobject_cast<const QTabBar*>(w)) {
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i))
                continue;
            const QRect r = bar->tabRect(i);
            const int need = fm.horizontalAdvance(Plain(bar->tabText(i)));
            // A tab fails in two ways: it lies partly outside the bar, or its text is wider than
            // the tab. The first also catches tabs that can only be reached by scrolling the bar.
            if (!bar->rect().contains(r) || need > r.width())
                return QStringLiteral("tab \"%1\" needs %2 px at %3 in a bar %4 wide")
                    .arg(bar->tabText(i)).arg(need).arg(RectText(r)).arg(bar->width());
        }
        return {};
    }
    return {};
}

} // namespace

QString ShownText(QString Text)
{
    // Pairs are parked under a control character before the single signs go; removing first would
    // lose both signs of a pair. "Save && &Exit" becomes "Save & Exit".
    Text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    Text.remove(QLatin1Char('&'));
    Text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return Text;
}

QStringList WindowProblems(QWidget* Window)
{
    QStringList problems;
    const QScreen* screen = Window->screen();
    // Without a screen there is nothing to compare with, and the check below is left out.
    const QRect desk = screen ? screen->availableGeometry() : QRect();
    if (screen && !desk.contains(Window->frameGeometry()))
        problems << QStringLiteral("window %1 %2 is outside the screen %3")
                        .arg(Name(Window), RectText(Window->frameGeometry()), RectText(desk));
    // The entries of a menu bar are drawn by the bar and are not child widgets, so the loop over
    // the controls would miss them. menuWidget() gives null where menuBar() would create an empty
    // bar.
    if (auto* main = qobject_cast<QMainWindow*>(Window); main && main->menuWidget())
        if (auto* bar = qobject_cast<QMenuBar*>(main->menuWidget()))
            for (QAction* a : bar->actions())
                if (a->isVisible() && !bar->rect().contains(bar->actionGeometry(a)))
                    problems << QStringLiteral("menu \"%1\" is outside the menu bar").arg(a->text());

    QList<QWidget*> controls;
    for (QWidget* w : Window->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisible() || !IsControl(w) || InsideAControl(w, Window))
            continue;
        // The scroll bars of Qt's scrolling boxes are parts of the box.
        if (w->parentWidget() && w->parentWidget()->objectName().startsWith(QLatin1String("qt_scrollarea_")))
            continue;
        controls << w;
        const QWidget* frame = Frame(w, Window);
        // In the frame's own coordinates, to match frame->rect(), which starts at 0,0. At (150,10
        // 60x20) in a frame 200 wide a control ends at 210 and is reported.
        const QRect r = frame == Window ? InWindow(w, Window) : QRect(w->mapTo(frame, QPoint(0, 0)), w->size());
        if (!frame->rect().contains(r))
            problems << QStringLiteral("%1 %2 is outside %3 %4").arg(Name(w), RectText(r), Name(frame), RectText(frame->rect()));
        // Cut by its parent even when inside the window.
        else if (QWidget* p = w->parentWidget(); p && p != frame && !p->rect().contains(w->geometry()))
            problems << QStringLiteral("%1 %2 is cut by %3 %4").arg(Name(w), RectText(w->geometry()), Name(p), RectText(p->rect()));
        // Independent of the position checks, so one control can give two lines.
        if (const QString cut = CutText(w); !cut.isEmpty())
            problems << QStringLiteral("%1: %2").arg(Name(w), cut);
    }
    // Starting j after i takes each pair once: 10 controls make 45 comparisons.
    for (int i = 0; i < controls.size(); ++i)
        for (int j = i + 1; j < controls.size(); ++j) {
            QWidget* a = controls[i];
            QWidget* b = controls[j];
            if (IsAncestor(a, b) || IsAncestor(b, a))
                continue;
            // Controls that only touch do not overlap: (0,0 50x20) and (50,0 50x20) share no
            // pixel. The line reported gives the full rectangles, not the visible parts compared
            // here.
            const QRect overlap = Shown(a, Window) & Shown(b, Window);
            if (overlap.isEmpty())
                continue;
            problems << QStringLiteral("%1 %2 and %3 %4 cover each other")
                            .arg(Name(a), RectText(InWindow(a, Window)), Name(b), RectText(InWindow(b, Window)));
        }
    return problems;
}

QStringList WalkEveryPage(QWidget* Window)
{
    // Covers the page each tab widget has on show, which is why the loop below skips that index.
    QStringList problems = WindowProblems(Window);
    for (QTabWidget* pages : Window->findChildren<QTabWidget*>()) {
        if (!pages->isVisible())
            continue;
        const int shown = pages->currentIndex();
        for (int i = 0; i < pages->count(); ++i) {
            if (i == shown || !pages->isTabVisible(i))
                continue;
            pages->setCurrentIndex(i);
            // Lets the new page be laid out and shown before it is measured.
            QApplication::processEvents();
            for (const QString& p : WindowProblems(Window))
                problems << pages->widget(i)->objectName() + QStringLiteral(": ") + p;
        }
        // The next tab widget is walked with this one back on its first page.
        pages->setCurrentIndex(shown);
    }
    // Lines count as equal only with the page name in front, so the same misfit seen on two named
    // pages stays as two lines.
    problems.removeDuplicates();
    return problems;
}
