// Every window and dialog of the program on the screen this run was started with, in each
// language: every control inside its window, none covered by another, no text cut.

#include "AccessibleNames.h"
#include "ContrastWalk.h"
#include "WindowCatalogue.h"
#include "WindowWalk.h"

#include "FormMain.h"
#include "ProgramTexts.h"
#include "UnitBackup.h"
#include "LibraryLoader.h"
#include "SerialDataModule.h"
#include "Translator.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPalette>
#include <QStyle>
#include <QScreen>
#include <QTabWidget>
#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace {

// Indexed by the language number of the test parameter, the same number that goes to
// ToolButtonLingueClick. The words only end up in the test names, so their order has to follow the
// translator's numbers.
const char* const kLanguages[] = {"Italian", "English", "Spanish"};

// The parameter is a pair: an index into WindowCatalogue() and a language number. Each test gets
// its own data module, main window and settings folder.
class WindowWalkTest : public ::testing::TestWithParam<std::tuple<size_t, int>>
{
protected:
    void SetUp() override
    {
        // Has to precede the data module and the main window: a native user-scope QSettings takes
        // its path when it is constructed, and one opened earlier would use the real user's
        // settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        dm = std::make_unique<TSerialDataModule>();
        ASSERT_TRUE(dm->IsValid()) << dm->Error().toStdString();
        main = std::make_unique<TFormMain>(dm.get());
        main->ToolButtonLingueClick(std::get<1>(GetParam()));
        // Stops the test if the switch did not take, as the walk would otherwise measure another
        // language under this one's name.
        ASSERT_EQ(dm->Translator()->LinguaCorrente(), std::get<1>(GetParam()));
    }
    void TearDown() override
    {
        // From the user to the used: the window made has main as its owner, and main works on dm.
        // Left to the members' own destruction, which runs in reverse order of declaration, main
        // would go before made, and a window that is a Qt child of main would then be deleted
        // twice.
        made.reset();
        main.reset();
        dm.reset();
    }
    // The entry's window, shown (the main window is there already).
    QWidget* Show(const TWindowEntry& Entry)
    {
        // The fixture keeps ownership through made or main; the pointer returned is valid until
        // either is reset.
        QWidget* window = main.get();
        if (std::string(Entry.Name) != "MainWindow") {
            made = Entry.Make(*dm, main.get());
            window = made.get();
        }
        window->show();
        // The layout and the show events are handled here, so callers measure final sizes.
        QApplication::processEvents();
        return window;
    }
    QTemporaryDir settings;
    std::unique_ptr<TSerialDataModule> dm;
    std::unique_ptr<QWidget> made;
    std::unique_ptr<TFormMain> main;
};

TEST_P(WindowWalkTest, EveryControlFitsAndShowsItsWholeText)
{
    const TWindowEntry& entry = WindowCatalogue()[std::get<0>(GetParam())];
    QWidget* window = Show(entry);
    const QStringList problems = WalkEveryPage(window);
    EXPECT_TRUE(problems.isEmpty()) << entry.Name << " on " << qPrintable(QStringLiteral("%1x%2").arg(window->screen()->size().width()).arg(window->screen()->size().height()))
                                    << ":\n  " << problems.join(QStringLiteral("\n  ")).toStdString();
}

TEST_P(WindowWalkTest, ScreenReadersSayWhatIsShown)
{
    const TWindowEntry& entry = WindowCatalogue()[std::get<0>(GetParam())];
    QWidget* window = Show(entry);
    QStringList problems = AccessibleNameProblems(window);
    // The first call sees the window as it opens; here each page is turned up and examined alone.
    // The page that was current at the start is thus examined twice, and removeDuplicates() drops
    // what repeats.
    for (QTabWidget* pages : window->findChildren<QTabWidget*>())
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            problems << AccessibleNameProblems(pages->widget(i));
        }
    problems.removeDuplicates();
    EXPECT_TRUE(problems.isEmpty()) << entry.Name << ":\n  " << problems.join(QStringLiteral("\n  ")).toStdString();
}

// The main window with the longest news it tells: a backup that failed in a workshop's
// folder, and records whose server cannot be reached, as the database names the fault.
TEST_P(WindowWalkTest, TheMainWindowsNewsShowsWhole)
{
    // The suite runs this body for each catalogue entry, and only the main window has the news
    // labels.
    if (std::string(WindowCatalogue()[std::get<0>(GetParam())].Name) != "MainWindow")
        GTEST_SKIP() << "the main window's news";
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("Officina Meccanica Rossi e Figli/Copie della centralina"));
    // Only the parent folder is made. A plain file then takes the name of the backup folder
    // itself, so the backup cannot create or enter it, and the ASSERT_FALSE below makes sure that
    // it did fail.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).path()));
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    dm->UnitBackup()->SetFolder(folder);
    ASSERT_FALSE(dm->UnitBackup()->Make(dm->Parameters(), QStringLiteral("unit")));
    auto* records = main->findChild<QLabel*>(QStringLiteral("StatusPanelRecords"));
    ASSERT_NE(records, nullptr);
    // Set before the window is shown, so its first layout already has to make room for the long
    // text.
    records->setText(RecordText(dm->Translator(), rtUnreachable,
                                QStringLiteral("could not connect to server: Connection refused\n"
                                               "\tIs the server running on host \"officina-server\" (192.168.1.20) "
                                               "and accepting\n\tTCP/IP connections on port 5432?")));
    QWidget* window = Show(WindowCatalogue()[std::get<0>(GetParam())]);
    // Guards the measurement: if the failed backup were not in the status text, the walk would
    // pass on a short line and prove nothing.
    ASSERT_TRUE(main->BackupStatusText().contains(QStringLiteral("Copie della centralina")));
    const QStringList problems = WindowProblems(window);
    EXPECT_TRUE(problems.isEmpty()) << qPrintable(QStringLiteral("%1x%2").arg(window->screen()->size().width()).arg(window->screen()->size().height()))
                                    << ":\n  " << problems.join(QStringLiteral("\n  ")).toStdString();
}

