#pragma once
// A number field with its own limits, step and stored value, not bound to a data item, and
// with a chain of neighbours that skips the fields which cannot take the focus.

#include "ChainField.h"
#include "NumberField.h"

class TNumericEdit : public TNumberField, public TChainField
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

    bool DisableLimit() const { return m_disableLimit; }
    void SetDisableLimit(bool v) { m_disableLimit = v; }

protected:
    bool LimitsDisabled() const override { return m_disableLimit; }
    bool ThousandsTypesDecimal() const override { return true; }
    bool AnyPrecisionTakesDecimals() const override { return true; }
    void EnterMovesOn() override;
    void ArrowMovesOn(bool Next) override;

    QObject* NotificationContext() override { return this; }

private:
    bool m_disableLimit = false;
};
