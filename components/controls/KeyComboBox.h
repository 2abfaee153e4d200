#pragma once
// A drop-down list of choices with the keyboard scheme of the bound combo box and the chain
// of the numeric edit, but without a data item: a commit only remembers the choice.

#include "ComboBoxKeys.h"
#include "Component.h"
#include "ControlTypes.h"
#include "FocusChain.h"

class TKeyComboBox : public TComboBoxKeys, public TFreeNotifications, public TChainLink
{
    Q_OBJECT
    Q_PROPERTY(int DataCode READ DataCode WRITE SetDataCode)
    Q_PROPERTY(int DataIndex READ DataIndex WRITE SetDataIndex)
    Q_PROPERTY(int VisibilityLevel READ VisibilityLevel WRITE SetVisibilityLevel)
    // Stored for the windows; the arrows follow the chain either way.
    Q_PROPERTY(bool MoveFocus READ MoveFocus WRITE SetMoveFocus)
    Q_PROPERTY(QWidget* NextControl READ NextControl WRITE SetNextControl)
    Q_PROPERTY(QWidget* PrevControl READ PrevControl WRITE SetPrevControl)

public:
    explicit TKeyComboBox(QWidget* Parent = nullptr);
    ~TKeyComboBox() override;

    int DataCode() const { return m_dataCode; }
    void SetDataCode(int v) { m_dataCode = v; }
    int DataIndex() const { return m_dataIndex; }
    void SetDataIndex(int v) { m_dataIndex = v; }
    VibibilityCode VisibilityLevel() const { return m_visibilityLevel; }
    void SetVisibilityLevel(VibibilityCode v) { m_visibilityLevel = v; }
    bool MoveFocus() const { return m_moveFocus; }
    void SetMoveFocus(bool v) { m_moveFocus = v; }

    QWidget* NextControl() const { return m_next; }
    void SetNextControl(QWidget* c);
    QWidget* PrevControl() const { return m_prev; }
    void SetPrevControl(QWidget* c);
    QWidget* GetNextControl() const { return ChainTarget(m_next, true); }
    QWidget* GetPrevControl() const { return ChainTarget(m_prev, false); }
    QWidget* ChainNext() const override { return m_next; }
    QWidget* ChainPrev() const override { return m_prev; }

protected:
    bool ArrowClosed(bool Next) override;
    void Notification(QObject* c, TOperation op) override;
    QObject* NotificationContext() override { return this; }

private:
    int m_dataCode = -1;
    int m_dataIndex = -1;
    VibibilityCode m_visibilityLevel = 90;
    bool m_moveFocus = true;
    QWidget* m_next = nullptr; // not owned
    QWidget* m_prev = nullptr; // not owned
};
