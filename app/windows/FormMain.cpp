#include "FormMain.h"
#include "ConnectionStatus.h"
#include "WindowKeys.h"
#include "TextContrast.h"
#include "KeyboardMenu.h"
#include "SupportMenus.h"
#include "UnitLostWatch.h"
#include "UnitReconnect.h"
#include "ui_FormMain.h"

#include "AboutBox.h"
#include "DesignFont.h"
#include "ScreenScaling.h"
#include "ISerialLink.h"
#include "Mnemonics.h"
#include "ProgramVersion.h"
#include "ProgramTexts.h"
#include "ConfirmedLoad.h"
#include "ConnectionStateText.h"
#include "FormRecords.h"
#include "FormVehicle.h"
#include "NewsPanel.h"
#include "RecordUnitEvent.h"
#include "UnitBackup.h"

#include "QorConnection.h"
#include "ProgramEnvironment.h"
#include "QorRegistryData.h"
#include "RefreshThread.h"
#include "ResourcePictures.h"
#include "SerialDataModule.h"
#include "Translator.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QStatusBar>
#include <QToolButton>

namespace {

constexpr int kApplicationIcon = 10002;
constexpr int kFirstLanguageGlyph = 10020;
constexpr int kLanguageButtonWidth = 60;
constexpr int kLanguageButtonHeight = 44;
constexpr int kConnectPort = 4;
// The about box's texts.

// The system colour of the desktop background, which the menu entries and the language
// column take.
const QColor kDesktopBackground(0x3A, 0x6E, 0xA5);
const QColor kSelectedEntry(Qt::yellow);


QString WithoutFirstAmpersand(QString Text)
{
    const int at = Text.indexOf(QLatin1Char('&'));
    if (at >= 0)
        Text.remove(at, 1);
    return Text;
}

} // namespace

