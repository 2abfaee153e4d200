#include "FormConfig.h"
#include "ConnectionStatus.h"
#include "WindowKeys.h"
#include "ui_FormConfig.h"

#include "ProgramTexts.h"
#include "KeyboardMenu.h"
#include "FormBinding.h"
#include "FormLiveChart.h"
#include "FormSoftConfig.h"
#include "LimitHint.h"
#include "FormOndaCostruita.h"
#include "LivePanel.h"
#include "Messages.h"
#include "NumberText.h"
#include "QorConnection.h"
#include "QorLabel.h"
#include "QorNumber.h"
#include "DesignFont.h"
#include "ScreenScaling.h"
#include "SerialDataModule.h"
#include "Translator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QShowEvent>
#include <QStatusBar>
#include <QToolButton>

namespace {

constexpr int kDesignHeight = 576;
constexpr int kLivePanelHeight = 110;
constexpr int kStatusBarHeight = 22;
constexpr int kSwitcherKinds = 2; // "Push-Button Only", "With Level Gauge"

} // namespace

TFormConfig::TFormConfig(TSerialDataModule* DataModule, QWidget* Parent)
    : QDialog(Parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::FormConfig>()), m_dataModule(DataModule)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FormConfig"));
    setFont(DesignFont("Tahoma", 16, true));

    StyleLimitHint(ui->LabelLimite);

    // The window's keys, before its controls see them.
    AddCloseKeys(this, [this] { close(); });
    AddWindowKeys(this, {QKeySequence(Qt::Key_PageDown)}, [this] { SelectNextVisibleTab(1); });
    AddWindowKeys(this, {QKeySequence(Qt::Key_PageUp)}, [this] { SelectNextVisibleTab(-1); });
    AddWindowKeys(this, {QKeySequence(Qt::Key_F4)}, [this] { OpenSoftConfig(); });
    AddWindowKeys(this, {QKeySequence(Qt::Key_F6)}, [this] { OpenLiveChart(); });

    // The same panels as in the main window: the connection state, and the port.
    m_status = new TConnectionStatus(ui->LMDStatusBarMain, m_dataModule);

    m_unresolved = BindFormControls(this, m_dataModule);
    for (TValueEditEx* e : findChildren<TValueEditEx*>()) {
        e->OnEnter = [this](QObject* s) { QorValEditNGiriCambioEnter(s); };
        e->OnExit = [this](QObject* s) { QorValEditNGiriCambioExit(s); };
    }
    // The wave dialog opens once the square wave is chosen, not while the list passes over it.
    ui->QorComboTipoEmul->OnChoice = [this](QObject*) { QorComboTipoEmulChange(); };
    ui->QorComboCommutatore->OnChange = [this](QObject*) { QorComboCommutatoreChange(); };
    connect(ui->ButtonReset, &QPushButton::clicked, this, &TFormConfig::ButtonResetClick);
    connect(ui->ButtonSoftConfig, &QPushButton::clicked, this, &TFormConfig::OpenSoftConfig);
    connect(ui->PanelRealTime->ChartButton(), &QToolButton::clicked, this, &TFormConfig::OpenLiveChart);
    AddKeyboardContextMenu(this, ui->PageControl, [this] { return m_popupMenu.data(); });
    connect(ui->PageControl, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (m_popupMenu)
            m_popupMenu->popup(ui->PageControl->mapToGlobal(p));
    });

    if (m_dataModule) {
        m_dataModule->SetConfigWindow(this);
        m_dataModule->SetConfigWindowTexts(this);
        m_dataModule->AddConnectionStateWindow(this);
    }

    FitScreen();
    // Every parameter holds its default until the unit or a file gives another.
    if (m_dataModule)
        m_dataModule->ResetAllToDefault();

    // The economy option takes the place of the reference panel, which is never shown.
    const int top = ui->PanelRifLambda->y();
    ui->QorCheckBoxGuidaEco->move(ui->QorCheckBoxGuidaEco->x(), top);
    ui->QorValEditIstMinTPS->move(ui->QorValEditIstMinTPS->x(), top + 50);
    ui->PageControl->setTabVisible(ui->PageControl->indexOf(ui->TabSheet4), false);
}

