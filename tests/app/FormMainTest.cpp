// The main window on the offscreen platform: the libraries beside the program, the menu page
// driven by keys and mouse, the language buttons, the connection state in the status bar, the
// file dialogs and the file operations, the connect failures and the names of its controls.

#include "FormMain.h"
#include "Mnemonics.h"

#include "AboutBox.h"
#include "DataRefresher.h"
#include "FormConfig.h"
#include "LibraryLoader.h"
#include "Messages.h"
#include "QStringPrinter.h"
#include "QorConnection.h"
#include "TextContrast.h"
#include "QorRegistryData.h"
#include "RefreshThread.h"
#include "SerialDataModule.h"
#include "TestDoubles.h"
#include "Translator.h"
#include "UnitBackup.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QMessageBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace {

// Runs Step as soon as the modal dialog that the next call opens is running (given up after 5 s).
// The poll ends with Context.
void WhenModal(QObject* Context, std::function<void()> Step)
{
    // The timer lives on the heap because it must outlast this function. As a child of Context it
    // is also deleted with it, so a poll still waiting cannot call into a destroyed window.
    auto* poll = new QTimer(Context);
    // The start time is shared with the lambda, which runs after this function has returned.
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, started, Step = std::move(Step)] {
        // After 5 s Step runs even though no dialog is open, so a Step must cope with that case.
        // The flags it sets from activeModalWidget() then stay false and the test fails instead of
        // waiting on.
        if (!QApplication::activeModalWidget() && started->elapsed() < 5000)
            return;
        // The timer is stopped before Step so that events handled inside Step cannot fire it
        // again. It is deleted later because this code is still running in its own slot.
        poll->stop();
        poll->deleteLater();
        Step();
    });
    // This must be armed before the call that opens the dialog: that call blocks in the dialog's
    // event loop, and the timer fires from within that loop.
    poll->start(10);
}

// The state is read from the refresher's thread object, so a test can check it while a modal
// window is open as well as after it has closed.
bool RefresherOn(TSerialDataModule& dm)
{
    return dm.DataRefresher()->Thread()->Enabled();
}

// Shared ground for the window tests. The data module is declared last and so destroyed first,
// while the sink and the wait host handed to it in SetUp still exist.
class FormMainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings of the test live in a folder of their own.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
        // A widget without an icon of its own reports the application's icon. Clearing it keeps an
        // icon set by an earlier test from showing up in the test that expects none.
        QApplication::setWindowIcon(QIcon());
        // From here on a test can count the messages in sink.Messages and the wait dialogs in
        // waitHost.Record without a user having to answer them.
        dm.SetMessageSink(&sink);
        dm.SetWaitHost(&waitHost);
    }
    // Some tests change into a temporary folder that is deleted with the test. Going back keeps
    // the next test from starting in a folder that no longer exists.
    void TearDown() override { QDir::setCurrent(startFolder); }

    // Tests call this before they build the window, which takes its language from the stored value
    // when it starts.
    void StoreLanguage(int Language)
    {
        TQorRegistryData r;
        r.SetKeyName(QStringLiteral("software\\qor srl\\ZTD305"));
        r.SetIntegerDataList({QStringLiteral("Language=0")});
        r.SetIntData(QStringLiteral("Language"), Language);
        // The assertion leaves this helper only. The calling test goes on, with the failure
        // recorded.
        ASSERT_TRUE(r.SaveData());
    }
    // Key tests need the window to be active, and activation arrives asynchronously, so the helper
    // waits for it. It is called again after a dialog or another window has taken the activation.
    static void ShowActive(QWidget& w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // The result is null when no action has this name, and the callers use it unchecked, so a
    // renamed action ends the test program rather than failing one check.
    static QAction* Action(QWidget& w, const char* Name) { return w.findChild<QAction*>(QLatin1String(Name)); }
    static QLabel* Label(QWidget& w, const char* Name) { return w.findChild<QLabel*>(QLatin1String(Name)); }
    static bool Underlined(QLabel* l) { return l->font().underline(); }
    static QColor Colour(QLabel* l) { return l->palette().color(QPalette::WindowText); }
    // The status colour: red or green as it reads on the status bar of this desktop (the
    // same hue, made darker or lighter until it reads).
    static QColor Shown(QLabel* l, const QColor& Wanted)
    {
        // The background is taken from the label's parent, since the label is drawn on it and the
        // contrast is measured against that colour.
        return ReadableOn(Wanted, l->parentWidget()->palette().color(QPalette::Window));
    }

    QTemporaryDir settings;
    // Read while the fixture is constructed, before a test body can change the current folder.
    QString startFolder = QDir::currentPath();
    TRecordingSink sink;
    TRecordingWaitHost waitHost;
    TSerialDataModule dm;
};

