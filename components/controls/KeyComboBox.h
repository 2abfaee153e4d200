#pragma once
// A drop-down list of choices with the keyboard scheme of the bound combo box and the chain
// of the numeric edit, but without a data item: a commit only remembers the choice.

#include "ChainField.h"
#include "ComboBoxKeys.h"

class TKeyComboBox : public TComboBoxKeys, public TChainField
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

    bool MoveFocus() const { return m_moveFocus; }
    void SetMoveFocus(bool v) { m_moveFocus = v; }

protected:
    bool ArrowClosed(bool Next) override;
    QObject* NotificationContext() override { return this; }

private:
    bool m_moveFocus = true;
};
