// The about box and the version the program file carries.

#include "AboutBox.h"
#include "CorvinaVersion.h"
#include "FormMain.h"
#include "LibraryResource.h"
#include "ProgramVersion.h"
#include "QStringPrinter.h"
#include "QorRegistryData.h"
#include "SerialDataModule.h"

#include <QAction>
#include <QApplication>
#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Builds a version record whose string table key is given apart from the translations, so that the
// two can disagree.
TVersionRecord Record(const QString& Key, QList<QPair<quint16, quint16>> Translations,
                      QList<QPair<QString, QString>> Strings)
{
    TVersionRecord r;
    r.FileVersion = {1, 2, 3, 4};
    r.StringTableKey = Key;
    r.Translations = Translations;
    r.Strings = Strings;
    return r;
}

// Data goes in as it is, so bytes that are no version record can be tested too.
TResourceDirectory WithRecord(const QByteArray& Data)
{
    TResourceDirectory d;
    d.Set({TResourceName(RT_VERSION), TResourceName(1), LANG_ITALIAN, Data});
    return d;
}

// The table key is the language and code page of a translation as eight hex digits: 0x0410 and
// 0x04E4 give 041004E4, in either case. Where the first translation is 0x0409, 0x04B0, no table
// has its key, and the table matching the second one is not used instead.
TEST(FileVersionText, ReadsTheFileVersionOfTheFirstTranslation)
{
    const QPair<QString, QString> version{QStringLiteral("FileVersion"), QStringLiteral("2.5.0.1")};
    struct TCase { const char* Why; TResourceDirectory Resources; const char* Expected; };
    const TCase cases[] = {
        {"no record", TResourceDirectory(), "not available"},
        {"undecodable record", WithRecord("garbage"), "not available"},
        {"the record", WithRecord(Record("041004E4", {{0x0410, 0x04E4}}, {version}).Encode()), "2.5.0.1"},
        {"key in lower case", WithRecord(Record("041004e4", {{0x0410, 0x04E4}}, {version}).Encode()), "2.5.0.1"},
        {"no translation", WithRecord(Record("041004E4", {}, {version}).Encode()), "not available"},
        {"first translation has no table",
         WithRecord(Record("041004E4", {{0x0409, 0x04B0}, {0x0410, 0x04E4}}, {version}).Encode()), "not available"},
        {"empty value",
         WithRecord(Record("041004E4", {{0x0410, 0x04E4}}, {{QStringLiteral("FileVersion"), QString()}}).Encode()),
         "not available"},
        {"no FileVersion",
         WithRecord(Record("041004E4", {{0x0410, 0x04E4}}, {{QStringLiteral("ProductVersion"), QStringLiteral("1")}})
                        .Encode()),
         "not available"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FileVersionText(c.Resources), QLatin1String(c.Expected)) << c.Why;
}

// Ties the built program file and this running test program to the same version macro, so a build
// that leaves the record out or stale fails here.
TEST(FileVersionText, TheProgramFileCarriesTheProjectVersion)
{
    EXPECT_EQ(FileVersionText(TResourceDirectory::ReadFile(QStringLiteral(CORVINA_PROGRAM_FILE))),
              QStringLiteral(CORVINA_VERSION_TEXT));
    // This test program carries the same record, read through the module that holds the code.
    EXPECT_EQ(ProgramFileVersion(), QStringLiteral(CORVINA_VERSION_TEXT));
}

// Starts each test with stored settings of its own and the installer's language set to 1, which
// the expected English texts depend on.
class AboutBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before the save below: a new path does not affect QSettings objects that already
        // exist. It keeps the test away from the user's own settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        TQorRegistryData r;
        r.SetKeyName(QStringLiteral("software\\qor srl\\ZTD305"));
        r.SetIntegerDataList({QStringLiteral("Language=1")});
        // A fatal failure in SetUp keeps the test body from running with the wrong language.
        ASSERT_TRUE(r.SaveData());
    }
    // Declared before dm, so the folder is removed only after dm is destroyed.
    QTemporaryDir settings;
    TSerialDataModule dm;
};

TEST_F(AboutBoxTest, ShowsPictureProductNameAndVersion)
{
    TFormMain w(&dm);
    w.show();
    // With an empty title, the comparisons below could pass on two empty texts.
    ASSERT_FALSE(w.windowTitle().isEmpty());
    const auto box = w.CreateAboutBox();
    EXPECT_EQ(box->parentWidget(), &w);
    EXPECT_EQ(box->windowTitle(), w.windowTitle());
    EXPECT_EQ(box->ProductName(), w.windowTitle());
    // Two blanks between the colon and the version, the word in the installer's language.
    EXPECT_EQ(box->VersionText(), QStringLiteral("Version:  " CORVINA_VERSION_TEXT));
    // Language 2 is Spanish. The new box below must pick it up without a new main window.
    w.ToolButtonLingueClick(2);
    const auto spanish = w.CreateAboutBox();
    EXPECT_EQ(spanish->VersionText(), QStringLiteral("Versión:  " CORVINA_VERSION_TEXT));
    EXPECT_EQ(spanish->findChild<QLabel*>("Copyright")->text(),
              QStringLiteral("Configuración de centralitas de sonda lambda"));
    EXPECT_TRUE(box->HasPicture());
    EXPECT_EQ(box->size(), QSize(313, 213));
    for (const char* n : {"AboutImage", "ProductName", "Version", "Copyright", "OKButton", "Panel"}) {
        QWidget* c = box->findChild<QWidget*>(QLatin1String(n));
        // Fatal, because the accessibility query below dereferences what it gets for c.
        ASSERT_NE(c, nullptr) << n;
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(c)->text(QAccessible::Name).isEmpty()) << n;
    }
    // A label is called by its text.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(box->findChild<QLabel*>("Version"))->text(QAccessible::Name),
              box->VersionText());
}

// Triggering the action does not return until the box is closed, so a timer running in the box's
// own event loop inspects it and presses OK. The findings are kept in locals, since the box no
// longer exists when they are checked.
TEST_F(AboutBoxTest, ActionShowsItModallyAndOkClosesIt)
{
    TFormMain w(&dm);
    w.show();
    QString version;
    bool modal = false, centred = false;
    // Once the box runs modally.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &w, [&] {
        // The timer may fire before the box is up; it then tries again 10 ms later.
        if (!QApplication::activeModalWidget())
            return;
        // Stopped before the click, so the box is inspected once.
        poll.stop();
        auto* box = qobject_cast<TAboutBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        modal = box->isModal();
        version = box->VersionText();
        // The distance allowed below is the sum over both axes: 2 pixels across and 2 down still
        // pass, 3 and 2 do not.
        const QPoint screenCentre = box->screen()->geometry().center();
        // Within the window frame, which the platform adds once the box is shown.
        centred = (box->frameGeometry().center() - screenCentre).manhattanLength() <= 4;
        // Ends the modal loop and lets trigger() return.
        QTest::mouseClick(box->findChild<QPushButton*>("OKButton"), Qt::LeftButton);
    });
    // Has to be running before the action is triggered, as nothing after that line runs while the
    // box is open.
    poll.start(10);
    w.findChild<QAction*>("ActionAbout")->trigger();
    EXPECT_TRUE(modal);
    EXPECT_TRUE(centred);
    EXPECT_EQ(version, QStringLiteral("Version:  " CORVINA_VERSION_TEXT));
    // Destroyed after use.
    EXPECT_EQ(w.findChild<TAboutBox*>(), nullptr);
}

} // namespace
