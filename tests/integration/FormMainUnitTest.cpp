// The program's data module and main window against the simulated unit: connect through the
// window's action, the status bar follows the unit, and the connect failures are shown.

#include "UnitFixture.h"

#include "FormMain.h"
#include "QorRegistryData.h"
#include "UnitLostWatch.h"
#include "UnitReconnect.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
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

} // namespace
