#include "FormMain.h"

#include "BackupTexts.h"
#include "ConfirmedLoad.h"
#include "UnitBackup.h"

#include "Messages.h"
#include "QorConnection.h"
#include "QorRegistryData.h"
#include "ResourcePictures.h"
#include "SerialDataModule.h"
#include "Translator.h"
#include "LibraryResource.h"
#include "ISerialLink.h"

#include <QApplication>
#include <QCloseEvent>
#include <QShowEvent>
#include <QDir>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QStatusBar>

namespace {
constexpr int kApplicationIcon = 10002;
}

TFormMain::TFormMain(TSerialDataModule* DataModule, const QString& ProgramFolder, QWidget* Parent)
    : QMainWindow(Parent), m_dataModule(DataModule), m_programFolder(ProgramFolder)
{
    setObjectName(QStringLiteral("FormMain"));
    resize(800, 576);

    m_statusPanel0 = new QLabel(QStringLiteral("Centralina non connessa"), this);
    m_statusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    m_statusPanel0->setMinimumWidth(500);
    m_statusPanel0->setStyleSheet(QStringLiteral("color: red; font: bold 16px Arial;"));
    m_statusPanel1 = new QLabel(this);
    m_statusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    m_statusPanel1->setStyleSheet(QStringLiteral("color: green; font: bold 16px Arial;"));
    statusBar()->setObjectName(QStringLiteral("LMDStatusBarMain"));
    statusBar()->setFixedHeight(30);
    statusBar()->addWidget(m_statusPanel0);
    statusBar()->addWidget(m_statusPanel1, 1);
    // A failed backup of the unit is told here, never in a message box.
    m_backupPanel = new QLabel(this);
    m_backupPanel->setObjectName(QStringLiteral("StatusPanelBackup"));
    m_backupPanel->setStyleSheet(QStringLiteral("color: red; font: bold 12px Arial;"));
    statusBar()->addWidget(m_backupPanel);
    if (m_dataModule)
        connect(m_dataModule->UnitBackup(), &TUnitBackup::StatusChanged, this, [this](const QString& Text) {
            m_backupPanel->setText(Text);
            m_backupPanel->setAccessibleName(Text);
            m_backupPanel->setToolTip(Text);
        });

    auto* menuFile = menuBar()->addMenu(QString());
    menuFile->setObjectName(QStringLiteral("MenuFile"));
    auto* restore = menuFile->addAction(BackupText(m_dataModule ? m_dataModule->Translator() : nullptr, btRestoreMenu));
    restore->setObjectName(QStringLiteral("ActionRestore"));
    connect(restore, &QAction::triggered, this, &TFormMain::RestoreBackup);

    // The installer's language is kept in the settings.
    m_registry = new TQorRegistryData(this);
    m_registry->setObjectName(QStringLiteral("QorRegistryData"));
    m_registry->SetKeyName(QStringLiteral("software\\qor srl\\ZTD305"));
    m_registry->SetIntegerDataList({QStringLiteral("Language=0")});
    m_registry->LoadData();

    const QString folder = QDir(m_programFolder).absolutePath() + QLatin1Char('/');
    if (m_dataModule) {
        TTranslator* t = m_dataModule->Translator();
        t->SetDllName(folder + QStringLiteral("Dizionario\\QorLanguages.dll"));
        t->LoadLanguageLibrary();
        m_dataModule->SetMainWindowTexts(this);
        m_dataModule->AddConnectionStateWindow(this);
    }

    // Without the branding library the window keeps the platform's icon.
    if (m_branding.Load(folder + QStringLiteral("ConfigQor.dll"))) {
        const QImage icon = LoadIconResource(TResourceDirectory::ReadModule(m_branding), kApplicationIcon);
        if (!icon.isNull()) {
            const QIcon i(QPixmap::fromImage(icon));
            setWindowIcon(i);
            QApplication::setWindowIcon(i);
        }
    }
}

TFormMain::~TFormMain()
{
    if (m_dataModule) {
        m_dataModule->RemoveConnectionStateWindow(this);
        m_dataModule->SetMainWindowTexts(nullptr);
    }
}

QString TFormMain::StatusText() const
{
    return m_statusPanel0->text();
}

QString TFormMain::PortText() const
{
    return m_statusPanel1->text();
}

void TFormMain::SetText(TTextRole Role, const QString& Object, const QString& Text)
{
    if (Role == TTextRole::Caption && Object.isEmpty())
        setWindowTitle(Text);
    if (Object == QLatin1String("MenuFile")) {
        if (auto* menu = findChild<QMenu*>(Object))
            menu->setTitle(Text);
        if (auto* restore = findChild<QAction*>(QStringLiteral("ActionRestore")))
            restore->setText(BackupText(m_dataModule->Translator(), btRestoreMenu));
    }
    // The menu page's labels, menus and actions come with the window's full design.
}

void TFormMain::SetItems(const QString&, const QStringList&) {}

void TFormMain::ApplyStoredLanguage()
{
    if (!m_dataModule)
        return;
    m_dataModule->Translator()->SetLinguaCorrente(m_registry->GetIntData(QStringLiteral("Language")));
    m_dataModule->ApplyLanguage();
    TQorConnection* c = m_dataModule->QorConnection();
    if (c && c->IsLoaded() && c->Link())
        ShowConnectionState(c->IsUnitConnected());
}

void TFormMain::showEvent(QShowEvent* e)
{
    ApplyStoredLanguage();
    QMainWindow::showEvent(e);
}

void TFormMain::closeEvent(QCloseEvent* e)
{
    QMainWindow::closeEvent(e);
    if (e->isAccepted())
        m_branding.Unload();
}

bool TFormMain::event(QEvent* e)
{
    if (TMessage* m = TMessage::From(e); m && m->Msg == WM_CONNECTIONSTATE) {
        if (m->LParam == 1 || m->LParam == 0) {
            const bool connected = m->LParam == 1;
            ShowConnectionState(connected);
            m_statusPanel1->setText(connected ? QStringLiteral("PORT: ") + PortName(LinkPort()) : QString());
            statusBar()->repaint();
        }
        return true;
    }
    return QMainWindow::event(e);
}

QString TFormMain::PortName(int Port)
{
    static const char* const names[] = {"COM1", "COM2", "COM3", "COM4"};
    return Port >= 0 && Port < 4 ? QString::fromLatin1(names[Port]) : QStringLiteral("USB");
}

int TFormMain::LinkPort() const
{
    TQorConnection* c = m_dataModule ? m_dataModule->QorConnection() : nullptr;
    int port = 4;
    if (c)
        c->WithLink([&port](ISerialLink* Link) {
            port = Link->GetPort();
            return true;
        });
    return port;
}

void TFormMain::ShowConnectionState(bool Connected)
{
    m_statusPanel0->setStyleSheet(Connected ? QStringLiteral("color: green; font: bold 16px Arial;")
                                            : QStringLiteral("color: red; font: bold 16px Arial;"));
    if (!m_dataModule)
        return;
    const QString text = m_dataModule->CachedText(Connected ? ctConnected : ctNotConnected);
    if (!text.isEmpty())
        m_statusPanel0->setText(text);
}

bool TFormMain::LoadFile(const QString& File)
{
    if (!m_dataModule || !m_dataModule->StopRefresher())
        return false;
    return LoadComparedConfiguration(this, *m_dataModule, File) == TLoadOutcome::Loaded;
}

void TFormMain::RestoreBackup()
{
    if (m_dataModule && m_dataModule->StopRefresher())
        ::RestoreBackup(this, *m_dataModule);
}

QString TFormMain::BackupStatusText() const
{
    return m_backupPanel->text();
}
