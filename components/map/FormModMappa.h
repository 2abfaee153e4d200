#pragma once
// The value dialog of the map grid: one amount and how it applies to the selected cells
// (0 absolute, 1 relative, 2 percentage, the index of the chosen mode). It remembers the mode
// chosen when it last closed.

#include <QDialog>
#include <memory>

class QGroupBox;
class QPushButton;
class QRadioButton;
class TNumericEdit;

namespace Ui {
class FormModMappa;
}

enum ModifyMode { mmAbsolute = 0, mmRelative = 1, mmPercentage = 2 };

class TFormModMappa : public QDialog
{
    Q_OBJECT
public:
    explicit TFormModMappa(QWidget* Owner);
    ~TFormModMappa() override;

    TNumericEdit* EditValore() const;
    QGroupBox* GroupModalita() const;
    QPushButton* ButtonOK() const;
    QPushButton* ButtonAnnulla() const;
    // The radio items of the mode group, 0 to 2.
    QRadioButton* ModeItem(int Index) const;

    int ItemIndex() const;
    void SetItemIndex(int Index);
    // The mode chosen when the dialog last closed (0 before the first closing).
    int LastMode() const { return m_lastMode; }

    // Closing, with OK or Cancel: the chosen mode becomes the last mode.
    void done(int Result) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<Ui::FormModMappa> m_ui;
    unsigned char m_lastMode = 0;
};
