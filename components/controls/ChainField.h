#pragma once
// What the numeric edit and the key combo share: the window's tags, stored and never
// interpreted, and a chain of neighbours whose walk passes through the fields of this kind
// that cannot take the focus.

#include "Component.h"
#include "ControlTypes.h"
#include "FieldNeighbours.h"
#include "FocusChain.h"

class TChainField : public TFreeNotifications, public TFieldNeighbours, public TChainLink
{
public:
    ~TChainField() override;

    int DataCode() const { return m_dataCode; }
    void SetDataCode(int v) { m_dataCode = v; }
    int DataIndex() const { return m_dataIndex; }
    void SetDataIndex(int v) { m_dataIndex = v; }
    VibibilityCode VisibilityLevel() const { return m_visibilityLevel; }
    void SetVisibilityLevel(VibibilityCode v) { m_visibilityLevel = v; }

    // The first field along the chain that can take the focus, or null.
    QWidget* GetNextControl() const { return ChainTarget(NextControl(), true); }
    QWidget* GetPrevControl() const { return ChainTarget(PrevControl(), false); }

    QWidget* ChainNext() const override { return NextControl(); }
    QWidget* ChainPrev() const override { return PrevControl(); }

protected:
    // Gives the focus to the chain target after (Next) or before this field; false when the
    // chain has none.
    bool FocusChainTarget(bool Next);

    TFreeNotifications& Watcher() override { return *this; }
    void Notification(QObject* c, TOperation op) override;

private:
    int m_dataCode = -1;
    int m_dataIndex = -1;
    VibibilityCode m_visibilityLevel = 90;
};