TFormConfig::~TFormConfig()
{
    if (m_dataModule) {
        m_dataModule->SetConfigWindow(nullptr);
        m_dataModule->SetConfigWindowTexts(nullptr);
        m_dataModule->RemoveConnectionStateWindow(this);
    }
}

void TFormConfig::FitScreen()
{
    const QSize screen = ScreenSize(this);
    resize(kDesignScreenWidth, kDesignHeight);
    const TScreenScale scale = ScaleToScreen(this);
    ui->PanelRealTime->setFixedHeight(scale(kLivePanelHeight));
    ui->LMDStatusBarMain->setFixedHeight(scale(kStatusBarHeight));
    // The scale keeps the design inside the screen whatever its shape; the window fills the
    // screen, never more.
    setMaximumSize(screen);
    setMinimumSize(QSize(scale.Cut(808), scale.Cut(580)).boundedTo(screen));
    setWindowState(Qt::WindowMaximized);
}

int TFormConfig::ShowModal()
{
    SetRefresherEnabled(true);
    setWindowState(windowState() | Qt::WindowMaximized);
    const int result = exec();
    SetRefresherEnabled(false);
    return result;
}

void TFormConfig::SetPopupMenuConfig(QMenu* Menu, std::function<void(QObject* Sender)> LanguageClick)
{
    m_popupMenu = Menu;
    if (!Menu || !m_dataModule)
        return;
    TTranslator* t = m_dataModule->Translator();
    for (int i = 0; i < t->MaxLanguages(); ++i) {
        QAction* a = Menu->addAction(t->GetFirstString(i));
        a->setObjectName(QStringLiteral("MenuLingua") + QString::number(i));
        a->setProperty("Tag", i);
        connect(a, &QAction::triggered, this, [a, LanguageClick] {
            if (LanguageClick)
                LanguageClick(a);
        });
    }
}

TLivePanel* TFormConfig::LivePanel() const
{
    return ui->PanelRealTime;
}

QString TFormConfig::StatusText() const
{
    return m_status->StateText();
}

QString TFormConfig::PortText() const
{
    return m_status->PortText();
}

QWidget* TFormConfig::Field(const QString& Name) const
{
    return findChild<QWidget*>(Name);
}

void TFormConfig::SetRefresherEnabled(bool Enabled)
{
    if (m_dataModule)
        m_dataModule->SetRefresherEnabled(Enabled);
}

// --- the window side of the rules --------------------------------------------------------

void TFormConfig::SetFieldEnabled(const QString& Name, bool Enabled)
{
    if (QWidget* w = Field(Name))
        w->setEnabled(Enabled);
}

void TFormConfig::SetFieldVisible(const QString& Name, bool Visible)
{
    if (QWidget* w = Field(Name))
        w->setVisible(Visible);
}

void TFormConfig::OptionVisibility()
{
    const bool fullThrottle = ui->QorCheckBoxAff->isChecked();
    ui->QorValEditPosAff->setVisible(fullThrottle);
    ui->QorValEditTPSAff->setVisible(fullThrottle);
    const bool cutOff = ui->QorCheckBoxCutOff->isChecked();
    ui->QorValEditGiriCutOff->setVisible(cutOff);
    ui->QorValEditPosCutOff->setVisible(cutOff);
    ui->QorValEditPosDef->setVisible(ui->QorCheckBoxDef->isChecked());
}

void TFormConfig::ChangeoverDisplay()
{
    if (!m_dataModule)
        return;
    const int kind = m_dataModule->RuleItems().TIPO_CAMBIO->GetInt();
    for (QWidget* w : {static_cast<QWidget*>(ui->QorValEditNGiriCambio), static_cast<QWidget*>(ui->QorValEditTempCambio),
                       static_cast<QWidget*>(ui->QorValEditTempSovr)})
        w->setEnabled(kind != 3);
    // Gas starting (and kind 3) keeps the priming time in the changeover speed's byte.
    const bool priming = kind == 2 || kind == 3;
    ui->QORValueEditTempoDiCicchetto->setVisible(priming);
    ui->QorValEditNGiriCambio->setVisible(!priming);
}

