#pragma once
// The field in which the installer types the value of one scalar parameter. It shows the
// parameter's user value as number text, lets through only characters that can form a valid
// number for that parameter, writes the value on Enter and moves along the window's chain of
// fields. It owns a caption label and a run-time resizer, and it can hide or disable itself
// while the unit reports its parameter as not defined.

#include "ChildLabel.h"
#include "Component.h"
#include "ControlTypes.h"
#include "QorNumber.h"
#include "Resizer.h"

#include <QLineEdit>
#include <functional>

class TMessage;

class TValueEditEx : public QLineEdit, public TFreeNotifications
{
    Q_OBJECT
    Q_PROPERTY(TChildLabel* EditLabel READ EditLabel)
    Q_PROPERTY(TResizer* Resizer READ Resizer)
    Q_PROPERTY(TQorNumber* Value READ Value WRITE SetNumber)
    Q_PROPERTY(bool Validation READ Validation WRITE SetValidation)
    Q_PROPERTY(QWidget* NextControl READ NextControl WRITE SetNextControl)
    Q_PROPERTY(QWidget* PrevControl READ PrevControl WRITE SetPrevControl)
    Q_PROPERTY(bool ArrowMoveFocus READ ArrowMoveFocus WRITE SetArrowMoveFocus)
    Q_PROPERTY(Ctl::TDataDefinedAspect DataNotDefinedAspect READ DataNotDefinedAspect WRITE SetDataDefAspect)
    Q_PROPERTY(Ctl::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)

public:
    explicit TValueEditEx(QWidget* Parent = nullptr);
    ~TValueEditEx() override;

    TChildLabel* EditLabel() const { return m_label; }
    TResizer* Resizer() const { return m_resizer; }

    TQorNumber* Value() const { return m_value; }
    // Leaves the old parameter's listeners and joins the new one's; the text stays until the
    // next data message or InitData.
    void SetNumber(TQorNumber* Number);

    bool Validation() const { return m_validation; }
    void SetValidation(bool v) { m_validation = v; }
    QWidget* NextControl() const { return m_next; }
    void SetNextControl(QWidget* c);
    QWidget* PrevControl() const { return m_prev; }
    void SetPrevControl(QWidget* c);
    bool ArrowMoveFocus() const { return m_arrowMoveFocus; }
    void SetArrowMoveFocus(bool v) { m_arrowMoveFocus = v; }
    TDataDefinedAspect DataNotDefinedAspect() const { return m_aspect; }
    void SetDataDefAspect(TDataDefinedAspect a);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment a);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool v);

    // The defined mark: cleared while the unit reports the parameter as not defined.
    bool DataDefined() const { return m_defined; }

    // Forces a read of the parameter and shows it; false when the read from the unit failed.
    bool InitData();
    // Writes the text to the parameter; false (text restored when it was no number) on failure.
    bool AcquireValue();
    void FocusNextControl();
    void FocusPrevControl();
    void RefreshDataDefinitionAspect(bool Defined);
    void UpdateHeight();
    void AdjustHeight();
    void SetupInternalLabel();

    // The window's enter and exit handlers.
    std::function<void(QObject* Sender)> OnEnter;
    std::function<void(QObject* Sender)> OnExit;

protected:
    // The character filter, one typed character at a time.
    virtual void KeyPress(int Ch, QKeyEvent* e);
    // Returns true when the key is cleared (the base does not see it).
    virtual bool KeyDown(QKeyEvent* e);
    virtual void DoEnter();
    virtual void DoExit();

    virtual void WMDataAvailable(TMessage& m);
    virtual void WMDataChanged(TMessage& m);
    virtual void WMComError(TMessage& m);

    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void Notification(QObject* c, TOperation op) override;
    QObject* NotificationContext() override { return this; }

private:
    void ShowValue();
    int SelectionStart() const;
    void Unwatch(QObject* c);

    TChildLabel* m_label = nullptr;
    TResizer* m_resizer = nullptr;
    TQorNumber* m_value = nullptr; // not owned
    QWidget* m_next = nullptr;     // not owned
    QWidget* m_prev = nullptr;     // not owned
    bool m_validation = true;
    bool m_arrowMoveFocus = true;
    TDataDefinedAspect m_aspect = ddNone;
    TAlignment m_alignment = taRightJustify;
    bool m_autoSize = false;
    bool m_defined = true;
    bool m_entered = false; // between DoEnter and DoExit
};
