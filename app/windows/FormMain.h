#pragma once
// The main window. For now it holds what the program needs at start-up: the installer's
// language from the settings, the language library through the translator, the branding
// library with the application icon, the window caption in the current language and the
// connection state in its status bar. The menu page, the language buttons and the actions
// come with the window's full design.

#include "LanguageTarget.h"
#include "LibraryLoader.h"

#include <QMainWindow>
#include <QString>

class QLabel;
class TQorRegistryData;
class TSerialDataModule;

class TFormMain : public QMainWindow, public TLanguageTarget
{
    Q_OBJECT
public:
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

    // Language texts from the data module's language operation.
    void SetText(TTextRole Role, const QString& Object, const QString& Text) override;
    void SetItems(const QString& Object, const QStringList& Items) override;

    // Takes the stored language and applies it (also after every language change).
    void ApplyStoredLanguage();

    // Loads a configuration file; with a unit connected, after the comparison is confirmed.
    bool LoadFile(const QString& File);
    // The restore entry: the list of backups, then the chosen one as LoadFile does.
    void RestoreBackup();
    // The backup status shown in the status bar (empty when the last backup succeeded).
    QString BackupStatusText() const;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;

private:
    void ShowConnectionState(bool Connected);
    int LinkPort() const;

    TSerialDataModule* m_dataModule;
    QString m_programFolder;
    TQorRegistryData* m_registry;
    TLibraryModule m_branding;
    QLabel* m_statusPanel0;
    QLabel* m_statusPanel1;
    QLabel* m_backupPanel;
};