TFormMain::TFormMain(TSerialDataModule* DataModule, const QString& ProgramFolder, QWidget* Parent)
    : QMainWindow(Parent), ui(std::make_unique<Ui::FormMain>()), m_dataModule(DataModule),
      m_programFolder(ProgramFolder)
{
    const QString folder = QDir(m_programFolder).absolutePath() + QLatin1Char('/');
    // The branding library's pictures are read while the controls are made.
    StartBrandingRead(folder);
    ui->setupUi(this);
    m_entries = {ui->LabelConfVettura, ui->LabelDownLoadFile, ui->LabelLoadFile, ui->LabelUscita};
    m_entryActions = {ui->ActionConfVett, ui->ActionSalvaFile, ui->ActionCaricaFile, ui->ActionEsci};
    // The entry actions have no menu item; their shortcuts belong to the window.
    addActions({ui->ActionConfVett, ui->ActionSalvaFile, ui->ActionCaricaFile, ui->ActionEsci,
                ui->ActionConnect, ui->ActionDisconnect, ui->ActionAbout});

    m_status = new TConnectionStatus(ui->LMDStatusBarMain, m_dataModule);
    m_status->StatePanel()->setFixedWidth(500);
    SetDesignLook();
    // A failed backup of the unit is told on the menu page, never in a message box; so is a
    // change the workshop's records could not take. The status bar's two panels leave no
    // room for a sentence at 800 pixels; the page below the entries has it.
    m_news = new TNewsPanel(ui->PanelMenu);
    m_backupPanel = m_news->Backup();
    SetReadableTextColour(m_backupPanel, Qt::red);
    m_recordsPanel = m_news->Records();
    SetReadableTextColour(m_recordsPanel, Qt::red);
    if (m_dataModule)
        connect(m_dataModule->UnitBackup(), &TUnitBackup::StatusChanged, this, [this](const QString& Text) {
            m_backupPanel->setText(Text);
            // Red for a failure; "unchanged since" is news, not trouble.
            const bool failed = m_dataModule->UnitBackup()->Failed();
            QFont font = m_backupPanel->font();
            font.setBold(failed);
            m_backupPanel->setFont(font);
            SetReadableTextColour(m_backupPanel, failed ? QColor(Qt::red) : palette().color(QPalette::WindowText));
            m_backupPanel->setToolTip(Text);
        });

    // The window was designed for a screen 800 pixels wide: scale it to this one.
    ScaleToScreen(this);
    // Full screen, without moving, sizing or restoring.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(Qt::WindowMaximized);

    // The installer's language, kept in the settings.
    m_registry = new TQorRegistryData(this);
    m_registry->setObjectName(QStringLiteral("QorRegistryData"));
    LoadLanguageSetting(*m_registry);

    // The texts of every language come from the language library, through the translator.
    if (m_dataModule) {
        LoadLanguageLibrary(*m_dataModule, folder);
        m_dataModule->SetMainWindowTexts(this);
        m_dataModule->AddConnectionStateWindow(this);
    }
    // The branding library gives the icon and the file filter.
    LoadBranding();
    ChooseFileFolder();
    // One button per language the library holds, and the pop-up menu of the connection and the languages.
    CreateLanguageButtons();
    CreatePopupMenu();

    // The menu entries, the first one selected.
    for (int i = 0; i < EntryCount; ++i) {
        m_entries[i]->setProperty("Tag", i);
        ShowEntry(i, false);
    }
    m_selected = 0;
    ShowEntry(0, true);

    connect(ui->ActionConfVett, &QAction::triggered, this, &TFormMain::ActionConfVettExecute);
    connect(ui->ActionSalvaFile, &QAction::triggered, this, &TFormMain::ActionSalvaFileExecute);
    connect(ui->ActionCaricaFile, &QAction::triggered, this, &TFormMain::ActionCaricaFileExecute);
    connect(ui->ActionEsci, &QAction::triggered, this, &TFormMain::ActionEsciExecute);
    connect(ui->ActionRestore, &QAction::triggered, this, &TFormMain::RestoreBackup);
    connect(ui->ActionRecords, &QAction::triggered, this, &TFormMain::ActionRecordsExecute);
    connect(ui->ActionConnect, &QAction::triggered, this, &TFormMain::ActionConnectExecute);
    connect(ui->ActionDisconnect, &QAction::triggered, this, &TFormMain::ActionDisconnectExecute);
    connect(ui->ActionAbout, &QAction::triggered, this, &TFormMain::ActionAboutExecute);
    AddSupportMenus(this, m_dataModule);

    // The window's keys, before its controls see them.
    AddWindowKeys(this, {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter), QKeySequence(Qt::KeypadModifier | Qt::Key_Enter)},
                  [this] { m_entryActions[m_selected]->trigger(); });
    AddWindowKeys(this, {QKeySequence(Qt::Key_Down)}, [this] { SelectNextEntry(1); });
    AddWindowKeys(this, {QKeySequence(Qt::Key_Up)}, [this] { SelectNextEntry(-1); });
    AddCloseKeys(this, [this] { close(); });
    // The entries' mouse, and the size of their panel.
    ui->PanelMenu->installEventFilter(this);
    for (QLabel* entry : m_entries)
        entry->installEventFilter(this);
}

TFormMain::~TFormMain()
{
    if (m_dataModule) {
        m_dataModule->RemoveConnectionStateWindow(this);
        m_dataModule->SetMainWindowTexts(nullptr);
    }
}

// ---- construction ---------------------------------------------------------------------

void TFormMain::SetDesignLook()
{
    // Window colour: the system's button face.
    ui->PanelMenu->setAutoFillBackground(true);
    QPalette p = ui->PanelMenu->palette();
    p.setColor(QPalette::Window, p.color(QPalette::Button));
    ui->PanelMenu->setPalette(p);

    ui->PanelMenu->setFont(DesignFont("Tahoma", 32, true));
    ui->LabelMenu->setFont(DesignFont("Bookman Old Style", 27, true, true));
    SetReadableTextColour(ui->LabelMenu, Qt::red);
    ui->LabelMenu->setMouseTracking(false);
}

