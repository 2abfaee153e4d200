#pragma once
// The keyboard scheme of the drop-down choice lists: a choice is pending while the list is
// open; Enter commits it (or opens the list), a change made with the list closed commits at
// once, Escape in an open list returns to the saved choice, Up and Down wrap in an open list
// and move along the window's fields in a closed one, Left and Right never change the choice.
// The bound combo box and the key combo share it and differ in what a commit does and where
// the arrows go.

#include "FocusChain.h"

#include <QComboBox>
#include <functional>

class TComboBoxKeys : public QComboBox
{
    Q_OBJECT

public:
    explicit TComboBoxKeys(QWidget* Parent = nullptr);

    // The list is open.
    bool DroppedDown() const;
    bool Pending() const { return m_pending; }
    int SavedIndex() const { return m_savedIndex; }

    void showPopup() override;

    // The window's handlers.
    std::function<void(QObject* Sender)> OnChange;
    // A choice is made: Enter in the open list, a click on an item, or a change with the
    // list closed (moving through the open list is no choice yet).
    std::function<void(QObject* Sender)> OnChoice;
    std::function<void(QObject* Sender)> OnEnter;
    std::function<void(QObject* Sender)> OnExit;

protected:
    // The list opens.
    virtual void DropDown();
    // The choice changed through the installer.
    virtual void Change();
    // Writes the current choice; the base remembers it as the saved index.
    virtual void Commit();
    // Up (Next false) or Down with the list closed; true when the key is used up.
    virtual bool ArrowClosed(bool Next) = 0;
    virtual void DoEnter();
    virtual void DoExit();

    // What Enter does: commit a pending choice, otherwise open the list.
    void HandleEnter();
    void SetSavedIndex(int i) { m_savedIndex = i; }
    // Selects position i, or nothing when i lies outside the list; no change is reported.
    void SelectPosition(int i);

    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ListKey(QKeyEvent* e);
    void FollowListSelection(int row);

    int m_savedIndex = 0;
    bool m_pending = false;
    bool m_inListKey = false;
    TFieldEntry m_entry; // between DoEnter and DoExit
};
