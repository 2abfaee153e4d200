// The live chart: its series and minute of history, the picture, pause, hiding, and a
// recording of the simulated engine through the refresher, which the chart never makes read
// more often.

#include "UnitFixture.h"

#include "DataRefresher.h"
#include "FormLiveChart.h"
#include "LiveCsvTexts.h"
#include "LivePacketTap.h"
#include "LiveTraces.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstdint>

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

// One packet as the tap hands it: the catalogue's live values in their order (lambda, TPS,
// ..., actuator at 3, temperature at 7, engine speed at 8).
QVector<double> Packet(double Lambda, double Tps, double Actuator, double Temperature, double Speed)
{
    return {Lambda, Tps, 0.55, Actuator, 100, 0, 1, Temperature, Speed};
}

// The refresher's tick, moved by the test: a cycle reads the packet only when the live values'
// interval has passed on this clock.
std::atomic<std::uint32_t> g_tick{1000};
std::uint32_t TestTick()
{
    return g_tick.load();
}

TEST_F(LiveChartTest, EverySeriesGetsOnePointPerPacketAndKeepsOneMinute)
{
    chart = std::make_unique<TFormLiveChart>(dm.get());
    const QDateTime start = QDateTime::currentDateTime().addSecs(1);
    for (int k = 0; k < 700; ++k)
        chart->AddSample(start.addMSecs(100 * k), Packet(0.5, 1.0, 90, 25, 850.0 + k));
    const TLiveHistory& h = chart->History();
    EXPECT_EQ(chart->Traces()->Shown(), &h);
    for (int s = 0; s < 5; ++s)
        EXPECT_EQ(h.Points(s).size(), 601) << s;
    // Engine speed is the first series; its newest point is the last packet's.
    EXPECT_DOUBLE_EQ(h.Points(0).at(600).y(), 850.0 + 699);
    EXPECT_DOUBLE_EQ(h.Points(1).at(0).y(), 0.5); // lambda
    EXPECT_DOUBLE_EQ(h.Points(2).at(0).y(), 1.0); // TPS
    EXPECT_DOUBLE_EQ(h.Points(3).at(0).y(), 25);  // temperature
    EXPECT_DOUBLE_EQ(h.Points(4).at(0).y(), 90);  // actuator
    EXPECT_NEAR(h.Points(0).at(600).x() - h.Points(0).at(0).x(), 60.0, 1e-6);
}

TEST_F(LiveChartTest, EachTraceIsDrawnInItsColourWhereItsValueLiesOnItsAxis)
{
    chart = std::make_unique<TFormLiveChart>(dm.get());
    chart->resize(900, 560);
    chart->show();
    const QDateTime start = QDateTime::currentDateTime().addSecs(1);
    // Steady values at different heights: 20 % of 8000 rpm, 40 % of 5 V, 60 % of 5 V, 80 % of
    // -40..150 degrees, 10 % of 255 steps.
    for (int k = 0; k < 600; ++k)
        chart->AddSample(start.addMSecs(100 * k), Packet(2.0, 3.0, 25.5, 112, 1600));
    TLiveTraces* traces = chart->Traces();
    EXPECT_TRUE(traces->RepaintPending()); // drawn on the widget's own timer, not here
    const struct { int Series; double Value; } cases[] = {{0, 1600}, {1, 2.0}, {2, 3.0}, {3, 112}, {4, 25.5}};
    auto colourAt = [traces](int Series, double Value) {
        QImage picture(traces->size(), QImage::Format_RGB32);
        traces->render(&picture);
        return picture.pixelColor(traces->PixelOf(Series, -30, Value).toPoint());
    };
    for (const auto& c : cases)
        EXPECT_EQ(colourAt(c.Series, c.Value), traces->Trace(c.Series).Color) << c.Series;
    // A hidden series leaves its place to the background.
    chart->findChild<QCheckBox*>(QStringLiteral("CheckBoxTPS"))->click();
    EXPECT_FALSE(traces->Trace(2).Visible);
    EXPECT_NE(colourAt(2, 3.0), traces->Trace(2).Color);
    EXPECT_EQ(colourAt(0, 1600), traces->Trace(0).Color);
}

