// The program's start: the main window is shown before the configuration window and the
// workshop's records are made, and a key pressed at once, before the first frame, still finds
// everything it needs.

#include "UnitFixture.h"

#include "FormConfig.h"
#include "FormMain.h"
#include "FormRecords.h"
#include "FormVehicle.h"
#include "ProgramWindows.h"
#include "QorRegistryData.h"
#include "RecordStore.h"
#include "UnitBackup.h"
#include "WorkshopRecords.h"

#include <QApplication>
#include <QDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

class ProgramStartTest : public UnitFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        qputenv("XDG_DATA_HOME", home.filePath("data").toLocal8Bit());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.filePath("settings"));
        TQorRegistryData r;
        r.SetKeyName(QStringLiteral("software\\qor srl\\ZTD305"));
        r.SetIntegerDataList({QStringLiteral("Language=1")}); // English
        ASSERT_TRUE(r.SaveData());
        UnitFixture::SetUp();
        dm->UnitBackup()->SetFolder(home.filePath(QStringLiteral("backups")));
    }

    QTemporaryDir home;
};

// The class of the first modal window that opens while Press runs (and closes it), or "".
QString FirstModalWhile(const std::function<void()>& Press)
{
    QString seen;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible() || !seen.isEmpty())
            return;
        seen = QString::fromLatin1(d->metaObject()->className());
        d->reject();
    });
    look.start();
    Press();
    return seen;
}

} // namespace

TEST_F(ProgramStartTest, TheConfigurationWindowAndTheRecordsWaitForTheFirstFrame)
{
    TWorkshopRecords records;
    TProgramWindows windows(dm.get(), &records);
    windows.Show();
    EXPECT_EQ(windows.Config(), nullptr);
    EXPECT_FALSE(records.IsOpen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.Config() != nullptr; }, 3000));
    EXPECT_TRUE(records.IsOpen()) << records.Error().toStdString();
}

TEST_F(ProgramStartTest, AKeyPressedBeforeTheFirstFrameFindsWhatItNeeds)
{
    // The key, and the window it opens: F1 the configuration window, F7 the records (not the
    // message that they cannot be reached), Ctrl+C connects and asks for the vehicle of the
    // records' connect event.
    const struct
    {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        const char* Opens;
    } cases[] = {
        {Qt::Key_F1, Qt::NoModifier, "TFormConfig"},
        {Qt::Key_F7, Qt::NoModifier, "TFormRecords"},
        {Qt::Key_C, Qt::ControlModifier, "TFormVehicle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Opens);
        TWorkshopRecords records;
        {
            TProgramWindows windows(dm.get(), &records);
            windows.Show();
            TFormMain& w = windows.Main();
            // Active at once, as a window manager makes a new window: its shortcuts then work.
            QApplication::setActiveWindow(&w);
            ASSERT_EQ(windows.Config(), nullptr); // nothing has been painted yet
            EXPECT_EQ(FirstModalWhile([&] { QTest::keyClick(&w, c.Key, c.Modifiers); }), QLatin1String(c.Opens));
            EXPECT_NE(windows.Config(), nullptr);
            EXPECT_TRUE(records.IsOpen());
            if (c.Key == Qt::Key_C) {
                ASSERT_TRUE(Connected());
                EXPECT_EQ(records.Store()->FindEvents({}).size(), 1);
                dm->DisconnectUnit();
            }
            w.close();
        }
    }
}
