#pragma once
// A drop-down list of choices bound to one parameter whose values are the positions of the
// choices: item 0 stands for user value 0, item 1 for 1, and so on. It selects the item that
// matches the parameter and writes the position of the chosen item back.

#include "ChildLabel.h"
#include "ComboBoxKeys.h"
#include "Component.h"
#include "QorNumber.h"
#include "Resizer.h"

class TMessage;

class TQorComboBox : public TComboBoxKeys, public TFreeNotifications
{
    Q_OBJECT
    Q_PROPERTY(TQorNumber* Value READ Value WRITE SetNumber)
    Q_PROPERTY(TChildLabel* ComboLabel READ ComboLabel)
    Q_PROPERTY(TResizer* Resizer READ Resizer)
    Q_PROPERTY(QWidget* NextControl READ NextControl WRITE SetNextControl)
    Q_PROPERTY(QWidget* PrevControl READ PrevControl WRITE SetPrevControl)
    Q_PROPERTY(bool ArrowMoveFocus READ ArrowMoveFocus WRITE SetArrowMoveFocus)

public:
    explicit TQorComboBox(QWidget* Parent = nullptr);
    ~TQorComboBox() override;

    TQorNumber* Value() const { return m_value; }
    void SetNumber(TQorNumber* Number);
    TChildLabel* ComboLabel() const { return m_label; }
    TResizer* Resizer() const { return m_resizer; }
    QWidget* NextControl() const { return m_next; }
    void SetNextControl(QWidget* c);
    QWidget* PrevControl() const { return m_prev; }
    void SetPrevControl(QWidget* c);
    bool ArrowMoveFocus() const { return m_arrowMoveFocus; }
    void SetArrowMoveFocus(bool v) { m_arrowMoveFocus = v; }

    // Forces a read of the parameter and selects its item; false when the read failed.
    bool InitData();
    void FocusNextControl();
    void FocusPrevControl();

    // The item position that stands for a user value: trunc(value + 0.5).
    static int PositionOf(double Value);

protected:
    void Commit() override;
    bool ArrowClosed(bool Next) override;

    virtual void WMDataChanged(TMessage& m);
    virtual void WMDataAvailable(TMessage& m);

    bool event(QEvent* e) override;
    void Notification(QObject* c, TOperation op) override;
    QObject* NotificationContext() override { return this; }

private:
    void ShowValue(double v);
    void Unwatch(QObject* c);

    TChildLabel* m_label = nullptr;
    TResizer* m_resizer = nullptr;
    TQorNumber* m_value = nullptr; // not owned
    QWidget* m_next = nullptr;     // not owned
    QWidget* m_prev = nullptr;     // not owned
    bool m_arrowMoveFocus = true;
};
