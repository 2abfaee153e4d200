/*
 * Finds where the focus goes next and moves it there. ChainTarget walks the links that the fields
 * keep themselves and only returns a candidate. FocusField tries a given target and falls back on
 * FocusTabOrder, which walks the toolkit's ring of widgets. Both walks test their candidates with
 * ControlCanFocus.
 */
#include "FocusChain.h"

#include <QSet>
#include <QWidget>

bool ControlCanFocus(const QWidget* w)
{
    return w && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
}

bool IsFieldFocusMove(Qt::FocusReason r)
{
    return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
}

bool FocusTabOrder(QWidget* From, bool Next)
{
    if (!From)
        return false;
    QWidget* window = From->window();
    QWidget* w = From;
    // The focus chain is a ring; walking it once visits every widget of the window.
    for (int guard = 0; guard < 100000; ++guard) {
        w = Next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == From)
            return false;
        // A widget with a focus proxy is passed over because setFocus on it would land on the
        // proxy instead.
        if (w->window() != window || w->isWindow() || w->focusProxy())
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && ControlCanFocus(w)) {
            w->setFocus(Next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

QWidget* ChainTarget(QWidget* First, bool Next)
{
    QSet<QWidget*> visited;
    for (QWidget* w = First; w;) {
        if (ControlCanFocus(w))
            return w;
        // Two fields that cannot take the focus and link to each other would loop forever; meeting
        // the first one again ends the walk.
        if (visited.contains(w))
            return nullptr;
        visited.insert(w);
        const TChainLink* link = dynamic_cast<const TChainLink*>(w);
        if (!link)
            return nullptr;
        w = Next ? link->ChainNext() : link->ChainPrev();
    }
    return nullptr;
}

void FocusField(QWidget* Self, QWidget* Target, bool Next)
{
    if (Target && ControlCanFocus(Target)) {
        Target->setFocus(Next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return;
    }
    QWidget* from = Self->window()->focusWidget();
    FocusTabOrder(from ? from : Self, Next);
}
