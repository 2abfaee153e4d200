#include "ComboBoxKeys.h"

#include "KeyCharacter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

TComboBoxKeys::TComboBoxKeys(QWidget* Parent) : QComboBox(Parent)
{
    setEditable(false); // a list of choices without an edit part
    // Keys typed into the open list come here first.
    view()->installEventFilter(this);
    connect(this, &QComboBox::activated, this, [this](int) { Change(); });
}

bool TComboBoxKeys::DroppedDown() const
{
    return view() && view()->isVisible();
}

void TComboBoxKeys::showPopup()
{
    DropDown();
    QComboBox::showPopup();
}

void TComboBoxKeys::DropDown()
{
    m_pending = true;
}

void TComboBoxKeys::Change()
{
    if (OnChange)
        OnChange(this);
    if (!DroppedDown()) {
        // A choice made with the list closed (or by a click that closed it) counts at once.
        m_pending = true;
        HandleEnter();
    }
}

void TComboBoxKeys::Commit()
{
    m_savedIndex = currentIndex();
    if (OnChoice)
        OnChoice(this);
}

void TComboBoxKeys::HandleEnter()
{
    if (m_pending)
        Commit();
    else
        showPopup();
    m_pending = DroppedDown();
}

void TComboBoxKeys::SelectPosition(int i)
{
    setCurrentIndex(i >= 0 && i < count() ? i : -1);
}

void TComboBoxKeys::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Right:
        e->accept();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (ArrowClosed(e->key() == Qt::Key_Down)) {
            e->accept();
            return;
        }
        QComboBox::keyPressEvent(e);
        return;
    default:
        break;
    }
    const int ch = KeyCharacter(e);
    if (ch == KeyCharEnter) {
        e->accept();
        HandleEnter();
        return;
    }
    if (ch >= 0x20 && ch != 0x7F) {
        // The base's incremental search; the character goes no further.
        QComboBox::keyPressEvent(e);
        m_pending = DroppedDown();
        e->accept();
        return;
    }
    QComboBox::keyPressEvent(e);
}

bool TComboBoxKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view() && event->type() == QEvent::KeyPress && !m_inListKey)
        return ListKey(static_cast<QKeyEvent*>(event));
    if (watched == view() && event->type() == QEvent::FocusOut) {
        // The focus going from the open list to another control leaves the field.
        QWidget* now = QApplication::focusWidget();
        if (m_entry.LeaveIf(now && now != this && !view()->window()->isAncestorOf(now)))
            DoExit();
    }
    return QComboBox::eventFilter(watched, event);
}

// A key in the open list. Returns true when the list must not see it (again).
bool TComboBoxKeys::ListKey(QKeyEvent* e)
{
    QAbstractItemView* list = view();
    const int row = list->currentIndex().row();
    const int last = count() - 1;
    switch (e->key()) {
    case Qt::Key_Escape:
        hidePopup();
        m_pending = false;
        SelectPosition(m_savedIndex);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        return true;
    case Qt::Key_Up:
        if (row == 0 && last >= 0) {
            list->setCurrentIndex(model()->index(last, modelColumn(), rootModelIndex()));
            FollowListSelection(last);
            return true;
        }
        break;
    case Qt::Key_Down:
        if (row == last && last >= 0) {
            list->setCurrentIndex(model()->index(0, modelColumn(), rootModelIndex()));
            FollowListSelection(0);
            return true;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The highlighted item is the choice; Enter commits it and closes the list.
        if (row >= 0 && row != currentIndex())
            setCurrentIndex(row);
        if (m_pending)
            Commit();
        hidePopup();
        m_pending = false;
        return true;
    default:
        break;
    }
    // Everything else moves through the list as the list does it; the choice follows.
    m_inListKey = true;
    QCoreApplication::sendEvent(list, e);
    m_inListKey = false;
    const int now = list->currentIndex().row();
    if (now != row)
        FollowListSelection(now);
    if (KeyCharacter(e) >= 0x20)
        m_pending = DroppedDown();
    return true;
}

void TComboBoxKeys::FollowListSelection(int row)
{
    if (row == currentIndex())
        return;
    setCurrentIndex(row);
    Change();
}

void TComboBoxKeys::focusInEvent(QFocusEvent* e)
{
    QComboBox::focusInEvent(e);
    if (m_entry.Enter())
        DoEnter();
}

void TComboBoxKeys::focusOutEvent(QFocusEvent* e)
{
    // The open list takes the focus while it is shown; that is no leaving.
    QWidget* now = QApplication::focusWidget();
    QWidget* popup = view() ? view()->window() : nullptr;
    const bool intoList = now && popup && (now == popup || popup->isAncestorOf(now));
    if (m_entry.LeaveIf(!intoList && IsFieldFocusMove(e->reason())))
        DoExit();
    QComboBox::focusOutEvent(e);
}

void TComboBoxKeys::DoEnter()
{
    m_pending = false;
    m_savedIndex = currentIndex();
    if (OnEnter)
        OnEnter(this);
}

void TComboBoxKeys::DoExit()
{
    if (DroppedDown())
        hidePopup();
    if (OnExit)
        OnExit(this);
}