void TFormMain::StartBrandingRead(const QString& Folder)
{
    if (!m_branding.Load(Folder + QStringLiteral("ConfigQor.dll")))
        return;
    m_brandingReading = std::make_unique<TBackgroundWork>("BrandingRead", [this, file = m_branding.FileName()] {
        m_brandingRead = TResourceDirectory::ReadFile(file);
        m_brandingIcon = LoadIconResource(m_brandingRead, kApplicationIcon);
    });
}

void TFormMain::LoadBranding()
{
    m_fileExtension = QStringLiteral("tcn");
    if (m_brandingReading) {
        m_brandingReading->Wait();
        m_brandingResources = std::move(m_brandingRead);
        m_fileExtension = QStringLiteral("qor");
        if (!m_brandingIcon.isNull()) {
            const QIcon i(QPixmap::fromImage(m_brandingIcon));
            setWindowIcon(i);
            QApplication::setWindowIcon(i);
        }
    }
    m_fileFilter = QStringLiteral("File: (*.%1)").arg(m_fileExtension);
}

void TFormMain::ChooseFileFolder()
{
    // Relative to the folder the program was started in.
    const QDir configurations(QDir::current().filePath(QStringLiteral("Configurazioni")));
    m_fileFolder = configurations.exists() ? configurations.absolutePath() : QDir::homePath();
}

void TFormMain::CreateLanguageButtons()
{
    const int languages = m_dataModule ? m_dataModule->Translator()->MaxLanguages() : 1;
    const int gap = ScreenScale(this).Cut(20);
    QWidget* box = ui->ScrollLingueContents;
    const int boxWidth = ui->ScrollLingue->width();
    auto* group = new QButtonGroup(this);
    group->setObjectName(QStringLiteral("LanguageButtonGroup"));
    group->setExclusive(true);
    if (BrandingLoaded()) {
        QPalette p = ui->ScrollLingue->palette();
        p.setColor(QPalette::Window, kDesktopBackground);
        ui->ScrollLingue->setPalette(p);
        ui->ScrollLingue->viewport()->setPalette(p);
        ui->ScrollLingue->viewport()->setAutoFillBackground(true);
        box->setPalette(p);
        box->setAutoFillBackground(true);
    }
    int bottom = 0;
    for (int i = 0; i < languages; ++i) {
        auto* b = new QToolButton(box);
        b->setObjectName(QStringLiteral("ButtonLingua%1").arg(i));
        b->setProperty("Tag", i);
        b->setGeometry((boxWidth - kLanguageButtonWidth) / 2, (gap + kLanguageButtonHeight) * i + gap,
                       kLanguageButtonWidth, kLanguageButtonHeight);
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        // Tab reaches the flags and Space takes one; a click leaves the focus where it was.
        b->setFocusPolicy(Qt::TabFocus);
        const QString hint = m_dataModule ? WithoutFirstAmpersand(m_dataModule->Translator()->GetFirstString(i))
                                          : QString();
        b->setToolTip(hint);
        b->setAccessibleName(hint.isEmpty() ? QStringLiteral("Language %1").arg(i + 1) : hint);
        if (BrandingLoaded()) {
            // A glyph that cannot be had leaves the button without one.
            const QImage glyph = LoadBitmapResource(m_brandingResources, kFirstLanguageGlyph + i);
            if (!glyph.isNull()) {
                b->setIcon(QIcon(QPixmap::fromImage(glyph)));
                b->setIconSize(glyph.size().boundedTo(QSize(kLanguageButtonWidth - 4, kLanguageButtonHeight - 4)));
            }
        }
        group->addButton(b, i);
        connect(b, &QToolButton::clicked, this, [this, i] { ToolButtonLingueClick(i); });
        m_languageButtons << b;
        bottom = b->geometry().bottom() + 1;
    }
    // The column has no frame: its height is what it shows.
    const int shown = ui->ScrollLingue->height();
    box->resize(boxWidth, bottom + gap);
    // With a scroll bar the buttons move left to leave it room.
    if (bottom + gap > shown)
        for (QToolButton* b : m_languageButtons)
            b->move((boxWidth - kLanguageButtonWidth) / 3, b->y());
}

