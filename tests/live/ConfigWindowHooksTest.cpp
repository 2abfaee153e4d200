// The configuration window opens the software configuration window (button, F4) and the live
// chart (the live panel's button, F6).

#include "UnitFixture.h"

#include "FormConfig.h"
#include "FormLiveChart.h"
#include "FormSoftConfig.h"
#include "LivePanel.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Checks that a button and a key each open the software configuration window and the live chart
// from an active configuration window. SetUp builds that window on the fixture's data module
// before each test. The software configuration is modal, so the test has to close it from inside
// its event loop; the chart lets the call return and is inspected directly.
class ConfigWindowHooksTest : public UnitFixture
{
protected:
    void SetUp() override
    {
        UnitFixture::SetUp();
        form = std::make_unique<TFormConfig>(dm.get());
        dm->ApplyLanguage();
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override
    {
        // The form was built on dm, so it goes before the base class tears down.
        form.reset();
        UnitFixture::TearDown();
    }
    std::unique_ptr<TFormConfig> form;
};

TEST_F(ConfigWindowHooksTest, TheButtonAndF4OpenTheSoftwareConfiguration)
{
    auto* button = form->findChild<QPushButton*>(QStringLiteral("ButtonSoftConfig"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Software Configuration Menu"));
    for (int way = 0; way < 2; ++way) {
        bool shown = false;
        // Queued before the click or key, because a modal window keeps control until it is closed.
        // The timer fires in that window's event loop, notes its name and closes it.
        QTimer::singleShot(0, [&shown] {
            QWidget* w = QApplication::activeModalWidget();
            shown = w && w->objectName() == QLatin1String("FormSoftConfig");
            if (w)
                w->close();
        });
        if (way == 0) {
            button->click();
        } else {
            // The window's keys are the active window's.
            form->show();
            QApplication::setActiveWindow(form.get());
            ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
            QTest::keyClick(form.get(), Qt::Key_F4);
        }
        EXPECT_TRUE(shown) << way;
        ASSERT_NE(form->SoftConfig(), nullptr);
        EXPECT_FALSE(form->SoftConfig()->isVisible());
    }
}

TEST_F(ConfigWindowHooksTest, TheLivePanelsButtonAndF6OpenTheChart)
{
    QToolButton* chart = form->LivePanel()->ChartButton();
    EXPECT_EQ(chart->accessibleName(), QStringLiteral("Live chart"));
    chart->click();
    ASSERT_NE(form->LiveChart(), nullptr);
    EXPECT_TRUE(form->LiveChart()->isVisible());
    form->LiveChart()->close();
    // The chart was closed just above, so only the key can have brought it back.
    QTest::keyClick(form.get(), Qt::Key_F6);
    EXPECT_TRUE(form->LiveChart()->isVisible());
}

} // namespace
