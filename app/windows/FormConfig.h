#pragma once
// The configuration window: the unit's parameters on three tabs of bound controls, the live
// panel, and a status bar with the connection state. Created hidden at start-up, it lives for
// the whole run and is shown modally with the refresher enabled. Its own code adds what the
// controls cannot do alone: which fields are visible, the limit hint beside the field being
// edited, the commutator list, the erase command and the wave construction dialog; and it is
// the window side of the rules between parameters and of the language texts.

#include "ConfigWindowRules.h"
#include "LanguageTarget.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

namespace Ui { class FormConfig; }
class QLabel;
class TConnectionStatus;
#include <QMenu>
class TFormLiveChart;
class TFormSoftConfig;
class TLivePanel;
class TSerialDataModule;

class TFormConfig : public QDialog, public TConfigWindowRules, public TLanguageTarget
{
    Q_OBJECT
public:
    explicit TFormConfig(TSerialDataModule* DataModule, QWidget* Parent = nullptr);
    ~TFormConfig() override;

    // Shows the window modally with the refresher enabled, and disables it when it closes.
    int ShowModal();

    // The pop-up menu of the pages, shared with the main window; one entry per language is
    // added to it ("MenuLingua" followed by the language, Tag the language), each running
    // LanguageClick with the entry as sender.
    void SetPopupMenuConfig(QMenu* Menu, std::function<void(QObject* Sender)> LanguageClick);
    QMenu* PopupMenuConfig() const { return m_popupMenu; }

    // Bound names of the form that found no item or control (empty when all resolve).
    QStringList UnresolvedNames() const { return m_unresolved; }
    TLivePanel* LivePanel() const;
    QString StatusText() const;
    QString PortText() const;

    // --- the window side of the rules ---------------------------------------------------
    void SetFieldEnabled(const QString& Name, bool Enabled) override;
    void SetFieldVisible(const QString& Name, bool Visible) override;
    // The fields of the three option check boxes are visible exactly when their box is ticked.
    void OptionVisibility() override;
    void SetLamp(const QString& Name, int Percent) override;
    void SelectCommutator(int Index) override;
    // The changeover fields for the kind of changeover: disabled for kind 3, the priming time
    // in place of the changeover speed for kinds 2 and 3.
    void ChangeoverDisplay();

    // --- language texts -----------------------------------------------------------------
    void SetText(TTextRole Role, const QString& Object, const QString& Text) override;
    void SetItems(const QString& Object, const QStringList& Items) override;

    // --- handlers -----------------------------------------------------------------------
    void ButtonResetClick();
    // The software configuration window (F4), modal; the live chart (F6, or the live panel's
    // chart button), beside this window, following the same packets.
    void OpenSoftConfig();
    void OpenLiveChart();
    TFormSoftConfig* SoftConfig() const { return m_softConfig; }
    TFormLiveChart* LiveChart() const { return m_liveChart; }
    void QorComboTipoEmulChange();
    void QorComboCommutatoreChange();

protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;

private:
    void FormShow();
    void SelectNextVisibleTab(int Step);
    void QorValEditNGiriCambioEnter(QObject* Sender);
    void QorValEditNGiriCambioExit(QObject* Sender);
    void WMConnectionState(long State);
    void ShowStatus(bool Connected);
    void SetRefresherEnabled(bool Enabled);
    // Rescales for the screen and sets the size constraints.
    void FitScreen();
    QWidget* Field(const QString& Name) const;

    std::unique_ptr<Ui::FormConfig> ui;
    TSerialDataModule* m_dataModule;
    TConnectionStatus* m_status;
    QPointer<QMenu> m_popupMenu;
    QStringList m_unresolved;
    TFormSoftConfig* m_softConfig = nullptr; // children of this window, made when first opened
    TFormLiveChart* m_liveChart = nullptr;
    bool m_waveDialogQueued = false;
};
