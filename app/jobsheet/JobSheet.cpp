/*
 * Turns one configuration event into a printable sheet. JobSheetForEvent or JobSheetForFile first
 * fills a TJobSheet; JobSheetHtml then loads its container into a temporary TOfflineConfiguration
 * and renders facts, grouped parameters and changes as one HTML string. PrintJobSheet lays that
 * string out on a paged device, and WriteJobSheetPdf calls it with a PDF writer. No state is kept
 * between calls.
 */
#include "JobSheet.h"

#include "EventKindText.h"
#include "LanguageDates.h"
#include "ProgramTexts.h"
#include "ConfigFile.h"
#include "ConfigurationDiff.h"
#include "NumberText.h"
#include "OfflineConfiguration.h"
#include "ParameterCaptions.h"
#include "ParameterGroups.h"
#include "QorNumber.h"
#include "RecordStore.h"
#include "RegularFileReader.h"
#include "SerialDataModule.h"
#include "Translator.h"

#include <QFileInfo>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

namespace {

// Escaping comes before the line breaks are inserted; in the other order the inserted tags would
// be escaped too and printed as text.
QString Escaped(const QString& Text)
{
    return Text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

// Both arguments are filled in one pass, so a text that contains %1 is kept as typed. Style goes
// in unescaped and must be a literal without double quotes.
QString Cell(const QString& Text, const char* Style = "")
{
    return QStringLiteral("<td style=\"%1\">%2</td>").arg(QLatin1String(Style), Escaped(Text));
}

QString HeaderCell(const QString& Text)
{
    return QStringLiteral("<th align=\"left\">%1</th>").arg(Escaped(Text));
}

// Name stands in when there is no caption (-1), no translator, or fewer texts in the language than
// Index needs.
QString Caption(TTranslator* T, int Index, const QString& Name)
{
    if (Index < 0 || !T || Index >= T->MaxStrings())
        return Name;
    return T->GetString(Index, Name, 0);
}

// A choice's text where the window offers the parameter as a list, else the number.
QString ValueText(TTranslator* T, const TParameterGroupEntry& Entry)
{
    const double value = Entry.Parameter->GetDouble();
    const QString number = FloatToStr(value);
    const int count = Entry.Caption >= 0 ? ChoiceCount(Entry.Caption) : 0;
    const int position = int(value);
    // A value that is no exact position in the list stays a number: 2.5 truncates to 2, which
    // differs from it, and with 3 choices a value of 3 is one past the end.
    if (count <= 0 || double(position) != value || position < 0 || position >= count || !T
        || Entry.Caption + 1 + position >= T->MaxStrings())
        return number;
    // The choice texts directly follow the caption's own text: with Caption 40, value 2 gives text
    // 43.
    return T->GetString(Entry.Caption + 1 + position, number, 0);
}

} // namespace

bool JobSheetForEvent(TRecordStore& Store, qint64 EventId, const TWorkshopInfo& Workshop, TJobSheet& Sheet,
                      QString& Error)
{
    // Starts from an empty sheet, so that a reused one keeps no vehicle or previous event.
    Sheet = TJobSheet();
    Sheet.Workshop = Workshop;
    if (!Store.Event(EventId, Sheet.Event)) {
        Error = Store.Error();
        return false;
    }
    // An event without a vehicle still succeeds: Vehicle keeps its defaults and HasPrevious stays
    // false.
    if (Sheet.Event.VehicleId > 0) {
        if (!Store.Vehicle(Sheet.Event.VehicleId, Sheet.Vehicle)) {
            Error = Store.Error();
            return false;
        }
        Sheet.HasPrevious = Store.PreviousEvent(Sheet.Event, Sheet.Previous);
    }
    return true;
}

bool JobSheetForFile(const QString& File, const TWorkshopInfo& Workshop, TJobSheet& Sheet, QString& Error)
{
    Sheet = TJobSheet();
    Sheet.Workshop = Workshop;
    if (!ReadRegularFile(File, CONFIG_FILE_MAX_SIZE, Sheet.Event.Container, &Error)) {
        Error = File + QStringLiteral(": ") + Error;
        return false;
    }
    // A file has no stored record, so its modification time serves as the event's time.
    Sheet.Event.Kind = TEventKind::Save;
    Sheet.Event.File = File;
    Sheet.Event.Time = QFileInfo(File).lastModified().toUTC();
    return true;
}

// Html is assigned only at the very end, so a container that fails to load leaves the caller's
// string as it was. Texts must have a translator, because the language is read from it.
bool JobSheetHtml(TSerialDataModule& Texts, const TJobSheet& Sheet, QString& Html, QString& Error)
{
    TTranslator* t = Texts.Translator();
    const QString name = Sheet.Event.File.isEmpty() ? QStringLiteral("#%1").arg(Sheet.Event.Id) : Sheet.Event.File;
    // Must live until the sheet is finished: the group entries below point to items of its module,
    // and the comparison reads that module again.
    TOfflineConfiguration current(Texts);
    if (!current.LoadContainer(Sheet.Event.Container, name, Error))
        return false;
    const QLocale locale = LanguageLocale(t->LinguaCorrente());
    auto date = [&](const QDateTime& Time) { return LanguageDateTime(t->LinguaCorrente(), Time); };

    QString h;
    h += QStringLiteral("<html><body style=\"font-size:9pt\">");
    if (!Sheet.Workshop.Name.isEmpty())
        h += QStringLiteral("<p style=\"font-size:12pt\"><b>%1</b></p>").arg(Escaped(Sheet.Workshop.Name));
    if (!Sheet.Workshop.Address.isEmpty())
        h += QStringLiteral("<p>%1</p>").arg(Escaped(Sheet.Workshop.Address));
    h += QStringLiteral("<h2>%1</h2>").arg(Escaped(RecordText(t, rtJobSheet)));

    // The event and the vehicle: caption and value, the empty ones left out.
    QList<QPair<QString, QString>> facts = {
        {BackupText(t, btDate), date(Sheet.Event.Time)},
        {RecordText(t, rtEvent), EventKindText(t, Sheet.Event.Kind)},
        {BackupText(t, btIdentification), Sheet.Event.Identification},
        {RecordText(t, rtPlate), Sheet.Vehicle.Plate},
        {RecordText(t, rtVin), Sheet.Vehicle.Vin},
        {RecordText(t, rtMake), Sheet.Vehicle.Make},
        {RecordText(t, rtModel), Sheet.Vehicle.Model},
        {RecordText(t, rtEngine), Sheet.Vehicle.Engine},
        {RecordText(t, rtKit), Sheet.Vehicle.Kit},
        {RecordText(t, rtOdometer), Sheet.Vehicle.Odometer >= 0 ? locale.toString(Sheet.Vehicle.Odometer) : QString()},
        {RecordText(t, rtCustomer), Sheet.Vehicle.Customer},
        {RecordText(t, rtNotes), Sheet.Vehicle.Notes},
    };
    h += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\">");
    // Trimming makes a value of blanks count as empty. A negative odometer became an empty string
    // above, while 0 is still printed.
    for (const auto& [caption, value] : facts)
        if (!value.trimmed().isEmpty())
            h += QStringLiteral("<tr>") + Cell(caption, "font-weight:bold") + Cell(value) + QStringLiteral("</tr>");
    h += QStringLiteral("</table>");

