#include "ApplicationNames.h"
#include "FontDatabaseWarmUp.h"
#include "FormAttesa.h"
#include "MessageBoxSink.h"
#include "ProgramWindows.h"
#include "SerialDataModule.h"
#include "RuntimeFolder.h"
#include "StartOptions.h"
#include "WorkshopRecords.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>
#include <stdexcept>
#include <memory>

namespace {

int Run(QApplication& app)
{
    // Created first and destroyed last: the windows hold plain pointers into it.
    TMessageBoxSink messages;
    TWidgetWaitHost waitHost;
    auto dataModule = std::make_unique<TSerialDataModule>();
    if (!dataModule->IsValid())
        throw std::runtime_error(dataModule->Error().toStdString());
    dataModule->SetMessageSink(&messages);
    dataModule->SetWaitHost(&waitHost);

    int result = 0;
    {
        TWorkshopRecords records; // outlives the windows, which record into it
        // A shared server that is slow or gone never holds up the installer.
        records.SetBackgroundSending(true);
        TProgramWindows windows(dataModule.get(), &records);
        windows.Show();
        result = app.exec();
    }
    dataModule.reset();
    return result;
}

} // namespace

int main(int argc, char* argv[])
{
    // Help and version need no display: answered before the application object exists.
    if (int exitCode = 0; AnswerStartOptions(argc, argv, exitCode))
        return exitCode;
    EnsureRuntimeFolder();
    // Read while the application object connects to the display.
    TFontConfigWarmUp fontConfig;
    QApplication app(argc, argv);
    const TFontDatabaseWarmUp fonts(fontConfig);
    SetApplicationNames();
    // A failure of the start-up is shown, and the program ends.
    try {
        return Run(app);
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QApplication::applicationName(), QString::fromLocal8Bit(e.what()));
    } catch (...) {
        QMessageBox::critical(nullptr, QApplication::applicationName(), QString());
    }
    return 1;
}
