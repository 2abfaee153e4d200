#include "FormAttesa.h"
#include "MessageBoxSink.h"
#include "SerialDataModule.h"

#include <QApplication>
#include <QMainWindow>
#include <memory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);

    // Created first and destroyed last: the windows hold plain pointers into it.
    TMessageBoxSink messages;
    TWidgetWaitHost waitHost;
    auto dataModule = std::make_unique<TSerialDataModule>();
    dataModule->SetMessageSink(&messages);
    dataModule->SetWaitHost(&waitHost);

    int result = 0;
    {
        QMainWindow window;
        window.setObjectName(QStringLiteral("FormMain"));
        window.setWindowTitle(QStringLiteral("Corvina"));
        window.show();
        result = app.exec();
    }
    dataModule.reset();
    return result;
}
