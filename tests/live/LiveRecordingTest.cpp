// The recording's rows and the chart's minute of history, on their own.

#include "LibraryLoader.h"
#include "LiveCsvWriter.h"
#include "LiveHistory.h"
#include "QorPacketData.h"
#include "Translator.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Checks the CSV writer's text and files, the choice of separator and decimal sign, and the
// trimming of the live history, all without a window or a unit. The fixture supplies a temporary
// folder and two channels; rows are compared as strings, read back from disk, or parsed again as a
// spreadsheet would do it. The history tests feed points at computed times, so no test waits for
// real time to pass.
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
        // The channels hold plain pointers to the items, which the vector owns. Each item has its
        // own allocation, so a test can push another one without making these pointers stale.
        channels = {{QStringLiteral("VAL_GIRI"), QStringLiteral("rpm"), items[0].get()},
                    {QStringLiteral("FASCIA_TPS"), QString(), items[1].get()}};
    }
    QByteArray Read(const QString& path)
    {
        QFile f(path);
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
        // returning QByteArray does not allow.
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
    // German writes 1234.5 with a decimal comma, so a row that followed the default locale would
    // fail the comparisons below. The default is shared by the whole process and is put back at
    // the end.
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
    EXPECT_EQ(Read(path), TLiveCsvWriter::ByteOrderMark
                              + (TLiveCsvWriter::HeaderRow(channels) + "\n" + TLiveCsvWriter::DataRow(t, {850, 1}) + "\n").toUtf8());
    ASSERT_TRUE(w.Write(t.addMSecs(100), {900, 2}));
    EXPECT_EQ(w.Rows(), 2);
    EXPECT_TRUE(w.Close());
    // Three line ends: one for the header and one for each of the two rows.
    EXPECT_EQ(Read(path).count('\n'), 3);
}

TEST_F(LiveCsvWriterTest, AFileThatCannotBeWrittenIsReportedWithItsReason)
{
    TLiveCsvWriter w;
    // The folder does not exist and Open is expected to fail, not to create it.
    EXPECT_FALSE(w.Open(dir.filePath(QStringLiteral("missing/folder/run.csv")), channels));
    EXPECT_FALSE(w.Error().isEmpty());
    EXPECT_FALSE(w.IsOpen());
    // After a failed Open the writer must refuse rows as well, so a caller that goes on writing
    // gets false.
    EXPECT_FALSE(w.Write(QDateTime::currentDateTime(), {1, 2}));
    // This device opens normally but refuses the data with a disk full error. Systems without it
    // skip the check.
    if (QFile::exists(QStringLiteral("/dev/full"))) {
        TLiveCsvWriter full;
        // The header fits no disk: the open fails rather than recording into nothing.
        EXPECT_FALSE(full.Open(QStringLiteral("/dev/full"), channels));
        EXPECT_FALSE(full.Error().isEmpty());
    }
}

namespace {

// The rows of a CSV file as a spreadsheet reads it: the byte order mark says UTF-8, fields
// are split at Separator outside quotes, and a quoted field's doubled quotes are one quote.
QList<QStringList> SpreadsheetRows(const QByteArray& File, QChar Separator, bool* Bom)
{
    *Bom = File.startsWith(TLiveCsvWriter::ByteOrderMark);
    // The mark is cut off before decoding, so the first title can be compared without it.
    const QString text = QString::fromUtf8(*Bom ? File.mid(TLiveCsvWriter::ByteOrderMark.size()) : File);
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // The doubled quote is tested before the closing one, and ++i steps over its second
            // half: "A""B" in quotes gives A"B. The other way round, the first quote of the pair
            // would end the field.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"')
                field += text[++i];
            else if (c == u'"')
                quoted = false;
            else
                field += c;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == Separator) {
            row << field;
            field.clear();
        } else if (c == u'\n') {
            // A row is added only at its line end, so a last line without one is not returned. A
            // quoted line end never gets here, as the branch for quoted text takes it first.
            rows << (row << field);
            row.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    return rows;
}

} // namespace

