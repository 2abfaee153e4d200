#pragma once
// The field in which the installer types the value of one scalar parameter. It shows the
// parameter's user value as number text, lets through only characters that can form a valid
// number for that parameter, writes the value on Enter and moves along the window's chain of
// fields. It owns a caption label and a run-time resizer, and it can hide or disable itself
// while the unit reports its parameter as not defined.

#include "BoundField.h"
#include "ControlTypes.h"
#include "LineField.h"

class TValueEditEx : public TLineField, public TBoundField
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

    TChildLabel* EditLabel() const { return FieldLabel(); }

    bool Validation() const { return m_validation; }
    void SetValidation(bool v) { m_validation = v; }
    TDataDefinedAspect DataNotDefinedAspect() const { return m_aspect; }
    void SetDataDefAspect(TDataDefinedAspect a);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment a);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool v);

    // The defined mark: cleared while the unit reports the parameter as not defined.
    bool DataDefined() const { return m_defined; }

    // Writes the text to the parameter; false (text restored when it was no number) on failure.
    bool AcquireValue();
    void RefreshDataDefinitionAspect(bool Defined);
    void UpdateHeight();
    void AdjustHeight();

protected:
    // The character filter, one typed character at a time.
    void KeyPress(int Ch, QKeyEvent* e) override;
    // Returns true when the key is cleared (the base does not see it).
    bool KeyDown(QKeyEvent* e) override;
    void DoEnter() override;
    void DoExit() override;

    void ShowData(double v) override;
    void WMDataChanged(TMessage& m) override;
    void WMComError(TMessage& m) override;

    bool event(QEvent* e) override;

private:
    // The parameter's current value, when one is bound.
    void ShowValue();
    // "?" in place of a value the parameter does not know (ValueUnknown).
    void ShowUnknown();

    bool m_validation = true;
    TDataDefinedAspect m_aspect = ddNone;
    TAlignment m_alignment = taRightJustify;
    bool m_autoSize = false;
    bool m_defined = true;
};
