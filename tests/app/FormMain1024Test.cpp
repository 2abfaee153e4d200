// The main window and the about box on a screen 1024 pixels wide: everything rescaled by
// 1024 / 800, the language buttons placed with the gap 1024 * 20 / 800 = 25.

#include "AboutBox.h"
#include "ChildLabel.h"
#include "FormAttesa.h"
#include "FormConfig.h"
#include "FormOndaCostruita.h"
#include "FormMain.h"
#include "SerialDataModule.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>

#include "ValueEditEx.h"

#include <gtest/gtest.h>

namespace {

// The fixture is built anew for each test. The members are constructed before SetUp runs, and dm,
// declared last, is destroyed before the settings folder is removed.
class FormMain1024Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        // The expected numbers below hold for this width only. A failed assertion here skips the
        // test body, so a wrong screen shows up as one clear failure.
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().width(), 1024);
    }
    QTemporaryDir settings;
    TSerialDataModule dm;
};

TEST_F(FormMain1024Test, LanguageButtonsAre25PixelsApart)
{
    TFormMain w(&dm);
    ASSERT_EQ(w.LanguageButtonCount(), 3);
    // The first button sits one gap from the top, and each next one follows by its height plus the
    // gap: 25, then 25 + 44 + 25 = 94, then 94 + 69 = 163.
    const int tops[] = {25, 94, 163};
    auto* column = w.findChild<QScrollArea*>("ScrollLingue");
    EXPECT_EQ(column->width(), 87); // 68 * 1.28
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        QToolButton* b = w.LanguageButton(i);
        EXPECT_EQ(b->y(), tops[i]);
        EXPECT_EQ(b->size(), QSize(60, 44));
        // The button is centred in the column by integer division: 27 / 2 gives 13.
        EXPECT_EQ(b->x(), (87 - 60) / 2);
    }
}

TEST_F(FormMain1024Test, FontsAndSizesAreScaledAndTheMenuIsCentred)
{
    TFormMain w(&dm);
    w.show();
    // Font sizes are rounded to the nearest pixel, not cut: 34.56 gives 35 and 40.96 gives 41,
    // while 20.48 gives 20.
    EXPECT_EQ(w.findChild<QLabel*>("LabelMenu")->font().pixelSize(), 35);        // 27 * 1.28
    EXPECT_EQ(w.findChild<QLabel*>("LabelConfVettura")->font().pixelSize(), 41); // 32 * 1.28
    EXPECT_EQ(w.findChild<QLabel*>("StatusPanel0")->font().pixelSize(), 20);     // 16 * 1.28
    EXPECT_EQ(w.findChild<QLabel*>("StatusPanel0")->width(), 640);              // 500 * 1.28
    EXPECT_EQ(w.findChild<QStatusBar*>("LMDStatusBarMain")->height(), 38);      // 30 * 1.28
    // Centred in the screen less the language column, halves cut toward zero.
    QLabel* title = w.findChild<QLabel*>("LabelMenu");
    EXPECT_EQ(title->x(), (1024 - (title->width() + 87)) / 2);
    // The entries share one left edge, worked out from the widest of them, so the widest is
    // centred and the shorter ones line up with its left side.
    int widest = 0;
    for (int i = 0; i < TFormMain::EntryCount; ++i)
        widest = qMax(widest, w.Entry(i)->width());
    for (int i = 0; i < TFormMain::EntryCount; ++i)
        EXPECT_EQ(w.Entry(i)->x(), (1024 - (widest + 87)) / 2) << i;
}

TEST_F(FormMain1024Test, AboutBoxIsScaledToo)
{
    TFormMain w(&dm);
    const auto box = w.CreateAboutBox();
    // Both sides are rounded up here: 400.64 gives 401 and 272.64 gives 273.
    EXPECT_EQ(box->size(), QSize(401, 273)); // 313 x 213 * 1.28
    EXPECT_EQ(box->findChild<QLabel*>("AboutImage")->size(), QSize(319, 104)); // 249 x 81 * 1.28
}

TEST_F(FormMain1024Test, TheOtherWindowsScaleAsTheMainWindowDoes)
{
    // One scaling for every window: sizes and fonts rounded, caption distances cut.
    TFormMain w(&dm);
    TFormConfig config(&dm);
    EXPECT_EQ(config.findChild<QLabel*>("StatusPanel0")->font().pixelSize(),
              w.findChild<QLabel*>("StatusPanel0")->font().pixelSize());
    EXPECT_EQ(config.findChild<QLabel*>("StatusPanel0")->minimumWidth(), 640);
    EXPECT_EQ(config.findChild<QStatusBar*>("LMDStatusBarMain")->height(), 28); // 22 * 1.28 = 28.16
    auto* overlap = config.findChild<TValueEditEx*>("QorValEditTempSovr");
    EXPECT_EQ(overlap->geometry(), QRect(563, 200, 128, 33)); // 440, 156, 100, 26 * 1.28
    // Rounding would give 548, so this value tells the cut of the caption distance from the
    // rounding of the geometry above.
    EXPECT_EQ(overlap->EditLabel()->LabelSpacing(), 547);      // 428 * 1.28 = 547.84, cut

    TFormOndaCostruita wave(&dm, &config);
    EXPECT_EQ(wave.size(), QSize(673, 314)); // 526 x 245 * 1.28
    EXPECT_EQ(wave.font().pixelSize(), 17);  // 13 * 1.28 = 16.64

    TFormAttesa wait(&config);
    EXPECT_EQ(wait.size(), QSize(438, 141)); // 342 x 110 * 1.28
    EXPECT_EQ(wait.font().pixelSize(), 14);  // 11 * 1.28 = 14.08
}

} // namespace

int main(int argc, char** argv)
{
    // The platform plugin is chosen while QApplication is constructed, so the variable must be set
    // before that line. The configuration file named here describes the screen that SetUp checks.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + SCREEN_1024_CONFIG);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