// A recording made under an Italian locale opens in an Italian spreadsheet as columns: ";"
// between fields, numbers with the decimal comma, titles in Italian with their units.
TEST_F(LiveCsvWriterTest, OpensAsColumnsInAnItalianSpreadsheet)
{
    TTranslator translator;
    translator.SetDllName(QDir(ProgramFolder()).filePath(QStringLiteral("Dizionario\\QorLanguages.dll")));
    ASSERT_TRUE(translator.LoadLanguageLibrary());
    translator.SetLinguaCorrente(0);
    // A third channel, so that a unit which has to be translated is covered too: steps becomes
    // passi in the title row.
    items.push_back(std::make_unique<TQorPacketData>());
    channels.append({QStringLiteral("POSIZIONE_ATTUATORE"), QStringLiteral("steps"), items.back().get()});

    const QLocale italian(QLocale::Italian, QLocale::Italy);
    const TCsvFormat format = TCsvFormat::ForLocale(italian);
    TLiveCsvWriter w;
    const QString path = dir.filePath(QStringLiteral("run.csv"));
    ASSERT_TRUE(w.Open(path, channels, format, &translator)) << w.Error().toStdString();
    const QDateTime t(QDate(2026, 12, 18), QTime(15, 4, 5, 7));
    // One inner list per row, in the order of the channels. They include a whole number, a
    // fraction, a zero and a negative value.
    const QVector<QVector<double>> values = {{850, 1, 12.5}, {1234.5, 0, -0.25}};
    for (int r = 0; r < values.size(); ++r)
        ASSERT_TRUE(w.Write(t.addMSecs(100 * r), values[r]));
    ASSERT_TRUE(w.Close());

    bool bom = false;
    const QList<QStringList> rows = SpreadsheetRows(Read(path), u';', &bom);
    EXPECT_TRUE(bom);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (QStringList{QStringLiteral("Ora"), QStringLiteral("Giri motore [rpm]"), QStringLiteral("Fascia TPS"),
                                    QStringLiteral("Posizione attuatore [passi]")}));
    // Row 0 holds the titles and column 0 the time, hence the two offsets: rows[2][3] is compared
    // with values[1][2], which is -0.25.
    for (int r = 1; r < rows.size(); ++r) {
        ASSERT_EQ(rows[r].size(), 4) << qPrintable(rows[r].join(u'|'));
        EXPECT_TRUE(QDateTime::fromString(rows[r][0], Qt::ISODateWithMs).isValid()) << qPrintable(rows[r][0]);
        for (int c = 1; c < 4; ++c) {
            bool ok = false;
            EXPECT_EQ(italian.toDouble(rows[r][c], &ok), values[r - 1][c - 1]) << qPrintable(rows[r][c]);
            // A failed conversion returns 0, which would pass for the zero in the second row, so
            // the flag is checked as well.
            EXPECT_TRUE(ok) << qPrintable(rows[r][c]);
        }
    }
}

// The separator follows the locale's decimal separator, and one chosen by hand wins; a
// separator that is the decimal separator turns the numbers to the full stop.
TEST(CsvFormatTest, FollowsTheLocaleUnlessChosen)
{
    struct Case
    {
        QLocale locale;
        QChar chosen; // null: the locale's
        QChar separator, decimal;
    };
    const QList<Case> cases = {
        {QLocale(QLocale::Italian, QLocale::Italy), QChar(), u';', u','},
        {QLocale(QLocale::Spanish, QLocale::Spain), QChar(), u';', u','},
        {QLocale(QLocale::English, QLocale::UnitedStates), QChar(), u',', u'.'},
        {QLocale::c(), QChar(), u',', u'.'},
        {QLocale(QLocale::Italian, QLocale::Italy), u'\t', u'\t', u','},
        {QLocale(QLocale::Italian, QLocale::Italy), u',', u',', u'.'},
        {QLocale(QLocale::English, QLocale::UnitedStates), u';', u';', u'.'},
    };
    for (const Case& c : cases) {
        // A null QChar means nothing was chosen and the locale decides. With a comma chosen for
        // Italian, the separator stays a comma and the decimal becomes a full stop, otherwise
        // 1234,5 would split into two fields.
        const TCsvFormat f = c.chosen.isNull() ? TCsvFormat::ForLocale(c.locale) : TCsvFormat::WithSeparator(c.chosen, c.locale);
        EXPECT_EQ(f.Separator, c.separator) << qPrintable(c.locale.name());
        EXPECT_EQ(f.Decimal, c.decimal) << qPrintable(c.locale.name());
    }
    const TCsvFormat italian = TCsvFormat::ForLocale(QLocale(QLocale::Italian, QLocale::Italy));
    // Only the values take the decimal comma. The time keeps its full stop before the
    // milliseconds, and 1234.5 gets no thousands separator.
    EXPECT_EQ(TLiveCsvWriter::DataRow(QDateTime(QDate(2026, 12, 18), QTime(15, 4, 5, 7)), {1234.5, -0.25}, italian),
              QStringLiteral("2026-12-18T15:04:05.007;1234,5;-0,25"));
    // A title holding the separator is quoted.
    TQorPacketData item;
    EXPECT_EQ(TLiveCsvWriter::HeaderRow({{QStringLiteral("A;B"), QString(), &item}}, italian),
              QStringLiteral("time;\"A;B\""));
}

TEST(LiveHistoryTest, KeepsOnePointPerPacketForTheLastMinute)
{
    // The kept count follows from the newest time. 700 packets at 0.1 s end at 69.9 s, so those
    // from 9.9 s on stay, numbers 99 to 699, which is 601. 200 packets at 1 s end at 199 s and
    // leave 139 to 199, which is 61.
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
        // The small allowance is for rounding: times such as k * 0.1 are not exact in binary, and
        // the oldest point may lie right on the edge of the minute.
        EXPECT_GE(h.Points(0).first().x(), h.Latest() - TLiveHistory::kSpanSeconds - 1e-9);
        EXPECT_DOUBLE_EQ(h.Points(4).last().y(), 4);
    }
}

} // namespace
