#pragma once
// A drop-down list of choices bound to one parameter whose values are the positions of the
// choices: item 0 stands for user value 0, item 1 for 1, and so on. It selects the item that
// matches the parameter and writes the position of the chosen item back.

#include "BoundField.h"
#include "ComboBoxKeys.h"

class TQorComboBox : public TComboBoxKeys, public TBoundField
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

    TChildLabel* ComboLabel() const { return FieldLabel(); }

    // The item position that stands for a user value: trunc(value + 0.5).
    static int PositionOf(double Value);

protected:
    void Commit() override;
    bool ArrowClosed(bool Next) override;

    // Selects the item of a user value and remembers it as the saved index.
    void ShowData(double v) override;

    bool event(QEvent* e) override;
};
