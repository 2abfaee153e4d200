// The program's windows against the simulated unit with the keyboard alone: every step is a
// key press on the widget that has the focus (or the open menu), as an installer without a
// mouse works: connect, the configuration window, a changed value, a file loaded after the
// comparison, a backup restored, and the language changed.

#include "UnitFixture.h"

#include "ConfigFile.h"
#include "FormCompare.h"
#include "FormConfig.h"
#include "FormMain.h"
#include "FormRestore.h"
#include "ProgramWindows.h"
#include "QorComboBox.h"
#include "QorRegistryData.h"
#include "UnitBackup.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

class KeyboardPathTest : public UnitFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("XDG_DATA_HOME", dir.filePath("data").toLocal8Bit());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath("settings"));
        TQorRegistryData r;
        r.SetKeyName(QStringLiteral("software\\qor srl\\ZTD305"));
        r.SetIntegerDataList({QStringLiteral("Language=1")}); // English
        ASSERT_TRUE(r.SaveData());
        UnitFixture::SetUp();
    }

    // Where a key goes: the open menu, else the focused widget, else the active window.
    static QWidget* KeyTarget()
    {
        // An open list takes the keys in its view, a menu itself.
        if (QWidget* popup = QApplication::activePopupWidget())
            return popup->focusWidget() ? popup->focusWidget() : popup;
        if (QWidget* focus = QApplication::focusWidget(); focus && focus->isVisible()
                                                          && focus->window() == QApplication::activeWindow())
            return focus;
        if (QWidget* modal = QApplication::activeModalWidget())
            return modal;
        return QApplication::activeWindow();
    }
    static void Press(Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        QWidget* target = KeyTarget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, Key, Modifiers);
    }
    static void Type(const QString& Text)
    {
        QWidget* target = KeyTarget();
        ASSERT_NE(target, nullptr);
        QTest::keyClicks(target, Text);
    }
    // Tab until the focus is on a widget that Wanted accepts (at most a window's worth).
    static QWidget* TabTo(const std::function<bool(QWidget*)>& Wanted)
    {
        for (int n = 0; n < 200; ++n) {
            if (QWidget* f = QApplication::focusWidget(); f && Wanted(f))
                return f;
            QTest::keyClick(KeyTarget(), Qt::Key_Tab);
        }
        return nullptr;
    }
    // Runs Steps once a modal window of type T is shown (the call that opens it returns when
    // it closes). Done tells that they ran.
    template <class T>
    void WhenShown(std::function<void(T*)> Steps, bool* Done)
    {
        *Done = false;
        auto* timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer, Steps, Done] {
            auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!w || !w->isVisible() || !w->isActiveWindow())
                return;
            timer->stop();
            timer->deleteLater();
            *Done = true;
            Steps(w);
            // A button's mnemonic clicks after its short press animation. Steps that failed
            // halfway leave the window open: it closes, so the test goes on to report rather
            // than wait.
            if (!QTest::qWaitFor([w] { return !w->isVisible(); }, 1000)) {
                ADD_FAILURE() << qPrintable(w->objectName()) << " still open after its steps";
                if (auto* d = qobject_cast<QDialog*>(w))
                    d->reject();
                else
                    w->close();
            }
        });
        timer->start();
    }
    // A window manager gives the main window the focus back when a modal window closes; the
    // offscreen platform has none, so the test does what it would.
    static void BackTo(QWidget& Window)
    {
        if (QApplication::activeWindow() == &Window)
            return;
        QApplication::setActiveWindow(&Window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    }
    QByteArray Memory()
    {
        QByteArray m;
        for (int a = 161; a <= 226; ++a)
            m.append(char(unit.Peek(a)));
        return m;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(KeyboardPathTest, ConnectChangeLoadRestoreAndChangeTheLanguageWithKeysOnly)
{
    // The windows as the program makes them (the configuration window after the first frame).
    TProgramWindows windows(dm.get(), nullptr);
    windows.Show();
    TFormMain& w = windows.Main();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.Config() != nullptr; }, 3000));
    TFormConfig& config = *windows.Config();

    // Connect: Ctrl+C. The connect leaves a backup of what the unit holds.
    Press(Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Connected(); }, 3000));
    const QByteArray original = Memory();
    ASSERT_EQ(dm->UnitBackup()->List().size(), 1);

    // The file to load: the unit's configuration with another overlap time (0.8 s).
    const QString file = dir.filePath("overlap.qor");
    {
        ASSERT_TRUE(dm->SaveConfiguration(file));
        QByteArray text;
        ASSERT_TRUE(DecryptConfigText(file, text));
        ASSERT_TRUE(text.contains("\r\nTEMPO DI SOVRAPPOSIZIONE=0.4\r\n"));
        text.replace("\r\nTEMPO DI SOVRAPPOSIZIONE=0.4\r\n", "\r\nTEMPO DI SOVRAPPOSIZIONE=0.8\r\n");
        ASSERT_TRUE(WriteConfigFile(file, text));
    }

    // F1: the configuration window; Tab to the first list, change it with the arrows, Escape.
    bool configured = false;
    QByteArray changed;
    WhenShown<TFormConfig>(
        [&](TFormConfig*) {
            QWidget* list = TabTo([](QWidget* f) { return qobject_cast<TQorComboBox*>(f) != nullptr; });
            ASSERT_NE(list, nullptr) << "no list reachable with Tab";
            auto* combo = static_cast<TQorComboBox*>(list);
            const int before = combo->currentIndex();
            Press(Qt::Key_Return);
            ASSERT_TRUE(combo->DroppedDown());
            Press(before + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up);
            Press(Qt::Key_Return);
            EXPECT_NE(combo->currentIndex(), before);
            changed = Memory();
            Press(Qt::Key_Escape);
        },
        &configured);
    Press(Qt::Key_F1);
    ASSERT_TRUE(configured);
    EXPECT_NE(changed, original) << "the changed value reached the unit";
    EXPECT_FALSE(config.isVisible());

    // F3: the file's name typed into the file dialog, Enter; the comparison shows what the
    // file changes, Tab leaves its table for the buttons, and Alt+L loads.
    bool chosen = false, compared = false;
    int differences = -1;
    WhenShown<QFileDialog>(
        [&](QFileDialog*) {
            WhenShown<TFormCompare>(
                [&](TFormCompare* compare) {
                    differences = compare->RowCount();
                    EXPECT_TRUE(TabTo([](QWidget* f) { return qobject_cast<QPushButton*>(f) != nullptr; }));
                    Press(Qt::Key_L, Qt::AltModifier);
                },
                &compared);
            Type(file);
            Press(Qt::Key_Return);
        },
        &chosen);
    BackTo(w);
    Press(Qt::Key_F3);
    ASSERT_TRUE(chosen);
    ASSERT_TRUE(compared);
    EXPECT_GE(differences, 2); // the overlap time and the changed list
    EXPECT_EQ(unit.Peek(216), 201) << "the file's overlap time is in the unit"; // (0.8 * 1000 + 4) / 4

    // File > Restore backup (Alt+F, then R): the backup of the connect is chosen, Enter
    // restores it, and Alt+L confirms its comparison.
    bool restored = false, confirmed = false;
    int restoreDifferences = -1;
    WhenShown<TFormRestore>(
        [&](TFormRestore*) {
            WhenShown<TFormCompare>(
                [&](TFormCompare* compare) {
                    restoreDifferences = compare->RowCount();
                    Press(Qt::Key_L, Qt::AltModifier);
                },
                &confirmed);
            Press(Qt::Key_Return);
        },
        &restored);
    BackTo(w);
    Press(Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, 2000));
    Press(Qt::Key_R);
    ASSERT_TRUE(QTest::qWaitFor([&] { return confirmed; }, 5000));
    EXPECT_TRUE(restored);
    EXPECT_GE(restoreDifferences, 1);
    EXPECT_EQ(Memory(), original) << "the backup's values are in the unit";

    BackTo(w);
    // Shift+F10 opens the connection and language menu; the arrows reach Spanish, Enter takes it.
    Press(Qt::Key_F10, Qt::ShiftModifier);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu, w.PopupMenuConfig());
    for (int n = 0; n < 10 && !(menu->activeAction() && menu->activeAction()->objectName() == QLatin1String("MenuLingua2")); ++n)
        Press(Qt::Key_Down);
    ASSERT_TRUE(menu->activeAction());
    ASSERT_EQ(menu->activeAction()->objectName(), QStringLiteral("MenuLingua2"));
    Press(Qt::Key_Return);
    EXPECT_EQ(dm->Translator()->LinguaCorrente(), 2);
    EXPECT_TRUE(w.LanguageButton(2)->isChecked());

    // The flags take the focus with Tab, and Space on one changes the language too.
    ASSERT_TRUE(TabTo([&](QWidget* f) { return f == w.LanguageButton(0); }));
    Press(Qt::Key_Space);
    EXPECT_EQ(dm->Translator()->LinguaCorrente(), 0);
    // The Menu key opens the same menu.
    Press(Qt::Key_Menu);
    EXPECT_EQ(QApplication::activePopupWidget(), w.PopupMenuConfig());
    Press(Qt::Key_Escape);
    EXPECT_TRUE(sink.Messages.empty());
}
