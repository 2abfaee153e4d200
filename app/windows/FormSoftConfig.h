#pragma once
// The software configuration window: the power, other, idle and cruise settings in bound
// value edits with the limit hint, and every configuration parameter on the all-parameters
// tab. Opened modally from the configuration window; every change goes to the unit at once,
// or to memory while no unit is connected.

#include <QDialog>
#include <QList>

class QTabWidget;
class TAllParametersPage;
class TLimitHint;
class TSerialDataModule;
class TValueEditEx;

class TFormSoftConfig : public QDialog
{
    Q_OBJECT
public:
    explicit TFormSoftConfig(TSerialDataModule* DataModule, QWidget* Parent = nullptr);

    // The window's texts in the translator's current language.
    void ApplyTexts();

    QTabWidget* PageControl() const { return m_pages; }
    // The all-parameters tab (its table is built when the tab is first shown or asked for).
    TAllParametersPage* AllParameters() const { return m_all; }
    TLimitHint* LimitHint() const { return m_hint; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    // The tab captions in a smaller font where the window is too narrow for them all.
    void FitTabCaptions();
    void BuildFieldTabs();

    TSerialDataModule* m_dm;
    QTabWidget* m_pages = nullptr;
    TAllParametersPage* m_all = nullptr;
    TLimitHint* m_hint = nullptr;
    QList<TValueEditEx*> m_fields; // in the order of SoftwareFields()
};