void TFormConfig::SetLamp(const QString& Name, int Percent)
{
    ui->PanelRealTime->SetLamp(Name, Percent);
}

void TFormConfig::SelectCommutator(int Index)
{
    QComboBox* combo = ui->QorComboCommutatore;
    // A byte of neither kind is said so by an entry of its own, in the list only then (an
    // empty choice would say nothing).
    if (Index < 0) {
        if (combo->count() == kSwitcherKinds)
            combo->addItem(ProgramText(m_dataModule ? m_dataModule->Translator() : nullptr, tiNoSwitcherKind));
        combo->setCurrentIndex(combo->count() > kSwitcherKinds ? kSwitcherKinds : -1);
        return;
    }
    if (combo->count() > kSwitcherKinds)
        combo->removeItem(kSwitcherKinds);
    combo->setCurrentIndex(Index < combo->count() ? Index : -1);
}

// --- language texts ----------------------------------------------------------------------

void TFormConfig::SetText(TTextRole Role, const QString& Object, const QString& Text)
{
    QString accessible = Text;
    accessible.remove(QLatin1Char('&'));
    if (Role == TTextRole::Caption) {
        setWindowTitle(Text);
        // Once per change of language: the chart button's text is one of the later texts.
        const QString chart = LiveText(m_dataModule ? m_dataModule->Translator() : nullptr, ltLiveChart);
        ui->PanelRealTime->ChartButton()->setToolTip(chart);
        ui->PanelRealTime->ChartButton()->setAccessibleName(chart);
        return;
    }
    QWidget* w = Field(Object);
    if (!w)
        return;
    if (Role == TTextRole::CaptionLabel || Role == TTextRole::Items) {
        if (TChildLabel* label = CaptionLabelOf(w))
            label->SetCaption(Text);
    } else if (const int page = ui->PageControl->indexOf(w); page >= 0) {
        ui->PageControl->setTabText(page, Text);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(Text);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(Text);
    }
    // A label is called by what it shows; a live value is described by its caption. The
    // other controls are called by their caption or text.
    if (qobject_cast<TQorLabel*>(w))
        w->setAccessibleDescription(accessible);
    else if (!qobject_cast<QLabel*>(w))
        w->setAccessibleName(accessible);
}

void TFormConfig::SetItems(const QString& Object, const QStringList& Items)
{
    if (auto* c = findChild<QComboBox*>(Object)) {
        c->clear();
        c->addItems(Items);
    }
}

// --- showing, keys, hint --------------------------------------------------------------------

void TFormConfig::showEvent(QShowEvent* e)
{
    if (!e->spontaneous())
        FormShow();
    QDialog::showEvent(e);
}

void TFormConfig::FormShow()
{
    ui->PageControl->setCurrentWidget(ui->TabSheet1);
    OptionVisibility();
    if (!m_dataModule)
        return;
    if (m_dataModule->LinkLoaded()) {
        if (m_dataModule->LinkConnected()) {
            ChangeoverDisplay();
            ShowStatus(true);
        } else {
            m_dataModule->ClearLiveValues();
            ui->PanelRealTime->ClearLamps();
            ShowStatus(false);
        }
    }
    m_dataModule->ShowCommutatorKind();
}

void TFormConfig::SelectNextVisibleTab(int Step)
{
    QTabWidget* pages = ui->PageControl;
    const int count = pages->count();
    int i = pages->currentIndex();
    for (int tried = 0; tried < count; ++tried) {
        i = (i + Step + count) % count;
        if (pages->isTabVisible(i)) {
            pages->setCurrentIndex(i);
            return;
        }
    }
}

