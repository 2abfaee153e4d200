// corvina-config-shots: pictures of the configuration window (each tab) and of the wave
// construction dialog in the three languages, connected to the unit on port 4 with the engine
// running, and of the software configuration window (its power and all-parameters tabs) and
// the live chart. scripts/config-screenshots.sh runs it under Xvfb beside the simulated unit.
//   corvina-config-shots FOLDER     writes config-<language>-<W>x<H>-tab<N>.png,
//                                   wave-<language>-<W>x<H>.png, software-<language>-<W>x<H>-
//                                   <power|all>.png and chart-<language>-<W>x<H>.png into FOLDER

#include "DataRefresher.h"
#include "FormAttesa.h"
#include "FormConfig.h"
#include "FormLiveChart.h"
#include "FormSoftConfig.h"
#include "FormOndaCostruita.h"
#include "LibraryLoader.h"
#include "MessageBoxSink.h"
#include "ProgramEnvironment.h"
#include "SerialDataModule.h"
#include "Translator.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <cstdio>

namespace {

// The index is the language number given to SetLinguaCorrente, and the text is the part of the
// file name that tells the pictures apart. The language loop in main runs to 3, so a new entry
// needs a new bound there too.
const char* const kLanguages[] = {"it", "en", "es"};

// What the screen shows of the window, its frame included.
bool Save(QWidget* w, const QString& File)
{
    // Pending layout and paint events run first, because the grab copies what is on the screen at
    // that moment. The picture comes from the whole screen cut to the frame's rectangle, so
    // anything lying over the window would be in it.
    QApplication::processEvents();
    const QRect r = w->frameGeometry();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && screen->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(File, "PNG"))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(File));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // QApplication takes its own options out of argc and argv, so the count tested next is that of
    // the program's arguments alone.
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: corvina-config-shots FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    // Declared before dm, which is given its address, so it is destroyed after dm.
    TMessageBoxSink messages;
    TSerialDataModule dm;
    if (!dm.IsValid()) {
        std::fprintf(stderr, "%s\n", qPrintable(dm.Error()));
        return 1;
    }
    dm.SetMessageSink(&messages);
    TTranslator* t = dm.Translator();
    if (!LoadLanguageLibrary(dm))
        std::fprintf(stderr, "no language library: the texts stay empty\n");
    TFormConfig form(&dm);
    // Both tests must pass: ConnectUnit has to return 0 and the link has to report itself
    // connected. Without a unit the run ends here, before any picture is taken.
    if (dm.ConnectUnit(4, 0) != 0 || !dm.LinkConnected()) {
        std::fprintf(stderr, "no unit on port 4 (set SERQORDL_PORT4 to the simulator's device)\n");
        return 1;
    }
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // The size in the file names is that of the screen, not of the window: a 1024 by 768 screen
    // gives config-it-1024x768-tab1.png.
    const QString size = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
    auto* pages = form.findChild<QTabWidget*>(QStringLiteral("PageControl"));
    // One failed picture does not stop the run. The others are still taken and the exit code
    // becomes 1 at the end.
    bool ok = true;
    for (int language = 0; language < 3; ++language) {
        t->SetLinguaCorrente(language);
        dm.ApplyLanguage();
        form.show();
        if (!QTest::qWaitForWindowExposed(&form))
            std::fprintf(stderr, "the window was not exposed; the pictures may be empty\n");
        dm.DataRefresher()->SetEnabled(true);
        // qWait keeps the event loop running, so timers and painting go on during the wait, which
        // a plain sleep would block.
        QTest::qWait(800); // a few live packets
        for (int tab = 0; tab < 3; ++tab) {
            pages->setCurrentIndex(tab);
            QTest::qWait(150);
            // The &= operator evaluates Save even when ok is already false, where && would skip
            // the remaining pictures. The tab index counts from 0 and the file name from 1.
            ok &= Save(&form, out.filePath(QStringLiteral("config-%1-%2-tab%3.png")
                                               .arg(QLatin1String(kLanguages[language]), size).arg(tab + 1)));
        }
        // This dialog and the two windows below are built anew in each pass, after ApplyLanguage,
        // and are destroyed at its end. The main form is one object for all three languages.
        TFormOndaCostruita wave(&dm, &form);
        wave.show();
        if (!QTest::qWaitForWindowExposed(&wave))
            std::fprintf(stderr, "the dialog was not exposed; its picture may be empty\n");
        ok &= Save(&wave, out.filePath(QStringLiteral("wave-%1-%2.png").arg(QLatin1String(kLanguages[language]), size)));
        wave.close();

        TFormSoftConfig software(&dm, &form);
        software.show();
        if (!QTest::qWaitForWindowExposed(&software))
            std::fprintf(stderr, "the software window was not exposed; its pictures may be empty\n");
        // The tab index decides the file name as well: 0 gives "power", and the other value, 4,
        // gives "all".
        for (int tab : {0, 4}) {
            software.PageControl()->setCurrentIndex(tab);
            QTest::qWait(100);
            ok &= Save(&software, out.filePath(QStringLiteral("software-%1-%2-%3.png")
                                                   .arg(QLatin1String(kLanguages[language]), size,
                                                        QLatin1String(tab == 0 ? "power" : "all"))));
        }
        software.close();

        TFormLiveChart chart(&dm, &form);
        chart.show();
        if (!QTest::qWaitForWindowExposed(&chart))
            std::fprintf(stderr, "the chart was not exposed; its picture may be empty\n");
        QTest::qWait(3000); // three seconds of packets
        ok &= Save(&chart, out.filePath(QStringLiteral("chart-%1-%2.png").arg(QLatin1String(kLanguages[language]), size)));
        chart.close();
        // Live reading stops before the form is hidden and the next pass changes the language. The
        // next pass turns it on again once the form is exposed.
        dm.DataRefresher()->SetEnabled(false);
        form.hide();
    }
    return ok ? 0 : 1;
}
