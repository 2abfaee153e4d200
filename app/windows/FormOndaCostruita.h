#pragma once
// The wave construction dialog: the high and low times of the emulated square wave, the
// number of waves, and the disconnected-sensor time typed in seconds and kept by the unit as
// a count of 5.12-second periods and a remainder of 20 ms steps.

#include <QDialog>
#include <memory>

namespace Ui { class FormOndaCostruita; }
class TSerialDataModule;

class TFormOndaCostruita : public QDialog
{
    Q_OBJECT
public:
    TFormOndaCostruita(TSerialDataModule* DataModule, QWidget* Owner = nullptr);
    ~TFormOndaCostruita() override;

    // Restores the standard wave in the unit; nothing while no unit is connected.
    void ButtonStandardClick();
    void ButtonOKClick();
    // Escape with no edit pending, and the window's close button, close as OK does: the
    // values are in the unit already.
    void reject() override;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // Enter in the disconnected-sensor field: the typed time goes to the unit.
    void NumericEditSondaSconnessaKeyDown();
    void ShowDisconnectedTime();

    std::unique_ptr<Ui::FormOndaCostruita> ui;
    TSerialDataModule* m_dataModule;
};
