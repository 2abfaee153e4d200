/*
 * Moves the focus along the neighbour chain and forgets a neighbour that is removed.
 */
#include "ChainField.h"

#include <QWidget>

TChainField::~TChainField()
{
    // Done in this body, while this class's Watcher still answers.
    ReleaseNeighbours();
}

bool TChainField::FocusChainTarget(bool Next)
{
    QWidget* target = Next ? GetNextControl() : GetPrevControl();
    if (!target)
        return false;
    target->setFocus(Next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void TChainField::Notification(QObject* c, TOperation op)
{
    if (op == TOperation::opRemove)
        ForgetNeighbour(c);
}