void TFormMain::CreatePopupMenu()
{
    m_popupMenuConfig = new QMenu(this);
    m_popupMenuConfig->setObjectName(QStringLiteral("PopupMenuConfig"));
    m_popupMenuConfig->setAccessibleName(QStringLiteral("Connection and language"));
    m_popupMenuConfig->addAction(ui->ActionConnect);
    m_popupMenuConfig->addAction(ui->ActionDisconnect);
    m_popupMenuConfig->addSeparator();
    ui->PanelMenu->setContextMenuPolicy(Qt::CustomContextMenu);
    // The configuration window adds the languages to the menu: it is made first.
    AddKeyboardContextMenu(this, ui->PanelMenu, [this] {
        CompleteStart();
        return m_popupMenuConfig;
    });
    connect(ui->PanelMenu, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        CompleteStart();
        m_popupMenuConfig->popup(ui->PanelMenu->mapToGlobal(at));
    });
}

QToolButton* TFormMain::LanguageButton(int Language) const
{
    return Language >= 0 && Language < m_languageButtons.size() ? m_languageButtons[Language] : nullptr;
}

// ---- showing and language ---------------------------------------------------------------

void TFormMain::setVisible(bool Visible)
{
    const bool showing = Visible && !isVisible();
    QMainWindow::setVisible(Visible);
    // Once the window is handed to the window system: the texts and the entries' places are
    // set while it maps the window (some milliseconds at the start), before the first frame.
    if (showing)
        ApplyStoredLanguage();
}

void TFormMain::ApplyStoredLanguage()
{
    if (!m_dataModule)
        return;
    TTranslator* t = m_dataModule->Translator();
    t->SetLinguaCorrente(m_registry->GetIntData(LanguageValueName()));
    m_qtTranslations.Use(t->LinguaCorrente());
    m_dataModule->ApplyLanguage();
    DistinctMenuMnemonics(ui->MainMenu);
    if (QToolButton* b = LanguageButton(t->LinguaCorrente()))
        b->setChecked(true);
    CentreMenu();
}

void TFormMain::ToolButtonLingueClick(int Tag)
{
    CompleteStart();
    // Reaches the settings store when the window is destroyed.
    m_registry->SetIntData(LanguageValueName(), Tag);
    // Both windows' status bars follow the language themselves.
    ApplyStoredLanguage();
}

void TFormMain::SetLabelText(QLabel* Label, const QString& Text)
{
    // A label is called by its text: it keeps no name of its own.
    Label->setText(Text);
}

void TFormMain::SetText(TTextRole Role, const QString& Object, const QString& Text)
{
    if (Role == TTextRole::Caption && Object.isEmpty()) {
        setWindowTitle(Text);
        // Once per change of language: the restore entry's text is one of the later texts.
        ui->ActionRestore->setText(BackupText(m_dataModule ? m_dataModule->Translator() : nullptr, btRestoreMenu));
        ui->ActionRecords->setText(RecordText(m_dataModule ? m_dataModule->Translator() : nullptr, rtRecordsMenu));
        UpdateSupportMenuTexts(this, m_dataModule);
        return;
    }
    if (auto* label = findChild<QLabel*>(Object)) {
        SetLabelText(label, Text);
    } else if (auto* menu = findChild<QMenu*>(Object)) {
        menu->setTitle(Text);
        menu->setAccessibleName(WithoutFirstAmpersand(Text));
    } else if (auto* action = findChild<QAction*>(Object)) {
        action->setText(Text);
    }
}

void TFormMain::SetItems(const QString&, const QStringList&) {}

void TFormMain::CentreMenu()
{
    // Centred in the screen less the language column; the halves drop their remainder.
    const int screen = ScreenWidth(this);
    const int column = ui->ScrollLingue->width();
    ui->LabelMenu->adjustSize();
    ui->LabelMenu->move((screen - (ui->LabelMenu->width() + column)) / 2, ui->LabelMenu->y());
    int widest = 0;
    for (QLabel* e : m_entries) {
        e->adjustSize();
        widest = qMax(widest, e->width());
    }
    for (QLabel* e : m_entries)
        e->move((screen - (widest + column)) / 2, e->y());
}

