#pragma once
// The live panel of the configuration window: the running engine's values as value labels
// and the two rows of band lamps (three lambda lamps, four TPS lamps), each lamp a gauge shown
// full or empty. The labels follow their live values by themselves; the lamps follow the
// lamp rules through SetLamp.

#include <QFrame>
#include <QList>
#include <memory>

namespace Ui { class LivePanel; }
class QProgressBar;
class QToolButton;
class TQorLabel;

class TLivePanel : public QFrame
{
    Q_OBJECT
public:
    explicit TLivePanel(QWidget* Parent = nullptr);
    ~TLivePanel() override;

    // Sets the named lamp (LMDProgressFillLambda0..2, LMDProgressFillTPS0..3) to Percent;
    // false when the panel has no such lamp.
    bool SetLamp(const QString& Name, int Percent);
    // The named lamp's percentage, -1 when there is no such lamp.
    int Lamp(const QString& Name) const;
    // Every lamp off: no band is known (the unit is not there).
    void ClearLamps();

    QList<TQorLabel*> LiveLabels() const;
    QList<QProgressBar*> Lamps() const;
    // The button that opens the live chart.
    QToolButton* ChartButton() const;

private:
    std::unique_ptr<Ui::LivePanel> ui;
};
