#pragma once
// A number field with its own limits, step and stored value, not bound to a data item, and
// with a chain of neighbours that skips the fields which cannot take the focus.

#include "Component.h"
#include "ControlTypes.h"
#include "FocusChain.h"
#include "NumberField.h"

class TNumericEdit : public TNumberField, public TFreeNotifications, public TChainLink
{
    Q_OBJECT
    Q_PROPERTY(bool DisableLimit READ DisableLimit WRITE SetDisableLimit)
    Q_PROPERTY(int DataCode READ DataCode WRITE SetDataCode)
    Q_PROPERTY(int DataIndex READ DataIndex WRITE SetDataIndex)
    Q_PROPERTY(QWidget* NextControl READ NextControl WRITE SetNextControl)
    Q_PROPERTY(QWidget* PrevControl READ PrevControl WRITE SetPrevControl)
    Q_PROPERTY(int VisibilityLevel READ VisibilityLevel WRITE SetVisibilityLevel)

public:
    explicit TNumericEdit(QWidget* Parent = nullptr);
    ~TNumericEdit() override;

    bool DisableLimit() const { return m_disableLimit; }
    void SetDisableLimit(bool v) { m_disableLimit = v; }
    int DataCode() const { return m_dataCode; }
    void SetDataCode(int v) { m_dataCode = v; }
    int DataIndex() const { return m_dataIndex; }
    void SetDataIndex(int v) { m_dataIndex = v; }
    VibibilityCode VisibilityLevel() const { return m_visibilityLevel; }
    void SetVisibilityLevel(VibibilityCode v) { m_visibilityLevel = v; }

    QWidget* NextControl() const { return m_next; }
    void SetNextControl(QWidget* c);
    QWidget* PrevControl() const { return m_prev; }
    void SetPrevControl(QWidget* c);

    // The first field along the chain that can take the focus, or null.
    QWidget* GetNextControl() const { return ChainTarget(m_next, true); }
    QWidget* GetPrevControl() const { return ChainTarget(m_prev, false); }

    QWidget* ChainNext() const override { return m_next; }
    QWidget* ChainPrev() const override { return m_prev; }

protected:
    bool LimitsDisabled() const override { return m_disableLimit; }
    bool ThousandsTypesDecimal() const override { return true; }
    bool AnyPrecisionTakesDecimals() const override { return true; }
    void EnterMovesOn() override;
    void ArrowMovesOn(bool Next) override;

    void Notification(QObject* c, TOperation op) override;
    QObject* NotificationContext() override { return this; }

private:
    bool m_disableLimit = false;
    int m_dataCode = -1;
    int m_dataIndex = -1;
    VibibilityCode m_visibilityLevel = 90;
    QWidget* m_next = nullptr; // not owned
    QWidget* m_prev = nullptr; // not owned
};
