#pragma once
// The program's windows as its entry point makes them: the main window, shown, and right
// after its first frame (or sooner, when an entry or key of the main window needs them) the
// configuration window (hidden until F1; its construction resets every parameter), tied to
// the main window's F1 action and language menu, and then the workshop's records opened for
// the main window. The benchmarks start the windows through
// this too, so that they measure what the program does.

#include <QObject>

#include <functional>
#include <memory>

class TFormConfig;
class TFormMain;
class TSerialDataModule;
class TWorkshopRecords;

class TProgramWindows
{
public:
    // Records: opened after the first frame (the first start imports the backups); it must
    // outlive the windows, which record into it. Null: no records.
    TProgramWindows(TSerialDataModule* DataModule, TWorkshopRecords* Records);
    ~TProgramWindows();
    TProgramWindows(const TProgramWindows&) = delete;
    TProgramWindows& operator=(const TProgramWindows&) = delete;

    // Shows the main window; OnConfigWindow (when given) runs once the configuration window
    // has been made.
    void Show(std::function<void()> OnConfigWindow = {});

    TFormMain& Main() const { return *m_main; }
    // Null until the main window's first frame, or an entry that needs it.
    TFormConfig* Config() const { return m_config.get(); }

private:
    void CompleteStart(const std::function<void()>& OnConfigWindow);

    TSerialDataModule* m_dataModule;
    TWorkshopRecords* m_records;
    std::unique_ptr<TFormMain> m_main;
    std::unique_ptr<TFormConfig> m_config; // destroyed before the main window, its parent
};
