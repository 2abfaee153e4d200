// The job sheet of a recorded event, written as PDF and read back as text and as a picture:
// the workshop, the vehicle, every parameter with its caption and value in the chosen
// language, and what changed since the vehicle's previous event.

#include "JobSheet.h"
#include "NumberText.h"
#include "ParameterCaptions.h"
#include "ParameterGroups.h"
#include "QorNumber.h"
#include "RecordedConfiguration.h"
#include "RecordsConnection.h"
#include "RuntimeFolder.h"
#include "SerialDataModule.h"
#include "QorConnection.h"
#include "Translator.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Text as pdftotext gives it, with ligatures split and every run of blanks one blank.
QString PdfText(const QString& Pdf)
{
    QProcess p;
    // The final "-" makes pdftotext write to standard output, which is read below instead of a
    // file.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), Pdf, QStringLiteral("-")});
    // Also false when the program could not be started, so a machine without it fails here.
    EXPECT_TRUE(p.waitForFinished(20000)) << "pdftotext (poppler-utils) did not run";
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    // Form KC also turns no-break spaces into plain ones, and simplified joins wrapped lines, so a
    // caption broken over two lines is still found as one phrase.
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC).simplified();
}

// Expected texts need the same treatment as PdfText gives the page, or a caption with a double or
// no-break space would never match.
QString Simple(const QString& Text)
{
    return Text.normalized(QString::NormalizationForm_KC).simplified();
}

// Holds a data module at its defaults, the language library and a fresh record store. A test saves
// a vehicle, calls Record for each event, changing parameters in between, and then has Sheet turn
// one event into a PDF.
class JobSheetTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        dm.QorConnection()->SetDllName(QString());
        dm.QorConnection()->SetAutoLoadLibrary(false);
        // Waits return at once, so the tests don't spend time on them.
        dm.SetWaitFunction([](int) {});
        dm.Translator()->SetDllName(ProgramFolder() + QStringLiteral("/Dizionario\\QorLanguages.dll"));
        ASSERT_TRUE(dm.Translator()->LoadLanguageLibrary());
        // The defaults are the "before" values that the changes are later compared with.
        dm.ResetAllToDefault();
        store = OpenSqliteStore(dir.filePath(QStringLiteral("records.sqlite")), nullptr);
        ASSERT_TRUE(store);
    }

    // Records the data module's configuration as an event of Vehicle at Time.
    TRecordEvent Record(const TVehicle& Vehicle, const QDateTime& Time)
    {
        TRecordEvent e;
        // Takes the configuration as it stands now, so parameters must be changed before the call
        // to appear in the event.
        EXPECT_TRUE(MakeRecordEvent(dm, TEventKind::Connect, QString(), e));
        e.Time = Time;
        e.VehicleId = Vehicle.Id;
        e.Identification = QStringLiteral("00-24-19-00-00-00");
        EXPECT_TRUE(store->AddEvent(e)) << store->Error().toStdString();
        return e;
    }

    // Goes the whole way from stored event to sheet, HTML and PDF, and returns the file's path.
    // Failures are noted without stopping, so the caller still gets a path.
    QString Sheet(qint64 EventId, int Language, const QString& Name)
    {
        // Must come before the HTML is made, since captions are taken in the translator's current
        // language.
        dm.Translator()->SetLinguaCorrente(Language);
        TJobSheet sheet;
        QString error, html;
        // The ampersand and the line break are deliberate test data: the name must come out as
        // typed, and the second address line must be on the page.
        EXPECT_TRUE(JobSheetForEvent(*store, EventId, {QStringLiteral("Officina Bianchi & Figli"),
                                                       QStringLiteral("Via Roma 1\n20100 Milano")},
                                     sheet, error))
            << error.toStdString();
        EXPECT_TRUE(JobSheetHtml(dm, sheet, html, error)) << error.toStdString();
        const QString pdf = dir.filePath(Name);
        EXPECT_TRUE(WriteJobSheetPdf(html, pdf, error)) << error.toStdString();
        return pdf;
    }

    // Declared first and so destroyed last, after the store that has its file in this folder.
    QTemporaryDir dir;
    TSerialDataModule dm;
    std::unique_ptr<TRecordStore> store;
};

} // namespace