TEST_F(FormMainTest, FindsBothLibrariesBesideTheProgram)
{
    // Language 1 is English. It differs from the 0 that StoreLanguage declares as the default, so
    // the checks below show that the stored value was used.
    StoreLanguage(1);
    TFormMain w(&dm);
    EXPECT_TRUE(dm.Translator()->IsLibraryLoaded());
    EXPECT_EQ(dm.Translator()->MaxLanguages(), 3);
    EXPECT_TRUE(w.BrandingLoaded());
    // SetUp cleared the application's icon, so an icon here was set while the window was being
    // built.
    EXPECT_FALSE(w.windowIcon().isNull());
    ASSERT_EQ(w.LanguageButtonCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(w.LanguageButton(i)->icon().isNull()); // the flag of bitmap 10020 + i
        // The button's number is the language's number, and the same number selects the hint from
        // the translator.
        EXPECT_EQ(w.LanguageButton(i)->toolTip(), dm.Translator()->GetFirstString(i));
        EXPECT_EQ(w.LanguageButton(i)->objectName(), QStringLiteral("ButtonLingua%1").arg(i));
    }

    w.show();
    // The stored language decides the texts: English caption and status text.
    EXPECT_EQ(dm.Translator()->LinguaCorrente(), 1);
    EXPECT_EQ(w.windowTitle(), dm.Translator()->GetString(2));
    EXPECT_FALSE(w.windowTitle().isEmpty());
    EXPECT_TRUE(w.LanguageButton(1)->isChecked());
    // The start-up's reads loaded the communication library: it reports no unit.
    ASSERT_TRUE(dm.QorConnection()->IsLoaded());
    EXPECT_EQ(w.StatusText(), QStringLiteral("ECU not connected."));
    EXPECT_TRUE(w.isMaximized());
}

// The language is applied while the window system maps the window, never after its first
// frame: that frame already shows the stored language's texts and the entries in place.
TEST_F(FormMainTest, TheFirstFrameShowsTheStoredLanguage)
{
    StoreLanguage(2);
    TFormMain w(&dm);
    struct TFirstFrame : QObject
    {
        QLabel* Entry = nullptr;
        QString Text;
        QPoint At;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint && Text.isNull()) {
                Text = Entry->text();
                At = Entry->pos();
            }
            return false;
        }
    } frame;
    frame.Entry = Label(w, "LabelConfVettura");
    ASSERT_NE(frame.Entry, nullptr);
    const QString before = frame.Entry->text();
    w.installEventFilter(&frame);
    ShowActive(w);
    EXPECT_EQ(dm.Translator()->LinguaCorrente(), 2);
    EXPECT_NE(frame.Entry->text(), before);
    EXPECT_EQ(frame.Text, frame.Entry->text());
    EXPECT_EQ(frame.At, frame.Entry->pos());
    w.removeEventFilter(&frame);
}

TEST_F(FormMainTest, MissingLibrariesLeaveOneLanguageEmptyTextsAndNoIcon)
{
    QTemporaryDir empty;
    // The second argument is the folder searched for the libraries. An empty folder therefore
    // stands for a program installed without them.
    TFormMain w(&dm, empty.path());
    EXPECT_FALSE(dm.Translator()->IsLibraryLoaded());
    EXPECT_FALSE(w.BrandingLoaded());
    EXPECT_TRUE(w.windowIcon().isNull());
    // One button, without hint or glyph.
    ASSERT_EQ(w.LanguageButtonCount(), 1);
    EXPECT_TRUE(w.LanguageButton(0)->toolTip().isEmpty());
    EXPECT_TRUE(w.LanguageButton(0)->icon().isNull());
    w.show();
    EXPECT_TRUE(w.windowTitle().isEmpty());
    EXPECT_TRUE(dm.CachedText(ctConnected).isEmpty());
    // The about box has no picture.
    EXPECT_FALSE(w.CreateAboutBox()->HasPicture());
}

// The window is built but not shown, so neither a language nor a connection state has been applied
// yet and the panel still holds its first text.
TEST_F(FormMainTest, StatusPanelKeepsItsDesignTextUntilALanguageOrAStateArrives)
{
    TFormMain w(&dm);
    EXPECT_EQ(w.StatusText(), QStringLiteral("Centralina non connessa"));
    EXPECT_EQ(Colour(Label(w, "StatusPanel0")), Shown(Label(w, "StatusPanel0"), Qt::red));
    // The shade depends on the desktop's palette, but the hue does not. Hue 0 is red, which makes
    // this check independent of the helper used in the line above.
    EXPECT_EQ(Colour(Label(w, "StatusPanel0")).hslHue(), 0);
    EXPECT_TRUE(w.PortText().isEmpty());
}

TEST_F(FormMainTest, ConnectionStateDrivesStatusBarAndActions)
{
    StoreLanguage(1);
    TFormMain w(&dm);
    w.show();
    QAction* connect = Action(w, "ActionConnect");
    QAction* disconnect = Action(w, "ActionDisconnect");
    EXPECT_TRUE(connect->isEnabled());
    EXPECT_FALSE(disconnect->isEnabled()); // until connected

    const QColor green(0, 128, 0), red(Qt::red);
    // The rows run in order on one window and build on each other. State 7 keeps what state 1 set
    // before it, so moving that row behind a disconnected one would change its expected values.
    struct TCase { LPARAM State; QString Port; QString Text; QColor Colour; bool ConnectEnabled; };
    const TCase cases[] = {
        {1, QStringLiteral("PORT: USB"), QStringLiteral("ECU connected"), green, false}, // the link starts on port 4
        {7, QStringLiteral("PORT: USB"), QStringLiteral("ECU connected"), green, false}, // other values change nothing
        {0, QString(), QStringLiteral("ECU not connected."), red, true},
        {-1, QString(), QStringLiteral("ECU not connected."), red, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.State);
        // The message is only queued. The next line delivers the events pending for this window at
        // once, without running the event loop; before that the labels still show the previous
        // state.
        PostMessage(&w, WM_CONNECTIONSTATE, 0, c.State);
        QCoreApplication::sendPostedEvents(&w);
        EXPECT_EQ(w.PortText(), c.Port);
        EXPECT_EQ(w.StatusText(), c.Text);
        EXPECT_EQ(Colour(Label(w, "StatusPanel0")), Shown(Label(w, "StatusPanel0"), c.Colour));
        // Pure red has hue 0 and this green has hue 120, so the two states stay distinct even
        // where the shade was changed for contrast.
        EXPECT_EQ(Colour(Label(w, "StatusPanel0")).hslHue(), c.Colour.hslHue());
        EXPECT_EQ(connect->isEnabled(), c.ConnectEnabled);
        EXPECT_EQ(disconnect->isEnabled(), !c.ConnectEnabled);
    }
}