void TFormMain::PlacePanelLingue()
{
    const QWidget* client = ui->PanelMenu;
    QWidget* panel = ui->PanelLingue;
    panel->setGeometry(client->width() - panel->width(), 0, panel->width(), client->height());
    ui->ScrollLingue->setGeometry(0, 0, panel->width(), panel->height());
}

void TFormMain::PlaceNews()
{
    // Below the last entry, between the page's left edge and the language column, down to
    // the status bar: the design's margins, scaled as the entries are.
    const TScreenScale scale = ScreenScale(this);
    const int margin = scale(12);
    const int top = ui->LabelUscita->geometry().bottom() + 1 + scale(10);
    m_news->setGeometry(margin, top, ui->PanelLingue->x() - 2 * margin,
                        qMax(0, ui->PanelMenu->height() - top - scale(4)));
}

// ---- menu entries and keys ----------------------------------------------------------------

void TFormMain::ShowEntry(int Position, bool Selected)
{
    QLabel* e = m_entries[Position];
    QFont f = e->font();
    f.setUnderline(Selected);
    e->setFont(f);
    // The selected entry's yellow stands on the desktop blue, which it reads on (the menu's
    // own light or dark ground would not carry it).
    QPalette ground = e->palette();
    ground.setColor(QPalette::Window, kDesktopBackground);
    e->setPalette(ground);
    e->setAutoFillBackground(Selected);
    SetReadableTextColour(e, Selected ? kSelectedEntry : kDesktopBackground);
}

void TFormMain::SelectEntry(int Position)
{
    if (Position == m_selected)
        return;
    ShowEntry(m_selected, false);
    m_selected = Position;
    ShowEntry(m_selected, true);
}

void TFormMain::SelectNextEntry(int Step)
{
    // The next visible entry, round the list; down from the last one comes the first.
    if (Step > 0) {
        int next = 0;
        for (int i = m_selected + 1; i < EntryCount; ++i)
            if (m_entries[i]->isVisibleTo(this)) {
                next = i;
                break;
            }
        SelectEntry(next);
        return;
    }
    const int from = m_selected == 0 ? EntryCount : m_selected;
    for (int i = from - 1; i >= 0; --i)
        if (m_entries[i]->isVisibleTo(this)) {
            SelectEntry(i);
            return;
        }
}

bool TFormMain::eventFilter(QObject* Watched, QEvent* e)
{
    if (Watched == ui->PanelMenu && e->type() == QEvent::Resize) {
        PlacePanelLingue();
        PlaceNews();
        return false;
    }
    if (auto* label = qobject_cast<QLabel*>(Watched)) {
        const QVariant tag = label->property("Tag");
        if (!tag.isValid() || tag.toInt() < 0 || tag.toInt() >= EntryCount || m_entries[tag.toInt()] != label)
            return false;
        if (e->type() == QEvent::MouseMove) {
            SelectEntry(tag.toInt());
        } else if (e->type() == QEvent::MouseButtonRelease) {
            auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() == Qt::LeftButton && label->rect().contains(m->position().toPoint()))
                m_entryActions[tag.toInt()]->trigger();
        }
    }
    return false;
}

// ---- actions ------------------------------------------------------------------------

void TFormMain::ActionConfVettExecute()
{
    CompleteStart();
    if (!m_configWindow || !m_dataModule)
        return;
    m_dataModule->SetRefresherEnabled(true);
    if (m_showConfigWindow) {
        m_showConfigWindow();
    } else if (auto* dialog = qobject_cast<QDialog*>(m_configWindow.data())) {
        dialog->exec();
    } else {
        QWidget* w = m_configWindow;
        QEventLoop loop;
        struct THideWatch : QObject
        {
            QEventLoop* Loop;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Hide)
                    Loop->quit();
                return false;
            }
        } watch;
        watch.Loop = &loop;
        w->installEventFilter(&watch);
        connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
        loop.exec();
        if (m_configWindow)
            m_configWindow->removeEventFilter(&watch);
    }
    m_dataModule->SetRefresherEnabled(false);
}