void TFormConfig::QorValEditNGiriCambioEnter(QObject* Sender)
{
    ShowLimitHint(ui->LabelLimite, qobject_cast<TValueEditEx*>(Sender));
}

void TFormConfig::QorValEditNGiriCambioExit(QObject*)
{
    ui->LabelLimite->hide();
}

// --- commands ------------------------------------------------------------------------------

void TFormConfig::OpenSoftConfig()
{
    if (!m_dataModule)
        return;
    if (!m_softConfig)
        m_softConfig = new TFormSoftConfig(m_dataModule, this);
    m_softConfig->exec();
}

void TFormConfig::OpenLiveChart()
{
    if (!m_dataModule)
        return;
    if (!m_liveChart)
        m_liveChart = new TFormLiveChart(m_dataModule, this);
    m_liveChart->show();
    m_liveChart->raise();
    m_liveChart->activateWindow();
}

void TFormConfig::ButtonResetClick()
{
    if (!m_dataModule)
        return;
    QMessageBox question(QMessageBox::Question, windowTitle(), m_dataModule->CachedText(ctEraseQuestion),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setObjectName(QStringLiteral("MessageBoxErase"));
    question.setDefaultButton(QMessageBox::No);
    if (question.exec() != QMessageBox::Yes)
        return;
    if (!m_dataModule->EraseUnit())
        return;
    OptionVisibility();
    ChangeoverDisplay();
}

void TFormConfig::QorComboTipoEmulChange()
{
    if (ui->QorComboTipoEmul->currentIndex() != 2 || m_waveDialogQueued)
        return;
    // The square wave: its timing is set in its own dialog, opened once the list has closed
    // and the key that chose it is used up, so that it does not land in the dialog.
    m_waveDialogQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        m_waveDialogQueued = false;
        if (ui->QorComboTipoEmul->DroppedDown())
            ui->QorComboTipoEmul->hidePopup();
        TFormOndaCostruita wave(m_dataModule, this);
        wave.exec();
    }, Qt::QueuedConnection);
}

void TFormConfig::QorComboCommutatoreChange()
{
    if (!m_dataModule)
        return;
    // The choice first: reading the parameter may run its display rule, which selects the
    // list from the value being replaced.
    const int position = ui->QorComboCommutatore->currentIndex();
    // The entry that says the byte holds neither kind is no kind to write.
    if (position != 0 && position != 1)
        return;
    const bool written = m_dataModule->SetCommutatorKind(position == 0 ? TCommutatorKind::PushButton
                                                                       : TCommutatorKind::LevelGauge);
    if (written && ui->QorComboCommutatore->count() > kSwitcherKinds)
        ui->QorComboCommutatore->removeItem(kSwitcherKinds);
}

// --- connection state ------------------------------------------------------------------------

bool TFormConfig::event(QEvent* e)
{
    if (TMessage* m = TMessage::From(e); m && m->Msg == WM_CONNECTIONSTATE) {
        WMConnectionState(static_cast<long>(m->LParam));
        return true;
    }
    return QDialog::event(e);
}

void TFormConfig::ShowStatus(bool Connected)
{
    m_status->ShowState(Connected);
}

void TFormConfig::WMConnectionState(long State)
{
    if (State == 0) {
        SetRefresherEnabled(false);
        m_status->Show(false);
        ui->ButtonReset->setEnabled(false);
        // The values read 0 and no band is lit: nothing is known of the engine now.
        if (m_dataModule)
            m_dataModule->ClearLiveValues();
        ui->PanelRealTime->ClearLamps();
        ui->LMDStatusBarMain->repaint();
    } else if (State == 1) {
        if (isVisible())
            SetRefresherEnabled(true);
        m_status->Show(true);
        OptionVisibility();
        ChangeoverDisplay();
        if (m_dataModule)
            m_dataModule->ApplyConnectedRules();
        ui->ButtonReset->setEnabled(true);
        ui->LMDStatusBarMain->repaint();
    }
    update();
}
