#include "AfterFirstPaint.h"
#include "ApplicationNames.h"
#include "FormAttesa.h"
#include "FormConfig.h"
#include "FormMain.h"
#include "MessageBoxSink.h"
#include "RecordsSetup.h"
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
        TFormMain window(dataModule.get());
        // Hidden until the main window shows it; its construction resets every parameter. It
        // is made right after the main window's first frame, which need not wait for it.
        std::unique_ptr<TFormConfig> config;
        AfterFirstPaint(&window, [&] {
            config = std::make_unique<TFormConfig>(dataModule.get(), &window);
            TFormConfig* c = config.get();
            window.SetConfigWindow(c, [c] { c->ShowModal(); });
            c->SetPopupMenuConfig(window.PopupMenuConfig(),
                                  [&window](QObject* Sender) { window.ToolButtonLingueClick(Sender->property("Tag").toInt()); });
            // The texts the main window put on at its show, now on this window too.
            dataModule->ApplyLanguage();
            // In the language the main window loaded; the first start imports the backups.
            const bool recordsOpen = OpenWorkshopRecords(records, *dataModule);
            window.SetRecords(recordsOpen ? &records : nullptr, records.Error());
        });
        window.show();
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
    QApplication app(argc, argv);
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
