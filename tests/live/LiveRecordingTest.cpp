// The recording's rows and the chart's minute of history, on their own.

#include "LiveCsvWriter.h"
#include "LiveHistory.h"
#include "QorPacketData.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

class LiveCsvWriterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char* name : {"VAL_GIRI", "FASCIA_TPS"}) {
            items.push_back(std::make_unique<TQorPacketData>());
            items.back()->setObjectName(QLatin1String(name));
        }
        channels = {{QStringLiteral("VAL_GIRI"), QStringLiteral("rpm"), items[0].get()},
                    {QStringLiteral("FASCIA_TPS"), QString(), items[1].get()}};
    }
    QByteArray Read(const QString& path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    QTemporaryDir dir;
    std::vector<std::unique_ptr<TQorPacketData>> items;
    QList<TLiveChannel> channels;
};

TEST_F(LiveCsvWriterTest, RowsKeepTheFullStopAndMillisecondsWhateverTheLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QDateTime t(QDate(2026, 12, 18), QTime(15, 4, 5, 7));
    EXPECT_EQ(TLiveCsvWriter::HeaderRow(channels), QStringLiteral("time,VAL_GIRI [rpm],FASCIA_TPS"));
    EXPECT_EQ(TLiveCsvWriter::DataRow(t, {1234.5, -0.25}), QStringLiteral("2026-12-18T15:04:05.007,1234.5,-0.25"));
    EXPECT_EQ(TLiveCsvWriter::DataRow(t, {850, 0}), QStringLiteral("2026-12-18T15:04:05.007,850,0"));
    QLocale::setDefault(before);
}

TEST_F(LiveCsvWriterTest, EveryRowIsInTheFileAsSoonAsItIsWritten)
{
    TLiveCsvWriter w;
    const QString path = dir.filePath(QStringLiteral("run.csv"));
    ASSERT_TRUE(w.Open(path, channels)) << w.Error().toStdString();
    const QDateTime t = QDateTime::currentDateTime();
    ASSERT_TRUE(w.Write(t, {850, 1}));
    // Cut short here (the program ends), the file already holds the header and the row.
    EXPECT_EQ(Read(path), (TLiveCsvWriter::HeaderRow(channels) + "\n" + TLiveCsvWriter::DataRow(t, {850, 1}) + "\n").toUtf8());
    ASSERT_TRUE(w.Write(t.addMSecs(100), {900, 2}));
    EXPECT_EQ(w.Rows(), 2);
    EXPECT_TRUE(w.Close());
    EXPECT_EQ(Read(path).count('\n'), 3);
}

TEST_F(LiveCsvWriterTest, AFileThatCannotBeWrittenIsReportedWithItsReason)
{
    TLiveCsvWriter w;
    EXPECT_FALSE(w.Open(dir.filePath(QStringLiteral("missing/folder/run.csv")), channels));
    EXPECT_FALSE(w.Error().isEmpty());
    EXPECT_FALSE(w.IsOpen());
    EXPECT_FALSE(w.Write(QDateTime::currentDateTime(), {1, 2}));
    if (QFile::exists(QStringLiteral("/dev/full"))) {
        TLiveCsvWriter full;
        // The header fits no disk: the open fails rather than recording into nothing.
        EXPECT_FALSE(full.Open(QStringLiteral("/dev/full"), channels));
        EXPECT_FALSE(full.Error().isEmpty());
    }
}

TEST(LiveHistoryTest, KeepsOnePointPerPacketForTheLastMinute)
{
    struct { int Packets; double Step; int Kept; } cases[] = {
        {1, 0.1, 1},
        {600, 0.1, 600},  // 0 .. 59.9 s
        {601, 0.1, 601},  // 0 .. 60 s: the point exactly a minute old stays
        {700, 0.1, 601},
        {200, 1.0, 61},
    };
    for (const auto& c : cases) {
        TLiveHistory h(5);
        for (int k = 0; k < c.Packets; ++k)
            h.Add(k * c.Step, {double(k), 1, 2, 3, 4});
        for (int s = 0; s < 5; ++s)
            ASSERT_EQ(h.Points(s).size(), c.Kept) << c.Packets << " packets, series " << s;
        EXPECT_DOUBLE_EQ(h.Points(0).last().y(), c.Packets - 1);
        EXPECT_GE(h.Points(0).first().x(), h.Latest() - TLiveHistory::kSpanSeconds - 1e-9);
        EXPECT_DOUBLE_EQ(h.Points(4).last().y(), 4);
    }
}

} // namespace
