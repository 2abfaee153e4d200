#pragma once
// The main window: a full-screen menu page with four entries (vehicle configuration, save,
// load, exit) driven by mouse or arrow keys, a column of language buttons, a status bar with
// the connection state and the port, and a menu bar (file, connection, help). It loads the
// language library (through the translator) and the branding library, keeps the installer's
// language in the settings and starts every data module operation the installer asks for.

#include "BackgroundWork.h"
#include "LanguageTarget.h"
#include "LibraryLoader.h"
#include "LibraryResource.h"
#include "Messages.h"
#include "QtTranslations.h"

#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <utility>
#include <memory>

namespace Ui { class FormMain; }
class QAction;
class QFileDialog;
class QLabel;
class TConnectionStatus;
class TNewsPanel;
class QMenu;
class QToolButton;
class TAboutBox;
class TQorRegistryData;
class TSerialDataModule;
class TWorkshopRecords;

class TFormMain : public QMainWindow, public TLanguageTarget
{
    Q_OBJECT
public:
    static constexpr int EntryCount = 4;

    // ProgramFolder: where the libraries are looked for (the program's folder).
    explicit TFormMain(TSerialDataModule* DataModule, const QString& ProgramFolder = ::ProgramFolder(),
                       QWidget* Parent = nullptr);
    ~TFormMain() override;

    bool BrandingLoaded() const { return m_branding.IsLoaded(); }
    QString StatusText() const;
    QString PortText() const;
    // "COM1".."COM4" for ports 0-3, "USB" for every other value.
    static QString PortName(int Port);
    TQorRegistryData* QorRegistryData() const { return m_registry; }

    // The configuration window that ActionConfVett shows modally, with the refresher enabled
    // while it is open: through ShowModal when given, else a QDialog is executed and any other
    // widget is shown application-modal until it hides. On a language change its status label
    // "StatusPanel0" gets the connection text too.
    void SetConfigWindow(QWidget* Window, std::function<void()> ShowModal = {})
    {
        m_configWindow = Window;
        m_showConfigWindow = std::move(ShowModal);
    }
    // The part of the start that waits for the first frame (the configuration window, the
    // records): Complete makes it. An entry, key or event that needs it before then has it
    // made first, once.
    void SetStartCompletion(std::function<void()> Complete) { m_completeStart = std::move(Complete); }
    void CompleteStart()
    {
        if (auto complete = std::exchange(m_completeStart, nullptr))
            complete();
    }
    // Connect, disconnect and a separator; the configuration window adds one entry per
    // language and shares it.
    QMenu* PopupMenuConfig() const { return m_popupMenuConfig; }

    int SelectedEntry() const { return m_selected; }
    QLabel* Entry(int Position) const { return m_entries[Position]; }
    QAction* EntryAction(int Position) const { return m_entryActions[Position]; }
    QToolButton* LanguageButton(int Language) const;
    int LanguageButtonCount() const { return int(m_languageButtons.size()); }

    // The file dialogs, made on first use: filter "File: (*.qor)" with the branding library,
    // "File: (*.tcn)" without; a name typed without extension gets the filter's.
    QFileDialog* SaveDialogFile();
    QFileDialog* OpenDialogFile();
    // The filter's extension without the dot ("qor" or "tcn").
    QString FileExtension() const { return m_fileExtension; }
    // The folder the dialogs open in: "Configurazioni" below the folder the program was
    // started in, or the user's home folder when there is none.
    QString FileFolder() const { return m_fileFolder; }

    // Save and load of a chosen file: the refresher is stopped around the operation and put
    // back as it was. The load path is this one function, to extend with steps before it.
    bool SaveConfigurationFile(const QString& Path);
    bool LoadConfigurationFile(const QString& Path);

    // The about box with its texts filled, not shown.
    std::unique_ptr<TAboutBox> CreateAboutBox();