TEST_F(JobSheetTest, EveryParameterAndTheChangesInEachLanguage)
{
    TVehicle v;
    v.Plate = QStringLiteral("AB 123 CD");
    v.Make = QStringLiteral("Fiat");
    v.Model = QStringLiteral("Punto <bianca>");
    v.Customer = QStringLiteral("Rossi Mario");
    v.Odometer = 98000;
    ASSERT_TRUE(store->SaveVehicle(v));
    const QDateTime march(QDate(2026, 3, 10), QTime(10, 0));
    Record(v, march);
    ASSERT_TRUE(dm.Number(QStringLiteral("GiriCutOff"))->SetDouble(1800));
    ASSERT_TRUE(dm.Number(QStringLiteral("MASSIMA_APERTURA_ATTUATORE"))->SetDouble(200));
    const TRecordEvent now = Record(v, march.addDays(30));

    struct { int Language; const char* Title; const char* Changes; const char* Odometer; } languages[] = {
        {0, "Scheda lavoro", "Modifiche dal lavoro precedente (10/03/2026 10:00)", "98.000"},
        {1, "Job sheet", "Changes since the previous event (10/03/2026 10:00)", "98,000"},
        {2, "Hoja de trabajo", "Cambios desde el trabajo anterior (10/3/2026 10:00)", "98.000"},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.Language);
        const QString text = PdfText(Sheet(now.Id, l.Language, QStringLiteral("sheet-%1.pdf").arg(l.Language)));
        EXPECT_TRUE(text.contains(QLatin1String(l.Title)));
        EXPECT_TRUE(text.contains(QStringLiteral("Officina Bianchi & Figli")));
        EXPECT_TRUE(text.contains(QStringLiteral("20100 Milano")));
        EXPECT_TRUE(text.contains(QStringLiteral("AB 123 CD")));
        EXPECT_TRUE(text.contains(QStringLiteral("Punto <bianca>")));
        EXPECT_TRUE(text.contains(QLatin1String(l.Odometer)));
        EXPECT_TRUE(text.contains(QStringLiteral("00-24-19-00-00-00")));
        // Every setting parameter once, with its caption in the language and its value.
        TTranslator* t = dm.Translator();
        int parameters = 0;
        for (const TParameterGroup& g : ParameterGroups(dm)) {
            if (g.Title != OTHER_PARAMETERS_TITLE) {
                EXPECT_TRUE(text.contains(Simple(t->GetString(g.Title, QString(), 0)))) << g.Title;
            }
            for (const TParameterGroupEntry& e : g.Entries) {
                ++parameters;
                const QString caption =
                    e.Caption >= 0 ? Simple(t->GetString(e.Caption, QString(), 0)) : e.Parameter->Name();
                // A parameter the window offers as a list shows the choice's text.
                const int choices = e.Caption >= 0 ? ChoiceCount(e.Caption) : 0;
                const int position = e.Parameter->GetInt();
                const QString value = choices > 0 ? Simple(t->GetString(e.Caption + 1 + position, QString(), 0))
                                                  : FloatToStr(e.Parameter->GetDouble());
                const QString row = caption + QLatin1Char(' ') + value;
                EXPECT_TRUE(text.contains(row)) << row.toStdString();
            }
        }
        EXPECT_EQ(parameters, 60); // the catalogue's 62 scalar items less the two orders to the unit
        // The ignition type (4 by default) by the name its list on the window gives it.
        const char* const ignition[] = {"Tipo di accensione o numero di cilindri Doppia bobina",
                                        "Ignition type or number of cylinders Dual coil",
                                        "Tipo de encendido o número de cilindros Doble bobina"};
        EXPECT_TRUE(text.contains(QString::fromUtf8(ignition[l.Language])));
        // The changes, before and after.
        const qsizetype changes = text.indexOf(QLatin1String(l.Changes));
        ASSERT_GE(changes, 0) << text.right(600).toStdString();
        const QString tail = text.mid(changes);
        const QString cutOff = Simple(t->GetString(82, QString(), 0));
        const QString maxOpening = Simple(t->GetString(86, QString(), 0));
        EXPECT_TRUE(tail.contains(cutOff + QStringLiteral(" 1500 1800"))) << tail.toStdString();
        EXPECT_TRUE(tail.contains(maxOpening + QStringLiteral(" 240 200"))) << tail.toStdString();
        EXPECT_FALSE(tail.contains(Simple(t->GetString(83, QString(), 0)))); // unchanged
    }
}

TEST_F(JobSheetTest, FirstEventSaysSoAndThePageRendersWithInk)
{
    TVehicle v;
    v.Plate = QStringLiteral("ZZ999ZZ");
    ASSERT_TRUE(store->SaveVehicle(v));
    // The vehicle's only event, so there is nothing to compare it with and the sheet must say so.
    const TRecordEvent only = Record(v, QDateTime::currentDateTime());
    const QString pdf = Sheet(only.Id, 1, QStringLiteral("first.pdf"));
    EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("No earlier event of this vehicle")));

    QProcess p;
    // A name without extension: pdftoppm adds .png itself, and -singlefile keeps it from adding a
    // page number.
    const QString png = dir.filePath(QStringLiteral("page"));
    // At 40 dots per inch an A4 page is only about 331 by 468 pixels, enough to tell text from
    // blank paper and quick to scan.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("40"),
                                         QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, png});
    ASSERT_TRUE(p.waitForFinished(20000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    QImage page(png + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    EXPECT_LT(page.width(), page.height()); // A4 upright
    int dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            dark += qGray(page.pixel(x, y)) < 128;
    // The limit is half a percent of the pixels, about 770 at this size.
    EXPECT_GT(dark, page.width() * page.height() / 200); // text, not a blank page
}

TEST_F(JobSheetTest, UnreadableContainerIsRefused)
{
    TJobSheet sheet;
    // Filled in by hand rather than from the store, so the refusal has to come from JobSheetHtml.
    sheet.Event.Container = QByteArray("not a configuration file");
    QString html, error;
    EXPECT_FALSE(JobSheetHtml(dm, sheet, html, error));
    EXPECT_FALSE(error.isEmpty());
    // No partial page may be left behind that a caller could go on to print.
    EXPECT_TRUE(html.isEmpty());
}
