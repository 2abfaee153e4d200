// corvina-main-shots: starts the data module and the main window as the program does, in the
// given language, optionally connects through the window's connect action (the communication
// library's port 4, e.g. SERQORDL_PORT4 pointing at corvina-unit-sim), and writes a PNG of the
// window.
//   corvina-main-shots [--language N] [--connect | --connecting | --loading]
//                      [--records | --vehicle | --port | --bundle | --lost] OUTPUT.png
// --records and --vehicle picture the records window or the vehicle dialog, opened from the
// main window on sample records (a few vehicles with long names) instead of the main window.
// --port and --bundle picture the port dialog (on sample adapters) and the support bundle
// dialog; --lost (with --connect) waits until the unit stops answering (silence it through
// the simulator's control) and pictures the main window with its waiting banner.
// --connecting pictures the screen while the connect runs: the wait dialog in progress.
// --loading connects, saves what the unit holds and pictures the screen while that file is
// loaded back into the unit: the wait dialog of a load in progress.
// The picture is what the screen shows of the window, with the window manager's frame.
// The language goes into a settings folder of its own; the user's settings are not touched.

#include "FormAttesa.h"
#include "FormMain.h"
#include "FormPort.h"
#include "FormSupportBundle.h"
#include "QorNumber.h"
#include "UnitLostWatch.h"
#include "UnitReconnect.h"
#include "FormRecords.h"
#include "FormVehicle.h"
#include "SampleRecords.h"
#include "WorkshopRecords.h"
#include "MessageSink.h"
#include "ProgramEnvironment.h"
#include "SerialDataModule.h"

#include <QAction>
#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

class TStandardErrorSink : public TMessageSink
{
public:
    void ShowError(const QString& Caption, const QString& Text, const QString& Details) override
    {
        std::fprintf(stderr, "%s: %s %s\n", qPrintable(Caption), qPrintable(Text), qPrintable(Details));
    }
};

// What the screen shows of Window, its frame included (the whole screen for none).
QPixmap ScreenPicture(const QWidget* Window)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    if (!Window)
        return screen->grabWindow(0);
    const QRect r = Window->frameGeometry();
    return screen->grabWindow(0, r.x(), r.y(), r.width(), r.height());
}

int Usage()
{
    std::fprintf(stderr, "usage: corvina-main-shots [--language N] [--connect | --connecting | --loading] "
                         "[--records | --vehicle | --port | --bundle | --lost] OUTPUT.png\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int language = 0;
    bool connect = false;
    bool connecting = false;
    bool loading = false;
    bool records = false;
    bool vehicle = false;
    bool port = false;
    bool bundle = false;
    bool lost = false;
    QString output;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--language") && i + 1 < args.size()) {
            bool ok = false;
            language = args[++i].toInt(&ok);
            if (!ok)
                return Usage();
        } else if (args[i] == QLatin1String("--connect")) {
            connect = true;
        } else if (args[i] == QLatin1String("--connecting")) {
            connect = connecting = true;
        } else if (args[i] == QLatin1String("--loading")) {
            connect = loading = true;
        } else if (args[i] == QLatin1String("--records")) {
            records = true;
        } else if (args[i] == QLatin1String("--vehicle")) {
            vehicle = true;
        } else if (args[i] == QLatin1String("--port")) {
            port = true;
        } else if (args[i] == QLatin1String("--bundle")) {
            bundle = true;
        } else if (args[i] == QLatin1String("--lost")) {
            lost = true;
        } else if (output.isEmpty() && !args[i].startsWith(QLatin1String("--"))) {
            output = args[i];
        } else {
            return Usage();
        }
    }
    if (output.isEmpty())
        return Usage();

    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    StoreLanguage(language);

    TStandardErrorSink messages;
    TWidgetWaitHost waitHost;
    TSerialDataModule dataModule;
    dataModule.SetMessageSink(&messages);
    dataModule.SetWaitHost(&waitHost);
    TFormMain window(&dataModule);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::fprintf(stderr, "the window was not exposed; the picture may be empty\n");
    // A third of the way into the read or the write of the parameters (the UI thread paints
    // while the link works): the screen with the wait dialog.
    QPixmap duringWait;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* wait = qobject_cast<TFormAttesa*>(w); wait && wait->isVisible() && wait->Progress() >= 33) {
                QTest::qWait(30); // the step line and the gauge painted
                duringWait = ScreenPicture(nullptr);
                poll.stop();
                return;
            }
    });
    if (connecting)
        poll.start();
    if (connect) {
        window.findChild<QAction*>(QStringLiteral("ActionConnect"))->trigger();
        if (!QTest::qWaitFor([&] { return !window.PortText().isEmpty(); }, 3000)) {
            std::fprintf(stderr, "no connection to the unit\n");
            return 1;
        }
    }
    if (loading) {
        // The load the main window's F3 runs once the installer has confirmed the differences.
        const QString file = settings.filePath(QStringLiteral("unit.qor"));
        const TSerialDataModule::TRefresherPause pause(dataModule);
        if (!dataModule.SaveConfiguration(file)) {
            std::fprintf(stderr, "the unit's configuration could not be saved\n");
            return 1;
        }
        poll.start();
        if (!dataModule.LoadConfiguration(file))
            std::fprintf(stderr, "the load failed\n");
    }
    QWidget* shown = &window;
    TWorkshopRecords sample;
    std::unique_ptr<QDialog> dialog;
    if (records || vehicle) {
        TRecordsSettings s;
        s.File = settings.filePath(QStringLiteral("records.sqlite"));
        sample.Open(s);
        FillSampleRecords(sample, dataModule);
        if (records) {
            dialog = std::make_unique<TFormRecords>(sample, dataModule, [](const QString&) { return false; }, &window);
        } else {
            dialog = std::make_unique<TFormVehicle>(sample, SampleVehicle(), true, dataModule.Translator(), &window);
        }
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog.get()))
            std::fprintf(stderr, "the dialog was not exposed; the picture may be empty\n");
        shown = dialog.get();
    }
    if (port) {
        const QList<TSerialPortEntry> adapters{
            {"/dev/ttyUSB0", "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "FTDI", "FT232R USB UART",
             "A50285BI", "0403:6001", {4}},
            {"/dev/ttyUSB1", "/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0",
             "Prolific Technology Inc.", "USB-Serial Controller", "", "067b:2303", {}},
            {"/dev/ttyS0", "/dev/ttyS0", "", "", "", "", {0}}};
        dialog = std::make_unique<TFormPort>(adapters, adapters[0].StableName, dataModule.Translator(), &window);
    } else if (bundle) {
        dialog = std::make_unique<TFormSupportBundle>(dataModule.Translator(), &window);
    }
    if (port || bundle) {
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog.get()))
            std::fprintf(stderr, "the dialog was not exposed; the picture may be empty\n");
        shown = dialog.get();
    }
    if (lost) {
        auto* watch = window.findChild<TUnitLostWatch*>();
        if (!watch || !QTest::qWaitFor([&] {
                dataModule.Number(QStringLiteral("TPS_PER_AFFONDATA"))->Load();
                return watch->Reconnect()->Waiting();
            }, 20000)) {
            std::fprintf(stderr, "the unit was not lost\n");
            return 1;
        }
    }
    QTest::qWait(300);
    const QPixmap picture = connecting || loading ? duringWait : ScreenPicture(shown);
    if (picture.isNull() || !picture.save(output, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(output));
        return 1;
    }
    return 0;
}