    // Language texts from the data module's language operation.
    void SetText(TTextRole Role, const QString& Object, const QString& Text) override;
    void SetItems(const QString& Object, const QStringList& Items) override;

    // Takes the stored language and applies it (at a show and after every language change),
    // Qt's own texts too.
    void ApplyStoredLanguage();
    const TQtTranslations& QtTranslations() const { return m_qtTranslations; }

public slots:
    void ToolButtonLingueClick(int Tag);
    void ActionConfVettExecute();
    void ActionSalvaFileExecute();
    void ActionCaricaFileExecute();
    void ActionEsciExecute();
    void ActionConnectExecute();
    void ActionDisconnectExecute();
    void ActionAboutExecute();
    // The restore entry: the list of backups, then the chosen one as a loaded file.
    void RestoreBackup();
    // The backup status shown in the status bar (empty when the last backup succeeded).
    QString BackupStatusText() const;
    // The workshop's records (null: none could be opened, RecordsError says why): every
    // connect, save and load into a unit is recorded, a connect asks for the vehicle, and
    // File > Records... (F7) opens them.
    void SetRecords(TWorkshopRecords* Records, const QString& RecordsError = QString());
    void ActionRecordsExecute();
    // What the last recording told the installer in the status bar (empty after a success).
    QString RecordsStatusText() const;

    // A show applies the stored language (a change of minimised state does not).
    void setVisible(bool Visible) override;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* Watched, QEvent* e) override;

private:
    void SetDesignLook();
    void StartBrandingRead(const QString& Folder);
    void LoadBranding();
    void CreateLanguageButtons();
    void CreatePopupMenu();
    void ChooseFileFolder();
    void PlacePanelLingue();
    // The news panel fills the page below the entries.
    void PlaceNews();
    void CentreMenu();
    void SelectEntry(int Position);
    void ShowEntry(int Position, bool Selected);
    // The next visible entry down (Step 1) or up (-1).
    void SelectNextEntry(int Step);
    void WMConnectionState(LPARAM State);
    bool LinkLoaded() const;
    bool LinkConnected() const;
    int LinkPort() const;
    QFileDialog* MakeFileDialog(const char* Name, bool Save);
    bool RunFileOperation(const std::function<bool()>& Operation);
    // An event of Kind for what the unit and the items hold now; a failure is told in the
    // status bar and stops nothing. After a connect, the dialog for its vehicle.
    void RecordEvent(int Kind, const QString& File);
    static void SetLabelText(QLabel* Label, const QString& Text);

    std::unique_ptr<Ui::FormMain> ui;
    TSerialDataModule* m_dataModule;
    QString m_programFolder;
    TQorRegistryData* m_registry;
    TLibraryModule m_branding;
    TResourceDirectory m_brandingResources;
    // The branding library's pictures and icon, read from its file while the window is built.
    TResourceDirectory m_brandingRead;
    QImage m_brandingIcon;
    std::unique_ptr<TBackgroundWork> m_brandingReading;
    TConnectionStatus* m_status;
    std::array<QLabel*, EntryCount> m_entries{};
    std::array<QAction*, EntryCount> m_entryActions{};
    int m_selected = 0;
    QList<QToolButton*> m_languageButtons;
    QMenu* m_popupMenuConfig = nullptr;
    QString m_fileFilter;
    QString m_fileExtension;
    QString m_fileFolder;
    QFileDialog* m_saveDialog = nullptr;
    QFileDialog* m_openDialog = nullptr;
    QPointer<QWidget> m_configWindow;
    std::function<void()> m_showConfigWindow;
    std::function<void()> m_completeStart;
    bool m_operationRunning = false;
    bool m_closePending = false;
    TNewsPanel* m_news = nullptr;
    QLabel* m_backupPanel = nullptr;
    TQtTranslations m_qtTranslations;
    QLabel* m_recordsPanel = nullptr;
    TWorkshopRecords* m_records = nullptr;
    QString m_recordsError;
};