QFileDialog* TFormMain::MakeFileDialog(const char* Name, bool Save)
{
    auto* d = new QFileDialog(this);
    d->setObjectName(QLatin1String(Name));
    // Qt's own dialog, the same on every desktop.
    d->setOption(QFileDialog::DontUseNativeDialog);
    d->setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d->setFileMode(Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    d->setNameFilter(m_fileFilter);
    // A name typed without extension gets the one of the filter shown, so that the file
    // shows in the load dialog.
    d->setDefaultSuffix(m_fileExtension);
    d->setDirectory(m_fileFolder);
    return d;
}

QFileDialog* TFormMain::SaveDialogFile()
{
    if (!m_saveDialog)
        m_saveDialog = MakeFileDialog("SaveDialogFile", true);
    return m_saveDialog;
}

QFileDialog* TFormMain::OpenDialogFile()
{
    if (!m_openDialog)
        m_openDialog = MakeFileDialog("OpenDialogFile", false);
    return m_openDialog;
}

void TFormMain::ActionSalvaFileExecute()
{
    QFileDialog* d = SaveDialogFile();
    if (d->exec() != QDialog::Accepted || d->selectedFiles().isEmpty())
        return;
    SaveConfigurationFile(d->selectedFiles().constFirst());
}

void TFormMain::ActionCaricaFileExecute()
{
    QFileDialog* d = OpenDialogFile();
    if (d->exec() != QDialog::Accepted || d->selectedFiles().isEmpty())
        return;
    LoadConfigurationFile(d->selectedFiles().constFirst());
}

bool TFormMain::SaveConfigurationFile(const QString& Path)
{
    const bool saved = RunFileOperation([this, &Path] { return m_dataModule->SaveConfiguration(Path); });
    if (saved)
        RecordEvent(int(TEventKind::Save), Path);
    return saved;
}

bool TFormMain::LoadConfigurationFile(const QString& Path)
{
    // With a unit connected the installer first sees what would change, and confirms.
    const bool loaded = RunFileOperation(
        [this, &Path] { return LoadComparedConfiguration(this, *m_dataModule, Path) == TLoadOutcome::Loaded; });
    // Only a load into a unit is an event of that unit.
    if (loaded && LinkConnected())
        RecordEvent(int(TEventKind::Load), Path);
    return loaded;
}

void TFormMain::SetRecords(TWorkshopRecords* Records, const QString& RecordsError)
{
    m_records = Records;
    m_recordsError = RecordsError;
}

QString TFormMain::RecordsStatusText() const
{
    return m_recordsPanel->text();
}

void TFormMain::RecordEvent(int Kind, const QString& File)
{
    CompleteStart();
    if (!m_records || !m_dataModule)
        return;
    TRecordEvent event;
    QString error;
    const bool recorded = RecordUnitEvent(*m_dataModule, *m_records, TEventKind(Kind), File, &event, &error);
    const QString text = error.isEmpty() ? QString() : RecordText(m_dataModule->Translator(), rtUnreachable, error);
    m_recordsPanel->setText(text);
    m_recordsPanel->setToolTip(text);
    if (recorded && TEventKind(Kind) == TEventKind::Connect)
        AssignConnectedVehicle(this, *m_records, event, m_dataModule->Translator());
}

void TFormMain::ActionRecordsExecute()
{
    if (!m_dataModule)
        return;
    CompleteStart();
    if (!m_records) {
        QMessageBox::critical(this, windowTitle(), RecordText(m_dataModule->Translator(), rtUnreachable, m_recordsError));
        return;
    }
    TFormRecords records(*m_records, *m_dataModule, [this](const QString& File) { return LoadConfigurationFile(File); },
                         this);
    records.exec();
}

bool TFormMain::RunFileOperation(const std::function<bool()>& Operation)
{
    if (!m_dataModule || m_operationRunning)
        return false;
    // The configuration window's construction resets the parameters: never after a load.
    CompleteStart();
    // A close asked for meanwhile waits until the file is complete.
    m_operationRunning = true;
    bool ok = false;
    {
        const TSerialDataModule::TRefresherPause pause(*m_dataModule);
        if (pause.Stopped())
            ok = Operation();
    }
    m_operationRunning = false;
    if (m_closePending) {
        m_closePending = false;
        close();
    }
    return ok;
}

void TFormMain::ActionEsciExecute()
{
    close();
}

void TFormMain::ActionConnectExecute()
{
    if (!m_dataModule)
        return;
    // The configuration window is there before the unit's values arrive.
    CompleteStart();
    // A lost unit is being looked for: look at once rather than start a connect of its own.
    if (auto* watch = findChild<TUnitLostWatch*>(); watch && watch->Reconnect()->Waiting()) {
        watch->Reconnect()->TryNow();
        return;
    }
    const int r = m_dataModule->ConnectUnit(kConnectPort, 0);
    // Not compatible, no answer, and also no usable communication library or a refused final
    // step: the installer is told, with the window's caption.
    if (r != 1 && !LinkConnected())
        m_dataModule->ReportConnectFailure(std::int8_t(r));
    else if (r != 1)
        RecordEvent(int(TEventKind::Connect), QString());
}

void TFormMain::ActionDisconnectExecute()
{
    if (!LinkConnected())
        return;
    m_dataModule->DisconnectUnit();
}

std::unique_ptr<TAboutBox> TFormMain::CreateAboutBox()
{
    auto box = std::make_unique<TAboutBox>(this, m_brandingResources);
    box->setWindowTitle(windowTitle());
    box->SetProductName(windowTitle());
    TTranslator* t = m_dataModule ? m_dataModule->Translator() : nullptr;
    box->SetVersionText(ProgramText(t, tiVersion) + QStringLiteral("  ") + ProgramFileVersion());
    box->SetFixedLine(ProgramText(t, tiAboutLine));
    return box;
}

void TFormMain::ActionAboutExecute()
{
    CreateAboutBox()->exec();
}

// ---- connection state ---------------------------------------------------------------------

bool TFormMain::event(QEvent* e)
{
    if (TMessage* m = TMessage::From(e); m && m->Msg == WM_CONNECTIONSTATE) {
        WMConnectionState(m->LParam);
        return true;
    }
    return QMainWindow::event(e);
}

void TFormMain::WMConnectionState(LPARAM State)
{
    if (State == 1 || State == 0) {
        const bool connected = State == 1;
        ui->ActionConnect->setEnabled(!connected);
        ui->ActionDisconnect->setEnabled(connected);
        m_status->Show(connected);
        ui->LMDStatusBarMain->repaint();
    }
    update();
}


QString TFormMain::StatusText() const
{
    return m_status->StateText();
}

QString TFormMain::PortText() const
{
    return m_status->PortText();
}

QString TFormMain::PortName(int Port)
{
    static const char* const names[] = {"COM1", "COM2", "COM3", "COM4", "USB"};
    return QString::fromLatin1(Port >= 0 && Port < 4 ? names[Port] : names[4]);
}

bool TFormMain::LinkLoaded() const
{
    return m_dataModule && m_dataModule->LinkLoaded();
}

bool TFormMain::LinkConnected() const
{
    return m_dataModule && m_dataModule->LinkConnected();
}

int TFormMain::LinkPort() const
{
    return m_dataModule ? m_dataModule->LinkPort(kConnectPort) : kConnectPort;
}

// ---- closing ---------------------------------------------------------------------------

void TFormMain::closeEvent(QCloseEvent* e)
{
    // A running save or load finishes first; the window closes right after it.
    if (m_operationRunning) {
        m_closePending = true;
        e->ignore();
        return;
    }
    QMainWindow::closeEvent(e);
    if (e->isAccepted()) {
        m_brandingResources = TResourceDirectory();
        m_branding.Unload();
    }
}

void TFormMain::RestoreBackup()
{
    if (RunFileOperation([this] { return ::RestoreBackup(this, *m_dataModule) == TLoadOutcome::Loaded; })
        && LinkConnected())
        RecordEvent(int(TEventKind::Load), QString());
}

QString TFormMain::BackupStatusText() const
{
    return m_backupPanel->text();
}