    const QString table = QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\" "
                                         "style=\"border-collapse:collapse\">");
    for (const TParameterGroup& g : ParameterGroups(current.Module())) {
        if (g.Entries.isEmpty())
            continue;
        // If the language has no text with the title's number, the group is headed as the other
        // parameters.
        h += QStringLiteral("<h3>%1</h3>").arg(Escaped(Caption(t, g.Title, RecordText(t, rtOtherParameters))));
        h += table + QStringLiteral("<tr>") + HeaderCell(BackupText(t, btParameter)) + HeaderCell(RecordText(t, rtValue))
             + HeaderCell(BackupText(t, btMeasureUnit)) + QStringLiteral("</tr>");
        for (const TParameterGroupEntry& e : g.Entries)
            h += QStringLiteral("<tr>") + Cell(Caption(t, e.Caption, e.Parameter->Name()))
                 + Cell(ValueText(t, e)) + Cell(e.Parameter->MeasureUnit()) + QStringLiteral("</tr>");
        h += QStringLiteral("</table>");
    }

    if (Sheet.HasPrevious) {
        h += QStringLiteral("<h3>%1</h3>").arg(Escaped(RecordText(t, rtChangesSince, date(Sheet.Previous.Time))));
        TOfflineConfiguration previous(Texts);
        // A previous container that does not load fails the whole sheet; the section of changes is
        // not just left out.
        if (!previous.LoadContainer(Sheet.Previous.Container, QStringLiteral("#%1").arg(Sheet.Previous.Id), Error))
            return false;
        // The earlier configuration is passed first to match the columns below: First is printed
        // under the earlier value, Second under the current one.
        const TConfigurationDiff diff = CompareConfigurations(previous.Module(), current.Module());
        if (diff.Rows.isEmpty()) {
            h += QStringLiteral("<p>%1</p>").arg(Escaped(BackupText(t, btNoDifferences)));
        } else {
            h += table + QStringLiteral("<tr>") + HeaderCell(BackupText(t, btParameter)) + HeaderCell(RecordText(t, rtBefore))
                 + HeaderCell(RecordText(t, rtValue)) + HeaderCell(BackupText(t, btMeasureUnit)) + QStringLiteral("</tr>");
            for (const TDiffRow& r : diff.Rows)
                h += QStringLiteral("<tr>") + Cell(r.Caption) + Cell(r.First) + Cell(r.Second) + Cell(r.Unit)
                     + QStringLiteral("</tr>");
            h += QStringLiteral("</table>");
        }
    } else if (Sheet.Vehicle.Id > 0) {
        // Printed only for a known vehicle; a sheet made from a file says nothing about earlier
        // events.
        h += QStringLiteral("<p>%1</p>").arg(Escaped(RecordText(t, rtNoEarlierEvent)));
    }
    h += QStringLiteral("</body></html>");
    Html = h;
    return true;
}

void PrintJobSheet(const QString& Html, QPagedPaintDevice& Device)
{
    QTextDocument doc;
    doc.setHtml(Html);
    doc.print(&Device);
}

bool WriteJobSheetPdf(const QString& Html, const QString& File, QString& Error)
{
    // The data goes to a temporary file that takes the target's place at commit; returning before
    // that discards it and keeps the old file.
    QSaveFile file(File);
    if (!file.open(QIODevice::WriteOnly)) {
        Error = File + QStringLiteral(": ") + file.errorString();
        return false;
    }
    {
        // The block destroys the writer before commit closes the device it writes to.
        QPdfWriter pdf(&file);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        pdf.setResolution(300);
        pdf.setCreator(QStringLiteral("Corvina"));
        PrintJobSheet(Html, pdf);
    }
    // Commit also fails when an earlier write did, so errors during printing surface here.
    if (!file.commit()) {
        Error = File + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}
