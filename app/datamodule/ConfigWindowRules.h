#pragma once
// What the rules between parameters do to the configuration window: the window implements
// this; without a window the rules only change the parameters.

#include <QString>

class TConfigWindowRules
{
public:
    virtual ~TConfigWindowRules() = default;
    virtual void SetFieldEnabled(const QString& Name, bool Enabled) = 0;
    virtual void SetFieldVisible(const QString& Name, bool Visible) = 0;
    // The window's option visibility: the fields of the three option check boxes.
    virtual void OptionVisibility() = 0;
    // A lamp (LMDProgressFillLambda0..2, LMDProgressFillTPS0..3) at 0 or 100 percent.
    virtual void SetLamp(const QString& Name, int Percent) = 0;
    // The commutator list's selection: -1 none, else the item's position.
    virtual void SelectCommutator(int Index) = 0;
};
