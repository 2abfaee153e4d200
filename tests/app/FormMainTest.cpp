// The main window's start-up: the libraries beside the program, the stored language, and the
// connection state in the status bar.

#include "FormMain.h"

#include "Messages.h"
#include "QorConnection.h"
#include "QorRegistryData.h"
#include "SerialDataModule.h"
#include "Translator.h"
#include "UnitBackup.h"

#include <QApplication>
#include <QDir>
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class FormMainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings of the test live in a folder of their own.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
        QApplication::setWindowIcon(QIcon());
    }
    void StoreLanguage(int Language)
    {
        TQorRegistryData r;
        r.SetKeyName(QStringLiteral("software\\qor srl\\ZTD305"));
        r.SetIntegerDataList({QStringLiteral("Language=0")});
        r.SetIntData(QStringLiteral("Language"), Language);
        ASSERT_TRUE(r.SaveData());
    }

    QTemporaryDir settings;
    TSerialDataModule dm;
};

TEST_F(FormMainTest, FindsBothLibrariesBesideTheProgram)
{
    StoreLanguage(1);
    TFormMain w(&dm);
    EXPECT_TRUE(dm.Translator()->IsLibraryLoaded());
    EXPECT_EQ(dm.Translator()->MaxLanguages(), 3);
    EXPECT_TRUE(w.BrandingLoaded());
    EXPECT_FALSE(w.windowIcon().isNull());

    w.show();
    // The stored language decides the texts: English caption and status text.
    EXPECT_EQ(dm.Translator()->LinguaCorrente(), 1);
    EXPECT_EQ(w.windowTitle(), dm.Translator()->GetString(2));
    EXPECT_FALSE(w.windowTitle().isEmpty());
    // The start-up's reads loaded the communication library: it reports no unit.
    ASSERT_TRUE(dm.QorConnection()->IsLoaded());
    EXPECT_EQ(w.StatusText(), dm.CachedText(ctNotConnected));
    EXPECT_EQ(w.StatusText(), QStringLiteral("ECU not connected."));
}

TEST_F(FormMainTest, MissingLibrariesLeaveOneLanguageEmptyTextsAndNoIcon)
{
    QTemporaryDir empty;
    TFormMain w(&dm, empty.path());
    EXPECT_FALSE(dm.Translator()->IsLibraryLoaded());
    EXPECT_EQ(dm.Translator()->MaxLanguages(), 1);
    EXPECT_FALSE(w.BrandingLoaded());
    EXPECT_TRUE(w.windowIcon().isNull());
    w.show();
    EXPECT_TRUE(w.windowTitle().isEmpty());
    EXPECT_TRUE(dm.CachedText(ctConnected).isEmpty());
}

TEST_F(FormMainTest, ConnectionStateShowsTextAndPort)
{
    StoreLanguage(1);
    TFormMain w(&dm);
    w.show();
    struct TCase { LPARAM State; bool ChangesPanels; QString Port; TCachedText Text; };
    const TCase cases[] = {
        {1, true, QStringLiteral("PORT: USB"), ctConnected}, // the link starts on port 4
        {0, true, QString(), ctNotConnected},
        {7, false, QString(), ctNotConnected},               // other values change nothing
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.State);
        PostMessage(&w, WM_CONNECTIONSTATE, 0, c.State);
        QCoreApplication::sendPostedEvents(&w);
        EXPECT_EQ(w.PortText(), c.Port);
        EXPECT_EQ(w.StatusText(), dm.CachedText(c.Text));
    }
}

TEST(FormMainPortName, EveryOtherValueIsUsb)
{
    const std::pair<int, const char*> cases[] = {{0, "COM1"}, {1, "COM2"}, {2, "COM3"}, {3, "COM4"},
                                                 {4, "USB"}, {7, "USB"}, {-1, "USB"}};
    for (const auto& [port, name] : cases)
        EXPECT_EQ(TFormMain::PortName(port), QLatin1String(name)) << port;
}

} // namespace

// The backup status reaches the status bar; the restore entry is on the File menu.
TEST_F(FormMainTest, BackupStatusInTheStatusBarAndTheRestoreEntry)
{
    TSerialDataModule dm;
    TFormMain window(&dm, QCoreApplication::applicationDirPath());
    EXPECT_TRUE(window.BackupStatusText().isEmpty());
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("backups")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    dm.UnitBackup()->SetFolder(blocker.fileName());
    EXPECT_FALSE(dm.UnitBackup()->Make(dm.Components(), QStringLiteral("unit")));
    EXPECT_EQ(window.BackupStatusText(), dm.UnitBackup()->Status());
    EXPECT_TRUE(window.BackupStatusText().contains(blocker.fileName()));
    auto* status = window.findChild<QLabel*>(QStringLiteral("StatusPanelBackup"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->accessibleName(), window.BackupStatusText());

    dm.UnitBackup()->SetFolder(dir.filePath(QStringLiteral("good")));
    EXPECT_TRUE(dm.UnitBackup()->Make(dm.Components(), QStringLiteral("unit")));
    EXPECT_TRUE(window.BackupStatusText().isEmpty());

    auto* restore = window.findChild<QAction*>(QStringLiteral("ActionRestore"));
    ASSERT_NE(restore, nullptr);
    EXPECT_EQ(restore->text(), QStringLiteral("&Restore backup..."));
}