TEST_F(LiveChartTest, PauseFreezesThePictureAndResumeShowsTheWholeMinute)
{
    chart = std::make_unique<TFormLiveChart>(dm.get());
    const QDateTime start = QDateTime::currentDateTime().addSecs(1);
    for (int k = 0; k < 10; ++k)
        chart->AddSample(start.addMSecs(100 * k), Packet(0, 0, 0, 0, k));
    chart->findChild<QPushButton*>(QStringLiteral("ButtonPause"))->click();
    ASSERT_TRUE(chart->Paused());
    // Longer than a minute: the frozen picture keeps its points though the history drops them.
    for (int k = 10; k < 700; ++k)
        chart->AddSample(start.addMSecs(100 * k), Packet(0, 0, 0, 0, k));
    const TLiveHistory* shown = chart->Traces()->Shown();
    ASSERT_NE(shown, &chart->History());
    EXPECT_EQ(shown->Points(0).size(), 10);
    EXPECT_DOUBLE_EQ(shown->Points(0).at(0).y(), 0);
    EXPECT_EQ(chart->History().Points(0).size(), 601);
    chart->findChild<QPushButton*>(QStringLiteral("ButtonPause"))->click();
    EXPECT_EQ(chart->Traces()->Shown(), &chart->History());
    EXPECT_DOUBLE_EQ(chart->Traces()->Shown()->Points(0).last().y(), 699);
}

TEST_F(LiveChartTest, ASeriesCanBeHidden)
{
    chart = std::make_unique<TFormLiveChart>(dm.get());
    auto* rpm = chart->findChild<QCheckBox*>(QStringLiteral("CheckBoxGiri"));
    ASSERT_NE(rpm, nullptr);
    EXPECT_EQ(rpm->text(), QStringLiteral("Engine speed [rpm]"));
    rpm->click();
    EXPECT_FALSE(chart->Traces()->Trace(0).Visible);
    EXPECT_TRUE(chart->Traces()->Trace(1).Visible);
    rpm->click();
    EXPECT_TRUE(chart->Traces()->Trace(0).Visible);
}

TEST_F(LiveChartTest, TheChartReadsNothingOfItsOwnAndStopsWhenClosed)
{
    Connect();
    TRefreshThread::SetTickSource(&TestTick);
    struct TRestoreTick { ~TRestoreTick() { TRefreshThread::SetTickSource(nullptr); } } restore;
    TDataRefresher* refresher = dm->DataRefresher();
    refresher->SetSleepTime(1);
    refresher->SetEnabled(true);
    // Packet reads over a run of cycles, each 20 ms later than the one before on the
    // refresher's clock: the live values' 100 ms interval reads the packet every sixth cycle.
    auto readsOver = [&](int Cycles) {
        const long long before = unit.Stat(QStringLiteral("requests"));
        for (int i = 0; i < Cycles; ++i) {
            g_tick += 20;
            const unsigned long seen = refresher->Thread()->CycleCount();
            QDeadlineTimer deadline(5000);
            while (refresher->Thread()->CycleCount() == seen && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return unit.Stat(QStringLiteral("requests")) - before;
    };
    readsOver(7); // the first cycle reads for every entry at once
    const long long without = readsOver(60);
    EXPECT_EQ(without, 10);

    chart = std::make_unique<TFormLiveChart>(dm.get());
    chart->show();
    QTemporaryDir dir;
    ASSERT_TRUE(chart->StartRecording(dir.filePath(QStringLiteral("run.csv"))));
    g_tick += 50; // the chart comes in between two reads
    const long long with = readsOver(60);
    QCoreApplication::processEvents();
    EXPECT_EQ(with, without);
    // It saw the packets all the same: one point per read.
    EXPECT_GE(chart->History().Points(0).size(), 9);
    EXPECT_LE(chart->History().Points(0).size(), 11);
    EXPECT_EQ(chart->Recorder().Rows(), chart->History().Points(0).size());

    chart->close();
    EXPECT_FALSE(chart->Tap()->Listening());
    EXPECT_FALSE(chart->Recording());
    const qsizetype points = chart->History().Points(0).size();
    const long long after = readsOver(60);
    QCoreApplication::processEvents();
    EXPECT_EQ(after, without);
    EXPECT_EQ(chart->History().Points(0).size(), points);
    EXPECT_FALSE(chart->Traces()->RepaintPending());
    dm->StopRefresher();
}

TEST_F(LiveChartTest, RecordsTheSimulatedEngineFromTheRefreshersPackets)
{
    Connect();
    chart = std::make_unique<TFormLiveChart>(dm.get());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("run.csv"));
    chart->show(); // the chart takes the packets while it is shown
    ASSERT_TRUE(chart->StartRecording(path)) << chart->Recorder().Error().toStdString();
    EXPECT_EQ(chart->findChild<QPushButton*>(QStringLiteral("ButtonRecord"))->text(), QStringLiteral("Stop recording"));
    dm->DataRefresher()->SetEnabled(true);
    // However fast the machine: until a few packets are in, never a fixed time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chart->Recorder().Rows() >= 5; }, 10000)) << chart->Recorder().Rows();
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
    EXPECT_GE(rows, 5);
    // Each packet reached the chart once per series, and the file holds the idling engine.
    EXPECT_EQ(chart->History().Points(0).size(), rows);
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