// A dark desktop's palette, as dark themes set it.
QPalette DarkPalette()
{
    QPalette p;
    const QColor window(0x35, 0x35, 0x35), base(0x2a, 0x2a, 0x2a), text(0xee, 0xee, 0xee);
    // Setting a colour by role alone fills the active, inactive and disabled groups alike, so
    // disabled controls get these colours too.
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(0x42, 0x42, 0x42));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Light, QColor(0x5a, 0x5a, 0x5a));
    p.setColor(QPalette::Midlight, QColor(0x48, 0x48, 0x48));
    p.setColor(QPalette::Mid, QColor(0x2a, 0x2a, 0x2a));
    p.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    // On the 0x2a base this grey has a WCAG contrast of about 5.5:1, above the 4.5:1 asked of each
    // text.
    p.setColor(QPalette::PlaceholderText, QColor(0xa0, 0xa0, 0xa0));
    return p;
}

// On a light and on a dark desktop every text of every window reads on what it is drawn on
// (4.5:1). The colours do not depend on the language: the English run measures them.
TEST_P(WindowWalkTest, EveryTextReadsOnLightAndDarkDesktops)
{
    if (std::get<1>(GetParam()) != 1)
        GTEST_SKIP() << "measured in English";
    const TWindowEntry& entry = WindowCatalogue()[std::get<0>(GetParam())];
    // The palette belongs to the application and outlives the test, so it is kept here and put
    // back at the end for the tests that follow.
    const QPalette before = QApplication::palette();
    // The light side is the style's own palette, which keeps it apart from the palette the
    // application had before.
    const std::pair<const char*, QPalette> desktops[] = {{"light", QApplication::style()->standardPalette()},
                                                         {"dark", DarkPalette()}};
    for (const auto& [desktop, palette] : desktops) {
        QApplication::setPalette(palette);
        // The windows made under this palette, as the program starts on that desktop.
        made.reset();
        // The new main window is built before the assignment deletes the old one. The window made
        // in the previous round was owned by the old one, which is why made is emptied first.
        main = std::make_unique<TFormMain>(dm.get());
        main->ToolButtonLingueClick(1);
        QWidget* window = Show(entry);
        QStringList problems = ContrastProblems(window);
        for (QTabWidget* pages : window->findChildren<QTabWidget*>())
            for (int i = 0; i < pages->count(); ++i) {
                pages->setCurrentIndex(i);
                QApplication::processEvents();
                problems << ContrastProblems(window);
            }
        problems.removeDuplicates();
        // An EXPECT and not an ASSERT: a failure on the light desktop still lets the dark one run
        // and the palette be restored.
        EXPECT_TRUE(problems.isEmpty()) << entry.Name << " on a " << desktop << " desktop:\n  "
                                        << problems.join(QStringLiteral("\n  ")).toStdString();
    }
    made.reset();
    QApplication::setPalette(before);
}

// Called while InitGoogleTest registers the tests, before main() creates the QApplication. The
// catalogue therefore has to be readable without one; its entries only hold functions that make
// windows later.
std::vector<size_t> AllWindows()
{
    std::vector<size_t> all(WindowCatalogue().size());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    return all;
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowWalkTest,
                         ::testing::Combine(::testing::ValuesIn(AllWindows()), ::testing::Values(0, 1, 2)),
                         [](const auto& info) {
                             // Gives names such as MainWindow_English. GoogleTest accepts only
                             // letters, digits and underscores and wants each name once, which
                             // binds the Name of each catalogue entry.
                             return std::string(WindowCatalogue()[std::get<0>(info.param)].Name) + "_" +
                                    kLanguages[std::get<1>(info.param)];
                         });

} // namespace

// --screen WIDTHxHEIGHT picks the virtual screen; QT_SCALE_FACTOR in the environment scales it.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QString size = QStringLiteral("800x600");
    // The last --screen with a value wins; one at the very end of the line has no value and is
    // passed over.
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--screen")
            size = QString::fromLocal8Bit(argv[i + 1]);
    const QStringList wh = size.split(QLatin1Char('x'));
    QTemporaryFile config(QDir::tempPath() + QStringLiteral("/corvina-screen-XXXXXX.json"));
    // Exit code 2 tells a bad size or a missing config file from failed tests, which give 1.
    if (wh.size() != 2 || !config.open())
        return 2;
    config.write(QStringLiteral(R"({"screens": [{"name": "Screen", "x": 0, "y": 0, "width": %1, "height": %2,
                                  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                     .arg(wh[0], wh[1]).toUtf8());
    // The platform plugin opens the file by name, so the buffered text has to be on disk by then.
    // The file lasts until main() returns.
    config.flush();
    // Read by the QApplication constructor, so it has to be set before the next line.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    // Numbers and dates formatted with the default locale come out the same on each machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    return RUN_ALL_TESTS();
}
