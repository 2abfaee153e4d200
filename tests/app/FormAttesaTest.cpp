// The wait dialog: its form, the percent line and the progress messages of the library.

#include "FormAttesa.h"
#include "Messages.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QElapsedTimer>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

// Reads the percent label through its object name, so a dialog without a QLabel called
// LabelCompleted would crash the test here, not fail an expectation. The line reads "Completed:"
// before the first progress and "50% Completed" after it; the word is the one given to the
// constructor.
QString PercentLine(TFormAttesa& d)
{
    return d.findChild<QLabel*>("LabelCompleted")->text();
}

TEST(FormAttesaTest, FormCarriesTheDesignedControls)
{
    TFormAttesa d(nullptr, "Completed");
    EXPECT_EQ(d.objectName(), "FormAttesa");
    EXPECT_EQ(d.windowTitle(), "Finestra di attesa");
    ASSERT_NE(d.findChild<QLabel*>("Label"), nullptr);
    EXPECT_EQ(d.findChild<QLabel*>("Label")->text(), "Connessione in corso. Attendere ...");
    EXPECT_EQ(PercentLine(d), "Completed:");
    ASSERT_NE(d.findChild<QProgressBar*>("LMDProgressFill"), nullptr);
    ASSERT_NE(d.findChild<QLabel*>("Animate"), nullptr);
    EXPECT_FALSE(d.isModal());
    const int width = QGuiApplication::primaryScreen()->geometry().width();
    // The design width of 342 belongs to a screen 800 wide and grows in proportion, with the
    // fraction cut: on a screen 1280 wide 342 * 1.6 = 547.2 gives 547.
    EXPECT_EQ(d.width(), width == 800 ? 342 : int(342 * (width / 800.0)));
    d.SetCaption("Connecting...");
    d.SetText("Loading data from ECU");
    EXPECT_EQ(d.windowTitle(), "Connecting...");
    EXPECT_EQ(d.findChild<QLabel*>("Label")->text(), "Loading data from ECU");
}

TEST(FormAttesaTest, ProgressMessagesAddOrSet)
{
    TFormAttesa d(nullptr, "Completed");
    d.ShowNow();
    EXPECT_TRUE(d.IsShown());
    // With a last argument of 1 the value is added to the progress so far, so the two messages
    // make 25 + 25 = 50. With 0 it replaces it.
    Perform(&d, WM_WAITPROGRESS, 25, 1);
    Perform(&d, WM_WAITPROGRESS, 25, 1);
    EXPECT_EQ(PercentLine(d), "50% Completed");
    EXPECT_EQ(d.Progress(), 50);
    Perform(&d, WM_WAITPROGRESS, 0x0328, 0); // only the low byte counts: 40, absolute
    EXPECT_EQ(PercentLine(d), "40% Completed");
    // Posted from another thread, as the library does.
    PostMessage(&d, WM_WAITPROGRESS, 5, 1);
    // The posted message waits in the event queue, so the label changes only once events are
    // processed: 40 + 5 = 45.
    QCoreApplication::processEvents();
    EXPECT_EQ(PercentLine(d), "45% Completed");
}

TEST(FormAttesaTest, SetProgressAdvancesOrSets)
{
    TFormAttesa d(nullptr, "Completato");
    d.SetProgress(10, false);
    d.SetProgress(5, false);
    EXPECT_EQ(PercentLine(d), "15% Completato");
    // False advances and true sets: 10 + 5 gave 15, and 98 now replaces it, where adding would
    // give 113.
    d.SetProgress(98, true);
    EXPECT_EQ(PercentLine(d), "98% Completato");
    EXPECT_EQ(d.findChild<QProgressBar*>("LMDProgressFill")->value(), 98);
}

TEST(FormAttesaTest, HostCreatesShownDialogsThatCloseWithTheirOwner)
{
    TWidgetWaitHost host;
    std::unique_ptr<TWaitView> view = host.CreateWaitDialog("Completed");
    ASSERT_NE(view, nullptr);
    view->ShowNow();
    EXPECT_TRUE(view->IsShown());
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "FormAttesa" && w->isVisible())
            found = w;
    EXPECT_NE(found, nullptr); // the library finds it by name
    // Destroying the view must take the window with it. The loop below therefore looks at hidden
    // windows as well, not just at visible ones.
    view.reset();
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_NE(w->objectName(), "FormAttesa");
    host.SetBusyCursor(true);
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    // Qt keeps override cursors on a stack, so each busy cursor needs its own restore; the null
    // check shows that none is left behind.
    host.SetBusyCursor(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace

namespace {

TEST(FormAttesaTest, PlaysTheProgramsOwnAnimation)
{
    TWidgetWaitHost host;
    std::unique_ptr<TWaitView> view = host.CreateWaitDialog("Completed");
    // A borrowed pointer to the same dialog, which the view still owns; it is needed for members
    // the TWaitView interface is not used for here.
    auto* dialog = dynamic_cast<TFormAttesa*>(view.get());
    ASSERT_NE(dialog, nullptr);
    QLabel* animate = dialog->findChild<QLabel*>("Animate");
    ASSERT_NE(animate, nullptr);
    ASSERT_FALSE(animate->pixmap().isNull()); // the first frame of animation 10003
    view->ShowNow();
    QElapsedTimer clock;
    clock.start();
    // Frames advance only while events are processed, so the loop pumps them in slices of up to 20
    // ms. It ends at the first frame after 0, or after two seconds so that a still animation fails
    // the test and does not hang it.
    while (dialog->AnimationFrame() == 0 && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_GT(dialog->AnimationFrame(), 0);
}

} // namespace
