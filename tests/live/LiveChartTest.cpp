// The live chart: its series and minute of history, pause, hiding, and a recording of the
// simulated engine through the refresher.

#include "UnitFixture.h"

#include "DataRefresher.h"
#include "FormLiveChart.h"
#include "LiveCsvTexts.h"
#include "LivePacketTap.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

class LiveChartTest : public UnitFixture
{
protected:

    void TearDown() override
    {
        chart.reset(); // windows go before the data module, as in the program
        UnitFixture::TearDown();
    }

    std::unique_ptr<TFormLiveChart> chart;
};

TEST_F(LiveChartTest, EverySeriesGetsOnePointPerPacketAndKeepsOneMinute)
{
    chart = std::make_unique<TFormLiveChart>(dm.get());
    const QDateTime start = QDateTime::currentDateTime().addSecs(1);
    for (int k = 0; k < 700; ++k)
        chart->AddSample(start.addMSecs(100 * k), {0.5, 1.0, 0.55, 90, 100, 0, 1, 25, 850.0 + k});
    for (int s = 0; s < 5; ++s)
        EXPECT_EQ(chart->Series(s)->count(), 601) << s;
    // Engine speed is the first series; its newest point is the last packet's.
    EXPECT_DOUBLE_EQ(chart->Series(0)->at(600).y(), 850.0 + 699);
    EXPECT_DOUBLE_EQ(chart->Series(1)->at(0).y(), 0.5);  // lambda
    EXPECT_DOUBLE_EQ(chart->Series(2)->at(0).y(), 1.0);  // TPS
    EXPECT_DOUBLE_EQ(chart->Series(3)->at(0).y(), 25);   // temperature
    EXPECT_DOUBLE_EQ(chart->Series(4)->at(0).y(), 90);   // actuator
    EXPECT_NEAR(chart->Series(0)->at(600).x() - chart->Series(0)->at(0).x(), 60.0, 1e-6);
}

TEST_F(LiveChartTest, PauseFreezesThePictureAndResumeShowsTheWholeMinute)
{
    chart = std::make_unique<TFormLiveChart>(dm.get());
    const QDateTime start = QDateTime::currentDateTime().addSecs(1);
    for (int k = 0; k < 10; ++k)
        chart->AddSample(start.addMSecs(100 * k), {0, 0, 0, 0, 0, 0, 0, 0, double(k)});
    chart->findChild<QPushButton*>(QStringLiteral("ButtonPause"))->click();
    ASSERT_TRUE(chart->Paused());
    for (int k = 10; k < 30; ++k)
        chart->AddSample(start.addMSecs(100 * k), {0, 0, 0, 0, 0, 0, 0, 0, double(k)});
    EXPECT_EQ(chart->Series(0)->count(), 10);
    EXPECT_EQ(chart->History().Points(0).size(), 30);
    chart->findChild<QPushButton*>(QStringLiteral("ButtonPause"))->click();
    EXPECT_EQ(chart->Series(0)->count(), 30);
    EXPECT_DOUBLE_EQ(chart->Series(0)->at(29).y(), 29);
}

TEST_F(LiveChartTest, ASeriesCanBeHidden)
{
    chart = std::make_unique<TFormLiveChart>(dm.get());
    auto* rpm = chart->findChild<QCheckBox*>(QStringLiteral("CheckBoxGiri"));
    ASSERT_NE(rpm, nullptr);
    EXPECT_EQ(rpm->text(), QStringLiteral("Engine speed [rpm]"));
    rpm->click();
    EXPECT_FALSE(chart->Series(0)->isVisible());
    EXPECT_TRUE(chart->Series(1)->isVisible());
    rpm->click();
    EXPECT_TRUE(chart->Series(0)->isVisible());
}

TEST_F(LiveChartTest, RecordsTheSimulatedEngineFromTheRefreshersPackets)
{
    Connect();
    chart = std::make_unique<TFormLiveChart>(dm.get());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("run.csv"));
    ASSERT_TRUE(chart->StartRecording(path)) << chart->Recorder().Error().toStdString();
    EXPECT_EQ(chart->findChild<QPushButton*>(QStringLiteral("ButtonRecord"))->text(), QStringLiteral("Stop recording"));
    dm->DataRefresher()->SetEnabled(true);
    QTest::qWait(1000);
    dm->StopRefresher();
    QApplication::processEvents();
    EXPECT_TRUE(chart->findChild<QLabel*>(QStringLiteral("LabelRecording"))->text().contains(path));
    const int rows = chart->Recorder().Rows();
    chart->findChild<QPushButton*>(QStringLiteral("ButtonRecord"))->click(); // stop
    EXPECT_FALSE(chart->Recording());

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_TRUE(bytes.startsWith(TLiveCsvWriter::ByteOrderMark));
    const QList<QByteArray> lines = bytes.mid(TLiveCsvWriter::ByteOrderMark.size()).trimmed().split('\n');
    ASSERT_EQ(lines.size(), rows + 1);
    // Titles in the installer's language (the test's locale writes "," and ".").
    EXPECT_TRUE(lines[0].startsWith((LiveCsvText(dm->Translator(), lcTime) + QLatin1Char(',')
                                     + LiveChannelTitle(dm->Translator(), QStringLiteral("VALORE_LAMBDA")) + " [V],")
                                        .toUtf8()))
        << lines[0].constData();
    EXPECT_GE(rows, 8);
    EXPECT_LE(rows, 12);
    // Each packet reached the chart once per series, and the file holds the idling engine.
    EXPECT_EQ(chart->Series(0)->count(), rows);
    for (int i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split(',');
        ASSERT_EQ(fields.size(), 10);
        EXPECT_EQ(fields[9], QByteArray("850")) << lines[i].constData();
    }
}

TEST_F(LiveChartTest, ARecordingThatCannotBeWrittenSaysSo)
{
    chart = std::make_unique<TFormLiveChart>(dm.get());
    EXPECT_FALSE(chart->StartRecording(QStringLiteral("/nonexistent-folder/run.csv")));
    EXPECT_FALSE(chart->Recording());
    EXPECT_TRUE(chart->findChild<QLabel*>(QStringLiteral("LabelRecording"))
                    ->text()
                    .startsWith(QStringLiteral("It's impossible to write the recording")));
}

} // namespace
