// The program's data module and main window against the simulated unit: connect through the
// window's action, the status bar follows the unit, and the connect failures are shown.

#include "UnitFixture.h"

#include "FormCompare.h"
#include "FormMain.h"
#include "QorNumber.h"
#include "UnitBackup.h"
#include "QorRegistryData.h"
#include "UnitLostWatch.h"
#include "UnitReconnect.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

class FormMainUnitTest : public UnitFixture
{
protected:
    void SetUp() override
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        TQorRegistryData r;
        r.SetKeyName(QStringLiteral("software\\qor srl\\ZTD305"));
        r.SetIntegerDataList({QStringLiteral("Language=1")}); // English
        ASSERT_TRUE(r.SaveData());
        UnitFixture::SetUp();
    }
    QAction* Action(TFormMain& w, const char* Name) { return w.findChild<QAction*>(QLatin1String(Name)); }

    QTemporaryDir settings;
};

TEST_F(FormMainUnitTest, ConnectShowsThePortAndAnUnpluggedUnitShowsWithinTwoSeconds)
{
    TFormMain w(dm.get());
    w.show();
    EXPECT_EQ(w.StatusText(), QStringLiteral("ECU not connected."));

    Action(w, "ActionConnect")->trigger();
    EXPECT_TRUE(sink.Messages.empty());
    // The library tells the window through its event queue.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.PortText() == QStringLiteral("PORT: USB - ") + unit.Device(); }, 2000));
    EXPECT_EQ(w.StatusText(), QStringLiteral("ECU connected"));
    EXPECT_FALSE(Action(w, "ActionConnect")->isEnabled());
    EXPECT_TRUE(Action(w, "ActionDisconnect")->isEnabled());

    // The installer works in the configuration window (refresher on) when the unit goes.
    QDialog config;
    w.SetConfigWindow(&config);
    qint64 noticedAfter = -1;
    QTimer::singleShot(0, &config, [&] {
        ASSERT_TRUE(unit.Command(QStringLiteral("silent")).startsWith("ok"));
        QElapsedTimer t;
        t.start();
        if (QTest::qWaitFor([&] { return w.StatusText() == QStringLiteral("ECU not connected."); }, 2000))
            noticedAfter = t.elapsed();
        // Said where the installer is looking: on the window in front.
        auto* watch = w.findChild<TUnitLostWatch*>();
        ASSERT_NE(watch, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return watch->BannerWindow() == &config; }, 1000));
        EXPECT_EQ(watch->BannerText(), QStringLiteral("unit lost, waiting for it\u2026"));
        config.reject();
    });
    Action(w, "ActionConfVett")->trigger();
    EXPECT_GE(noticedAfter, 0) << "still: " << w.StatusText().toStdString();
    EXPECT_TRUE(w.PortText().isEmpty());
    // Connect looks for the unit at once; Disconnect gives up waiting for it.
    EXPECT_TRUE(Action(w, "ActionConnect")->isEnabled());
    EXPECT_TRUE(Action(w, "ActionDisconnect")->isEnabled());
    Action(w, "ActionDisconnect")->trigger();
    EXPECT_FALSE(w.findChild<TUnitLostWatch*>()->Reconnect()->Waiting());
    EXPECT_FALSE(dm->QorConnection()->UnitLost());
}

TEST_F(FormMainUnitTest, DisconnectClosesTheLinkAndKeepsTheLibrary)
{
    TFormMain w(dm.get());
    w.show();
    Action(w, "ActionConnect")->trigger();
    // Disconnect is enabled once the library has told the window of the connection.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Action(w, "ActionDisconnect")->isEnabled(); }, 2000));
    Action(w, "ActionDisconnect")->trigger();
    EXPECT_FALSE(Connected());
    EXPECT_TRUE(dm->QorConnection()->IsLoaded());
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.StatusText() == QStringLiteral("ECU not connected."); }, 2000));
}

TEST_F(FormMainUnitTest, ConnectFailuresAreShownWithTheWindowsCaption)
{
    struct TCase { const char* Ident; const char* Text; };
    const TCase cases[] = {
        {"none", "Impossible to connect\nCheck connection.\n(ERR.CODE: C01)"},
        {"incompatible", "The ECU currently connected is not compatible."},
    };
    TFormMain w(dm.get());
    w.show();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Ident);
        sink.Messages.clear();
        ASSERT_TRUE(unit.Command(QStringLiteral("ident %1").arg(QLatin1String(c.Ident))).startsWith("ok"));
        Action(w, "ActionConnect")->trigger();
        ASSERT_EQ(sink.Messages.size(), 1u);
        EXPECT_EQ(sink.Messages[0].Caption, w.windowTitle());
        EXPECT_EQ(sink.Messages[0].Text, QString::fromUtf8(c.Text));
        EXPECT_FALSE(Connected());
    }
}

// The restore path from the menu: the backup made on connecting, chosen in the restore dialog
// and confirmed in the comparison, puts the unit back as it was.
TEST_F(FormMainUnitTest, RestoreFromTheMenuPutsTheBackupBackIntoTheUnit)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    TFormMain w(dm.get());
    w.show();
    Action(w, "ActionConnect")->trigger();
    ASSERT_TRUE(dm->LinkConnected());
    ASSERT_FALSE(dm->UnitBackup()->LastFile().isEmpty()) << dm->UnitBackup()->Status().toStdString();
    const int before = unit.Peek(206); // POSIZIONE_IN_CUTOFF
    ASSERT_TRUE(dm->Number(QStringLiteral("POSIZIONE_IN_CUTOFF"))->SetInt(before == 100 ? 90 : 100));
    ASSERT_NE(unit.Peek(206), before);

    QStringList shown;
    int rows = -1;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || (!shown.isEmpty() && shown.last() == modal->objectName()))
            return;
        shown << modal->objectName();
        if (auto* compare = qobject_cast<TFormCompare*>(modal)) {
            rows = compare->RowCount();
            compare->findChild<QPushButton*>(QStringLiteral("ButtonLoad"))->click();
        } else if (auto* button = modal->findChild<QPushButton*>(QStringLiteral("ButtonRestore"))) {
            button->click();
        }
    });
    answer.start(10);
    Action(w, "ActionRestore")->trigger();
    answer.stop();
    if (oldData.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldData);

    EXPECT_EQ(shown, QStringList({QStringLiteral("FormRestore"), QStringLiteral("FormCompare")}));
    EXPECT_EQ(rows, 1); // the one value changed since the backup
    EXPECT_EQ(unit.Peek(206), before);
    EXPECT_TRUE(sink.Messages.empty());
}

} // namespace