// PortName is static, so no window or fixture is needed. Ports 0 to 3 map to COM1 to COM4 (port 2
// gives COM3), and values outside that range, negative ones included, fall through to USB.
TEST(FormMainPortName, EveryOtherValueIsUsb)
{
    const std::pair<int, const char*> cases[] = {{0, "COM1"}, {1, "COM2"}, {2, "COM3"}, {3, "COM4"},
                                                 {4, "USB"}, {7, "USB"}, {-1, "USB"}};
    for (const auto& [port, name] : cases)
        EXPECT_EQ(TFormMain::PortName(port), QLatin1String(name)) << port;
}

// Each row starts from the entry the row before it left selected, so the order of the rows is part
// of the test. It covers the wrap at both ends: 0 up to 3, and 3 down to 0.
TEST_F(FormMainTest, ArrowKeysCycleTheEntriesAndOnlyTheSelectedOneIsHighlighted)
{
    TFormMain w(&dm);
    ShowActive(w);
    EXPECT_EQ(w.SelectedEntry(), 0);
    struct TCase { Qt::Key Key; int Selected; };
    const TCase cases[] = {
        {Qt::Key_Up, 3}, // from entry 0 up to the last
        {Qt::Key_Up, 2}, {Qt::Key_Down, 3},
        {Qt::Key_Down, 0}, // from the last down to entry 0
        {Qt::Key_Down, 1}, {Qt::Key_Down, 2},
    };
    for (const TCase& c : cases) {
        QTest::keyClick(&w, c.Key);
        ASSERT_EQ(w.SelectedEntry(), c.Selected);
        // Every entry is compared with the expected state, not just the selected one. An entry
        // that kept its underline or its yellow after the selection moved on would fail here.
        for (int i = 0; i < TFormMain::EntryCount; ++i) {
            SCOPED_TRACE(i);
            const bool selected = i == c.Selected;
            EXPECT_EQ(Underlined(w.Entry(i)), selected);
            EXPECT_EQ(Colour(w.Entry(i)) == QColor(Qt::yellow), selected);
        }
    }
}

