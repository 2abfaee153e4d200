#pragma once
// One axis of the map grid: the header row (columns) or the header column (rows). It shows
// the breakpoints of a vector parameter, fixed texts, or nothing, and carries the texts and
// the order rule of the breakpoint dialog. A sub-component of its grid.

#include "Component.h"
#include "ControlTypes.h"

#include <QStringList>

class TQorGrid;
class TQorVector;

enum TGridRefType { rtNone, rtData, rtStrings };
enum TRefSortType { stNone, stAscent, stDescent };

class TGridReference : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QStringList Descriptions READ Descriptions WRITE SetDescriptions)
    Q_PROPERTY(QString DataFormat READ DataFormat WRITE SetDataFormat)
    Q_PROPERTY(int Type READ TypeValue WRITE SetTypeValue)
    Q_PROPERTY(TQorVector* Data READ Data WRITE SetData)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(QStringList MsgStrings READ MsgStrings WRITE SetMsgStrings)
    Q_PROPERTY(int SortType READ SortTypeValue WRITE SetSortTypeValue)
    Q_PROPERTY(Ctl::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_MOC_INCLUDE("QorVector.h")

public:
    TGridReference(TQorGrid* Grid, const QString& Name);
    // Leaves the vector's notification list.
    ~TGridReference() override;

    static QStringList DefaultMsgStrings();

    QStringList Descriptions() const { return m_descriptions; }
    void SetDescriptions(const QStringList& Lines);
    QString DataFormat() const { return m_dataFormat; }
    void SetDataFormat(const QString& Format);
    TGridRefType Type() const { return m_type; }
    void SetType(TGridRefType Value);
    TQorVector* Data() const { return m_data; }
    // Leaves the old vector's notification list and joins the new one's.
    void SetData(TQorVector* Vector);
    bool Visible() const { return m_visible; }
    void SetVisible(bool Value);
    QStringList MsgStrings() const { return m_msgStrings; }
    void SetMsgStrings(const QStringList& Lines) { m_msgStrings = Lines; }
    TRefSortType SortType() const { return m_sortType; }
    void SetSortType(TRefSortType Value) { m_sortType = Value; }
    Ctl::TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(Ctl::TAlignment Value);

    TQorGrid* Grid() const { return m_grid; }

protected:
    bool event(QEvent* e) override;
    void Notification(QObject* c, TOperation op) override;

private:
    int TypeValue() const { return int(m_type); }
    void SetTypeValue(int v) { SetType(TGridRefType(v)); }
    int SortTypeValue() const { return int(m_sortType); }
    void SetSortTypeValue(int v) { SetSortType(TRefSortType(v)); }
    void RepaintGrid();

    TQorGrid* m_grid;
    QStringList m_descriptions;
    QString m_dataFormat;
    TGridRefType m_type = rtData;
    TQorVector* m_data = nullptr; // not owned
    bool m_visible = true;
    QStringList m_msgStrings;
    TRefSortType m_sortType = stNone;
    Ctl::TAlignment m_alignment = Ctl::taCenter;
};