TEST_F(FormMainTest, EnterRunsTheSelectedEntry)
{
    TFormMain w(&dm);
    ShowActive(w);
    // Entry 1 saves: the save dialog opens.
    QTest::keyClick(&w, Qt::Key_Down);
    bool dialogShown = false;
    // Armed before the key press, because that press does not return until the dialog is closed.
    // Rejecting the dialog ends its loop without saving a file.
    WhenModal(&w, [&] {
        dialogShown = w.SaveDialogFile()->isVisible();
        w.SaveDialogFile()->reject();
    });
    QTest::keyClick(&w, Qt::Key_Return);
    EXPECT_TRUE(dialogShown);
    EXPECT_TRUE(w.isVisible());
    // The window's keys are the active window's: the dialog gave the activation back.
    ShowActive(w);
    // Entry 3 closes the window.
    QTest::keyClick(&w, Qt::Key_Down);
    // The selection stayed on entry 1 while the dialog was open, so two steps down reach entry 3.
    QTest::keyClick(&w, Qt::Key_Down);
    ASSERT_EQ(w.SelectedEntry(), 3);
    // Qt reports the keypad's Enter as a key of its own, different from Key_Return above, so both
    // have to be handled by the window.
    QTest::keyClick(&w, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(FormMainTest, AltQAndAltF2CloseF2AloneSaves)
{
    struct TCase { Qt::Key Key; Qt::KeyboardModifiers Modifiers; bool Closes; bool Saves; };
    const TCase cases[] = {
        {Qt::Key_Q, Qt::AltModifier, true, false},
        {Qt::Key_F2, Qt::AltModifier, true, false},
        {Qt::Key_F2, Qt::NoModifier, false, true},
        {Qt::Key_Q, Qt::NoModifier, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(QKeySequence(c.Key | c.Modifiers).toString().toStdString());
        // Each case gets a new window, since two of the four close theirs.
        TFormMain w(&dm);
        ShowActive(w);
        bool saveShown = false;
        // The poll is armed only where a dialog is expected. In the other cases there is no dialog
        // for its Step to reject.
        if (c.Saves)
            WhenModal(&w, [&] {
                saveShown = QApplication::activeModalWidget() == w.SaveDialogFile();
                w.SaveDialogFile()->reject();
            });
        QTest::keyClick(&w, c.Key, c.Modifiers);
        // Pending events are handled before the window's visibility is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(w.isVisible(), !c.Closes);
        EXPECT_EQ(saveShown, c.Saves);
    }
}

TEST_F(FormMainTest, MouseOverSelectsAndClickRunsTheEntry)
{
    TFormMain w(&dm);
    ShowActive(w);
    QLabel* load = Label(w, "LabelLoadFile");
    QTest::mouseMove(load, load->rect().center());
    // The move is also sent straight to the label, so the check does not depend on the platform
    // turning a cursor move into an event. No button is pressed: hovering alone must select the
    // entry.
    QMouseEvent move(QEvent::MouseMove, QPointF(load->rect().center()), load->mapToGlobal(QPointF(load->rect().center())),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(load, &move);
    EXPECT_EQ(w.SelectedEntry(), 2);
    EXPECT_TRUE(Underlined(load));
    EXPECT_FALSE(Underlined(w.Entry(0)));

    // A click on the load entry opens the load dialog; on the exit entry it closes.
    bool openShown = false;
    WhenModal(&w, [&] {
        openShown = QApplication::activeModalWidget() == w.OpenDialogFile();
        w.OpenDialogFile()->reject();
    });
    // The click blocks until the Step above rejects the dialog, so the flag is settled when the
    // next line reads it.
    QTest::mouseClick(load, Qt::LeftButton);
    EXPECT_TRUE(openShown);
    QLabel* exit = Label(w, "LabelUscita");
    QTest::mouseClick(exit, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
}

TEST(DistinctMnemonics, ALaterTitleMovesToItsFirstFreeLetter)
{
    const struct { QStringList Texts, Expected; } cases[] = {
        {{"&Archivo", "&Conexi\u00f3n", "&Ayuda"}, {"&Archivo", "&Conexi\u00f3n", "A&yuda"}},
        {{"&File", "&Connessione", "&Aiuto"}, {"&File", "&Connessione", "&Aiuto"}},
        {{"&File", "&File"}, {"&File", "F&ile"}},
        {{"&ab", "&a", "&b"}, {"&ab", "a", "&b"}},  // nothing free: no mnemonic
        {{"&Ab", "A&&b", "&aa"}, {"&Ab", "A&&b", "aa"}}, // "&&" is no mnemonic
        {{"Plain", "&Plain"}, {"Plain", "&Plain"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DistinctMnemonics(c.Texts), c.Expected) << c.Texts.join(QLatin1Char(' ')).toStdString();
}

TEST_F(FormMainTest, SpanishMenusHaveDistinctMnemonics)
{
    StoreLanguage(2);
    TFormMain w(&dm);
    w.show();
    EXPECT_EQ(w.findChild<QMenu*>("MenuFile")->title(), QStringLiteral("&Archivo"));
    EXPECT_EQ(w.findChild<QMenu*>("MenuAiuto")->title(), QStringLiteral("A&yuda"));
    // The letters are worked out again from the new language's texts, so the help menu gets its
    // own first letter back instead of keeping the moved position.
    w.ToolButtonLingueClick(1);
    EXPECT_EQ(w.findChild<QMenu*>("MenuAiuto")->title(), QStringLiteral("&Help"));
}

TEST_F(FormMainTest, QtsOwnTextsFollowTheChosenLanguage)
{
    StoreLanguage(0);
    TFormMain w(&dm);
    w.show();
    // The message boxes' buttons, the file dialogs and a field's context menu.
    const struct { int Language; const char* Yes; const char* LookIn; const char* Undo; } cases[] = {
        {0, "&S\u00ec", "Cerca in:", "Ann&ulla"},
        {2, "&S\u00ed", "Ver en:", "&Deshacer"},
        {1, "&Yes", "Look in:", "&Undo"},
        {0, "&S\u00ec", "Cerca in:", "Ann&ulla"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Language);
        w.ToolButtonLingueClick(c.Language);
        // The box is created after the switch, inside the loop, because its buttons receive their
        // texts when they are made.
        QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QString::fromUtf8(c.Yes));
        // These texts are looked up directly by context and source text, which tests the installed
        // translation without opening a dialog. For English the expected result is the source text
        // itself.
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QString::fromUtf8(c.LookIn));
        EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Undo"), QString::fromUtf8(c.Undo));
    }
}

TEST_F(FormMainTest, LanguageButtonsStoreTheLanguageAndChangeEveryText)
{
    TFormMain w(&dm);
    // The configuration window is a child of w and also a local object. It must be declared after
    // w, so that it is destroyed first and leaves its parent before the parent deletes its
    // children.
    TFormConfig config(&dm, &w);
    w.SetConfigWindow(&config);
    ShowActive(w);

    // Index is the number given to the translator's GetString, so each row ties a control to the
    // text it must show in every language.
    struct TText { const char* Object; int Index; };
    const TText labels[] = {{"LabelMenu", 3}, {"LabelConfVettura", 4}, {"LabelLoadFile", 5},
                            {"LabelDownLoadFile", 6}, {"LabelUscita", 7}};
    const TText menus[] = {{"MenuFile", 12}, {"MenuComunicazione", 13}, {"MenuAiuto", 8}};
    const TText actions[] = {{"ActionEsci", 14}, {"ActionConnect", 15}, {"ActionDisconnect", 16}, {"ActionAbout", 9}};
    struct TLanguage { int Language; const char* Title; const char* NotConnected; };
    // Each row differs from the one before, so every click really changes the language. The titles
    // are written out here to check the translator's texts too; the other comparisons below take
    // their expected value from the translator.
    const TLanguage languages[] = {{2, "MENÚ PRINCIPAL", "Central no conectada"},
                                   {0, "MENU' PRINCIPALE", "Centralina non connessa."},
                                   {1, "MAIN MENU", "ECU not connected."}};
    TTranslator* t = dm.Translator();
    for (const TLanguage& l : languages) {
        SCOPED_TRACE(l.Language);
        QTest::mouseClick(w.LanguageButton(l.Language), Qt::LeftButton);
        // The choice is in the window's settings object right after the click, before the window
        // is closed.
        EXPECT_EQ(w.QorRegistryData()->GetIntData(QStringLiteral("Language")), l.Language);
        ASSERT_EQ(t->LinguaCorrente(), l.Language);
        EXPECT_TRUE(w.LanguageButton(l.Language)->isChecked());
        EXPECT_EQ(Label(w, "LabelMenu")->text(), QString::fromUtf8(l.Title));
        EXPECT_EQ(w.windowTitle(), t->GetString(2));
        for (const TText& x : labels) {
            EXPECT_EQ(Label(w, x.Object)->text(), t->GetString(x.Index)) << x.Object;
            // The name given to a screen reader must change with the visible text. A name set once
            // at the start would stay in the first language and fail here.
            EXPECT_EQ(QAccessible::queryAccessibleInterface(Label(w, x.Object))->text(QAccessible::Name), t->GetString(x.Index)) << x.Object;
        }
        // The menu's text; its mnemonic may move where two menus share one.
        for (const TText& x : menus)
            EXPECT_EQ(w.findChild<QMenu*>(QLatin1String(x.Object))->title().remove(QLatin1Char('&')),
                      t->GetString(x.Index).remove(QLatin1Char('&'))) << x.Object;
        // Action texts are compared exactly, mnemonic included, unlike the menu titles above,
        // whose marks may move.
        for (const TText& x : actions)
            EXPECT_EQ(Action(w, x.Object)->text(), t->GetString(x.Index)) << x.Object;
        // Both status bars: no unit is connected.
        EXPECT_EQ(w.StatusText(), QString::fromUtf8(l.NotConnected));
        EXPECT_EQ(config.StatusText(), QString::fromUtf8(l.NotConnected));
    }
    // The stored language reaches the settings when the window goes.
    w.close();
}

TEST_F(FormMainTest, PopupMenuSharedWithTheConfigurationWindowChangesTheLanguage)
{
    TFormMain w(&dm);
    TFormConfig config(&dm, &w);
    // One handler serves all language entries of the shared menu: it reads the language number
    // from the Tag property of the action that was triggered.
    config.SetPopupMenuConfig(w.PopupMenuConfig(),
                              [&w](QObject* Sender) { w.ToolButtonLingueClick(Sender->property("Tag").toInt()); });
    // The second argument is the function that opens the window. It is run for F1 further down, in
    // place of the main window showing the widget by itself.
    w.SetConfigWindow(&config, [&config] { config.ShowModal(); });
    w.show();
    const QList<QAction*> entries = w.PopupMenuConfig()->actions();
    // Two connection actions, a separator and three languages. The languages therefore start at
    // index 3, and entries[5] is language 2.
    ASSERT_EQ(entries.size(), 6);
    EXPECT_EQ(entries[0], Action(w, "ActionConnect"));
    EXPECT_EQ(entries[1], Action(w, "ActionDisconnect"));
    EXPECT_TRUE(entries[2]->isSeparator());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(entries[3 + i]->text(), dm.Translator()->GetFirstString(i));
    entries[5]->trigger();
    EXPECT_EQ(dm.Translator()->LinguaCorrente(), 2);
    EXPECT_EQ(w.QorRegistryData()->GetIntData(QStringLiteral("Language")), 2);
    // Both status bars.
    EXPECT_EQ(w.StatusText(), QStringLiteral("Central no conectada"));
    EXPECT_EQ(config.StatusText(), QStringLiteral("Central no conectada"));

    // F1 shows the configuration window with the refresher on, and turns it off after.
    bool shown = false, refresher = false;
    WhenModal(&w, [&] {
        shown = QApplication::activeModalWidget() == &config;
        // The refresher's state has to be read while the window is open. Once the key press
        // returns it is off again, as the last check confirms.
        refresher = RefresherOn(dm);
        config.reject();
    });
    ShowActive(w);
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(refresher);
    EXPECT_FALSE(RefresherOn(dm));
}

TEST_F(FormMainTest, ShortcutsOfTheActions)
{
    TFormMain w(&dm);
    struct TCase { const char* Action; const char* Keys; };
    // An empty string makes an empty key sequence, which equals the shortcut of an action that has
    // none.
    const TCase cases[] = {{"ActionConfVett", "F1"}, {"ActionSalvaFile", "F2"}, {"ActionCaricaFile", "F3"},
                           {"ActionEsci", "F5"}, {"ActionConnect", "Ctrl+C"}, {"ActionDisconnect", "Ctrl+D"},
                           {"ActionAbout", ""}, {"ActionRecords", "F7"}};
    for (const TCase& c : cases)
        EXPECT_EQ(Action(w, c.Action)->shortcut(), QKeySequence(QLatin1String(c.Keys))) << c.Action;
    // The file menu restores a backup, opens the records and exits, the connection menu
    // connects and disconnects, help informs.
    EXPECT_EQ(w.findChild<QMenu*>("MenuFile")->actions(),
              (QList<QAction*>{Action(w, "ActionRestore"), Action(w, "ActionRecords"), Action(w, "ActionEsci")}));
    EXPECT_EQ(w.findChild<QMenu*>("MenuComunicazione")->actions(),
              (QList<QAction*>{Action(w, "ActionConnect"), Action(w, "ActionDisconnect"), Action(w, "ActionPort")}));
    EXPECT_EQ(w.findChild<QMenu*>("MenuAiuto")->actions(),
              (QList<QAction*>{Action(w, "ActionTranscript"), Action(w, "ActionSupportBundle"), Action(w, "ActionAbout")}));
}

QString SaidName(QWidget* w)
{
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
    // A widget without an accessible interface counts as having no name, so it fails the checks
    // below instead of crashing them.
    return i ? i->text(QAccessible::Name) : QString();
}

// A label with neither text nor picture has nothing to announce, so the naming test excuses it.
// Status panels may be empty while nothing is connected.
bool IsEmptyLabel(QWidget* w)
{
    auto* l = qobject_cast<QLabel*>(w);
    return l && l->text().isEmpty() && l->pixmap().isNull();
}

TEST_F(FormMainTest, EveryNamedControlHasAnAccessibleName)
{
    StoreLanguage(1);
    TFormMain w(&dm);
    w.show();
    // A fixed list beside the sweep over all children further down: the sweep cannot notice a
    // control that has vanished or lost its object name, while this list does.
    const char* const names[] = {"FormMain", "LabelMenu", "LabelConfVettura", "LabelDownLoadFile", "LabelLoadFile",
                                 "LabelUscita", "LMDStatusBarMain", "PanelLingue", "ScrollLingue", "MainMenu",
                                 "MenuFile", "MenuComunicazione", "MenuAiuto", "ButtonLingua0", "ButtonLingua1",
                                 "ButtonLingua2", "StatusPanel0", "StatusPanel1", "PopupMenuConfig"};
    for (const char* n : names) {
        // findChild looks at descendants only, so the window itself needs a case of its own.
        // Comparing with a QByteArray compares the characters, not the two pointers.
        auto* c = n == QByteArray("FormMain") ? &w : w.findChild<QWidget*>(QLatin1String(n));
        ASSERT_NE(c, nullptr) << n;
        // What a screen reader says: a label's text, the window's title, or the name given.
        EXPECT_FALSE(SaidName(c).isEmpty() && !IsEmptyLabel(c)) << n;
    }
    for (QWidget* c : w.findChildren<QWidget*>()) {
        // Names beginning with "qt_" belong to widgets Qt creates internally, and unnamed widgets
        // are not the program's named controls, so both are passed over.
        if (!c->objectName().isEmpty() && !c->objectName().startsWith(QLatin1String("qt_"))) {
            EXPECT_FALSE(SaidName(c).isEmpty() && !IsEmptyLabel(c)) << qPrintable(c->objectName());
        }
    }
    for (QAction* a : w.findChildren<QAction*>()) {
        if (!a->isSeparator() && !a->objectName().isEmpty()) {
            EXPECT_FALSE(a->text().isEmpty()) << qPrintable(a->objectName());
        }
    }
    EXPECT_EQ(SaidName(Label(w, "LabelUscita")), QStringLiteral("Exit"));
}

// ---- files ------------------------------------------------------------------------------

struct TDialogCase
{
    // True when the window is given the program's folder with the libraries, false when it is
    // given an empty one. The filter and the extension follow from this.
    bool Branding;
    const char* Filter;
    const char* Extension;
};

// What the installer does in a file dialog: types a name and presses Enter.
void TypeNameAndEnter(QFileDialog* Dialog, const QString& Name)
{
    // This is the object name of the line edit in Qt's own file dialog. A native dialog has no
    // such child, so the helper works only where Qt draws the dialog itself.
    auto* edit = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->clear();
    QTest::keyClicks(edit, Name);
    QTest::keyClick(edit, Qt::Key_Return);
    // Enter normally closes the dialog. If it is still open the name was refused, and rejecting it
    // ends the modal loop that the test would otherwise wait in for ever.
    if (Dialog->isVisible()) {
        ADD_FAILURE() << "the dialog did not take " << Name.toStdString();
        Dialog->reject();
    }
}

class FormMainFileTest : public FormMainTest, public ::testing::WithParamInterface<TDialogCase>
{
protected:
    // The libraries beside the program, or none.
    QString Folder() const { return GetParam().Branding ? ProgramFolder() : noLibraries.path(); }
    // Stays empty, so a window pointed at it finds no library.
    QTemporaryDir noLibraries;
    QTemporaryDir files;
};

TEST_P(FormMainFileTest, DialogsOfferTheFilterAndAppendItsExtension)
{
    // The folder must be current, and Configurazioni must exist in it, before the window is built,
    // because the window chooses the start folder of its dialogs from there.
    QDir::setCurrent(files.path());
    ASSERT_TRUE(QDir(files.path()).mkdir(QStringLiteral("Configurazioni")));
    const QString folder = QDir(files.path()).filePath(QStringLiteral("Configurazioni"));
    TFormMain w(&dm, Folder());
    w.show();
    for (QFileDialog* d : {w.SaveDialogFile(), w.OpenDialogFile()}) {
        SCOPED_TRACE(d->objectName().toStdString());
        EXPECT_EQ(d->nameFilters(), QStringList{QLatin1String(GetParam().Filter)});
        EXPECT_EQ(d->defaultSuffix(), QLatin1String(GetParam().Extension));
        EXPECT_EQ(QDir(d->directory()).absolutePath(), QDir(folder).absolutePath());
    }

    // "cliente" typed without extension is saved with the filter's.
    WhenModal(&w, [&] { TypeNameAndEnter(w.SaveDialogFile(), QStringLiteral("cliente")); });
    // The trigger returns after the dialog has been answered and the save has run, so the file can
    // be looked for on the next lines.
    w.findChild<QAction*>("ActionSalvaFile")->trigger();
    const QString saved = QDir(folder).filePath(QStringLiteral("cliente.") + QLatin1String(GetParam().Extension));
    ASSERT_TRUE(QFile::exists(saved)) << qPrintable(QDir(folder).entryList().join(' '));
    EXPECT_TRUE(sink.Messages.empty());
    // The load dialog's filter shows it, and loading it through the dialog works.
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.") + QLatin1String(GetParam().Extension)}, QDir::Files),
              QStringList{QFileInfo(saved).fileName()});
    WhenModal(&w, [&] { TypeNameAndEnter(w.OpenDialogFile(), QFileInfo(saved).fileName()); });
    w.findChild<QAction*>("ActionCaricaFile")->trigger();
    EXPECT_TRUE(sink.Messages.empty());
    // The wait host counts the wait dialogs created. One for the save and one for the load show
    // that both operations ran, even though no message was reported.
    EXPECT_EQ(waitHost.Record.Opened, 2); // the save and the load ran
}

// The extension doubles as the test's name. Test names must be unique and made of letters, digits
// or underscores, so a further case with the same extension would need another naming rule.
INSTANTIATE_TEST_SUITE_P(FormMain, FormMainFileTest,
                         ::testing::Values(TDialogCase{true, "File: (*.qor)", "qor"},
                                           TDialogCase{false, "File: (*.tcn)", "tcn"}),
                         [](const auto& i) { return std::string(i.param.Extension); });

TEST_F(FormMainTest, DialogsOpenInTheHomeFolderWithoutConfigurazioni)
{
    QTemporaryDir files;
    // The new folder has no Configurazioni in it, so the window falls back to the home folder.
    QDir::setCurrent(files.path());
    TFormMain w(&dm);
    EXPECT_EQ(w.FileFolder(), QDir::homePath());
    EXPECT_EQ(QDir(w.SaveDialogFile()->directory()).absolutePath(), QDir(QDir::homePath()).absolutePath());
}

TEST_F(FormMainTest, FileOperationsStopTheRefresherAndPutItBackAsItWas)
{
    QTemporaryDir files;
    TFormMain w(&dm);
    const QString path = QDir(files.path()).filePath(QStringLiteral("car.qor"));
    // Both starting states are tried. With true alone, code that simply turned the refresher on
    // after each operation would pass as well.
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        dm.DataRefresher()->SetEnabled(enabled);
        // The save comes first because the load reads the file it writes.
        EXPECT_TRUE(w.SaveConfigurationFile(path));
        EXPECT_EQ(RefresherOn(dm), enabled);
        EXPECT_TRUE(w.LoadConfigurationFile(path));
        EXPECT_EQ(RefresherOn(dm), enabled);
    }
    // The refresher is off when the test ends, whatever the last round of the loop left behind.
    dm.DataRefresher()->SetEnabled(false);
    EXPECT_TRUE(sink.Messages.empty());
}

// A wait host whose dialog asks the main window to close while the save runs.
class TClosingWaitHost : public TRecordingWaitHost
{
public:
    std::unique_ptr<TWaitView> CreateWaitDialog(const QString& CompletedWord) override
    {
        // The request to close arrives in the middle of the save, as the save asks for its wait
        // dialog. With a null Window the host behaves like its base class, which lets a test
        // switch this off.
        if (Window) {
            Window->close();
            // Read straight after close(), while the save is still under way: the window must have
            // put the request off rather than hidden itself.
            StillOpen = Window->isVisible();
        }
        // The base class still supplies the wait dialog, so the save carries on normally after the
        // interruption.
        return TRecordingWaitHost::CreateWaitDialog(CompletedWord);
    }
    QWidget* Window = nullptr;
    bool StillOpen = false;
};

TEST_F(FormMainTest, CloseDuringASaveWaitsUntilTheFileIsComplete)
{
    QTemporaryDir files;
    TClosingWaitHost closing;
    dm.SetWaitHost(&closing);
    TFormMain w(&dm);
    w.show();
    // Set after the window is shown, so that closing it has a visible effect to put off.
    closing.Window = &w;
    const QString path = QDir(files.path()).filePath(QStringLiteral("car.qor"));
    EXPECT_TRUE(w.SaveConfigurationFile(path));
    EXPECT_TRUE(closing.StillOpen);
    EXPECT_TRUE(QFile::exists(path));
    closing.Window = nullptr;
    // The close asked for is done once the file is written.
    EXPECT_FALSE(w.isVisible());
    // Loading the file into a second data module shows that its content is complete. Its existence
    // alone would not, since a save cut short could leave a file too.
    TSerialDataModule other;
    EXPECT_TRUE(other.LoadConfiguration(path));
}

// ---- connect ----------------------------------------------------------------------------

struct TMissingLibraryCase
{
    // The name as the program is given it, in Windows form. The loader turns it into the
    // platform's file name: "NoSuchLink.dll" becomes "libNoSuchLink.so", which is what FileName
    // expects in the message.
    const char* DllName;
    const char* FileName;
    // A part of the reason, not the full text, so the wording around it is free to differ.
    const char* Reason;
};

class FormMainConnectTest : public FormMainTest, public ::testing::WithParamInterface<TMissingLibraryCase>
{
};

TEST_P(FormMainConnectTest, UnusableLibraryIsNamedWithTheLoadersReason)
{
    StoreLanguage(1);
    // The data module's start found the library; from now on the program looks for another.
    dm.QorConnection()->UnloadDll();
    // The new name is set after the loaded library was released and before the window is built, so
    // the attempts that follow look for this one.
    dm.QorConnection()->SetDllName(QLatin1String(GetParam().DllName));
    TFormMain w(&dm);
    w.show();
    w.findChild<QAction*>("ActionConnect")->trigger();
    // Exactly one message is expected. The assertion also guards the next line, since front() on
    // an empty list is undefined.
    ASSERT_EQ(sink.Messages.size(), 1u);
    const TRecordedMessage& m = sink.Messages.front();
    EXPECT_EQ(m.Caption, w.windowTitle());
    EXPECT_EQ(m.Text, QStringLiteral("Impossible to connect\nCheck connection.")) << qPrintable(m.Text);
    // The text for the user stays general, while the details carry the file name, a colon and the
    // loader's reason.
    EXPECT_TRUE(m.Details.startsWith(QLatin1String(GetParam().FileName) + QStringLiteral(": "))) << qPrintable(m.Details);
    EXPECT_TRUE(m.Details.contains(QLatin1String(GetParam().Reason))) << qPrintable(m.Details);
    EXPECT_FALSE(dm.QorConnection()->IsLoaded());
    // A failed attempt leaves the connect action enabled, so the user can try again.
    EXPECT_TRUE(w.findChild<QAction*>("ActionConnect")->isEnabled());
}

// One library does not exist and the other loads but is too old, so the two rows cover both ways a
// library can be refused. The naming function calls every row after the first "OldVersion", so a
// third row would need a name of its own.
INSTANTIATE_TEST_SUITE_P(
    FormMain, FormMainConnectTest,
    ::testing::Values(TMissingLibraryCase{"NoSuchLink.dll", "libNoSuchLink.so", "No such file"},
                      TMissingLibraryCase{"TestSerialLink_v4_9_8.dll", "libTestSerialLink_v4_9_8.so",
                                          "version 4.9.8 is older than 4.9.9"}),
    [](const auto& i) { return std::string(i.index == 0 ? "Missing" : "OldVersion"); });

TEST_F(FormMainTest, ActionConfVettShowsTheConfigurationWindowWithTheRefresherEnabled)
{
    TFormMain w(&dm);
    ShowActive(w);
    // Without a configuration window nothing opens.
    w.findChild<QAction*>("ActionConfVett")->trigger();
    // With no window to open, the action must not leave the refresher running.
    EXPECT_FALSE(RefresherOn(dm));

    // The window may be a dialog or a plain widget. Both must open modally and block the key press
    // until they are closed, although a plain QWidget has no modal loop of its own.
    for (const bool isDialog : {true, false}) {
        SCOPED_TRACE(isDialog);
        std::unique_ptr<QWidget> config = isDialog ? std::make_unique<QDialog>() : std::make_unique<QWidget>();
        w.SetConfigWindow(config.get());
        bool enabledWhileOpen = false, modal = false;
        WhenModal(&w, [&] {
            enabledWhileOpen = RefresherOn(dm);
            modal = QApplication::activeModalWidget() == config.get();
            // Closing the window ends the wait inside the key press below. Without it the test
            // would not get past that line.
            config->close();
        });
        ShowActive(w); // again, after the previous window
        QTest::keyClick(&w, Qt::Key_F1);
        EXPECT_TRUE(enabledWhileOpen);
        EXPECT_TRUE(modal);
        EXPECT_FALSE(config->isVisible());
        EXPECT_FALSE(RefresherOn(dm));
    }
}

} // namespace

// The backup status reaches the status bar; the restore entry is on the File menu.
TEST_F(FormMainTest, BackupStatusInTheStatusBarAndTheRestoreEntry)
{
    // This hides the fixture's dm, so the window and the backup here work with a data module that
    // has not been given the recording sink or the wait host.
    TSerialDataModule dm;
    TFormMain window(&dm, QCoreApplication::applicationDirPath());
    EXPECT_TRUE(window.BackupStatusText().isEmpty());
    QTemporaryDir dir;
    // A plain file takes the place of the backup folder. No folder can be created under a name
    // that a file already holds, which makes the backup fail on any user account.
    QFile blocker(dir.filePath(QStringLiteral("backups")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    dm.UnitBackup()->SetFolder(blocker.fileName());
    EXPECT_FALSE(dm.UnitBackup()->Make(dm.Parameters(), QStringLiteral("unit")));
    // The window follows the backup's status without being shown or asked to refresh, and the text
    // names the path that could not be used.
    EXPECT_EQ(window.BackupStatusText(), dm.UnitBackup()->Status());
    EXPECT_TRUE(window.BackupStatusText().contains(blocker.fileName()));
    auto* status = window.findChild<QLabel*>(QStringLiteral("StatusPanelBackup"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(status)->text(QAccessible::Name), window.BackupStatusText());

    // This folder does not exist yet, so the backup has to create it. Success clears the earlier
    // failure from the status bar.
    dm.UnitBackup()->SetFolder(dir.filePath(QStringLiteral("good")));
    EXPECT_TRUE(dm.UnitBackup()->Make(dm.Parameters(), QStringLiteral("unit")));
    EXPECT_TRUE(window.BackupStatusText().isEmpty());

    auto* restore = window.findChild<QAction*>(QStringLiteral("ActionRestore"));
    ASSERT_NE(restore, nullptr);
    EXPECT_EQ(restore->text(), QStringLiteral("&Restore backup..."));
}
