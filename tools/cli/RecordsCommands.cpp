/*
 * Carries out the records and report commands on the workshop's record store. RunRecordsCommand
 * takes the criteria out of the arguments, then checks the subcommand, its argument count and its
 * id, and opens the store only after that, so wrong usage is told without touching it. The methods
 * of TRecordsCli then print tab-separated lines or write files, and pass failures to the data
 * module's message sink. RunReportCommand uses the same class, but opens the store only when its
 * argument is taken as a record number.
 */
#include "RecordsCommands.h"

#include "CliCommands.h"
#include "JobSheet.h"
#include "MessageSink.h"
#include "NumberText.h"
#include "OfflineConfiguration.h"
#include "QorNumber.h"
#include "ProgramTexts.h"
#include "RecordsSetup.h"
#include "SafeFileWriter.h"
#include "SerialDataModule.h"
#include "Translator.h"
#include "VehicleExport.h"
#include "WorkshopRecords.h"

#include <QFileInfo>

namespace {

void Print(std::FILE* Out, const QString& Line)
{
    std::fprintf(Out, "%s\n", Line.toLocal8Bit().constData());
}

int Usage(const QString& Problem)
{
    std::fprintf(stderr, "corvina-cli: %s (see corvina-cli --help)\n", Problem.toLocal8Bit().constData());
    return EXIT_USAGE;
}

class TRecordsCli
{
public:
    TRecordsCli(TSerialDataModule& DataModule, std::FILE* Out) : m_dm(DataModule), m_out(Out) {}

    // Hands back EXIT_FAILED so that callers can report and leave in one statement. Without a sink
    // nothing is shown, but the status is the same.
    int Fail(const QString& Details)
    {
        if (TMessageSink* sink = m_dm.MessageSink())
            sink->ShowError(RecordText(m_dm.Translator(), rtRecords), Details);
        return EXIT_FAILED;
    }
    int Unreachable(const QString& Details) { return Fail(RecordText(m_dm.Translator(), rtUnreachable, Details)); }

    // On nullptr the reason has already been reported, so callers return EXIT_FAILED without
    // adding a message. A successful opening can still leave no store, hence the second check.
    TRecordStore* Open()
    {
        if (!OpenWorkshopRecords(m_records, m_dm)) {
            Unreachable(m_records.Error());
            return nullptr;
        }
        TRecordStore* store = m_records.Store();
        if (!store)
            Unreachable(m_records.Error());
        return store;
    }

    TWorkshopRecords& Records() { return m_records; }

    // The criteria among Arguments; the others stay. False on a malformed one (Problem says).
    bool Criteria(QStringList& Arguments, TRecordQuery& Query, QString& Problem)
    {
        // Collects what is no criterion, in order: "show --limit 5 12" leaves "show" and "12",
        // with Limit 5.
        QStringList rest;
        for (int i = 0; i < Arguments.size(); ++i) {
            const QString& a = Arguments[i];
            const bool valued = a == QLatin1String("--plate") || a == QLatin1String("--text")
                                || a == QLatin1String("--make") || a == QLatin1String("--from")
                                || a == QLatin1String("--to") || a == QLatin1String("--limit");
            if (a == QLatin1String("--unassigned")) {
                Query.Unassigned = true;
                continue;
            }
            if (!valued) {
                if (a.startsWith(QLatin1String("--"))) {
                    Problem = QStringLiteral("unknown option %1").arg(a);
                    return false;
                }
                rest << a;
                continue;
            }
            if (i + 1 >= Arguments.size()) {
                Problem = QStringLiteral("%1 takes a value").arg(a);
                return false;
            }
            // The next argument is the value whatever it looks like: "--plate --text" asks for the
            // plate "--text".
            const QString v = Arguments[++i];
            if (a == QLatin1String("--plate"))
                Query.Plate = v;
            else if (a == QLatin1String("--text"))
                Query.Text = v;
            else if (a == QLatin1String("--make"))
                Query.Make = v;
            else if (a == QLatin1String("--limit")) {
                bool ok = false;
                // Text or a number too large for an int gives 0 with ok false; "0" parses but
                // fails the range check.
                Query.Limit = v.toInt(&ok);
                if (!ok || Query.Limit < 1) {
                    Problem = QStringLiteral("--limit takes a number of 1 or more");
                    return false;
                }
            } else {
                const QDate d = QDate::fromString(v, Qt::ISODate);
                if (!d.isValid()) {
                    Problem = QStringLiteral("%1 takes a date as yyyy-mm-dd").arg(a);
                    return false;
                }
                (a == QLatin1String("--from") ? Query.From : Query.To) = d;
            }
        }
        // Reached only on success: after an error Arguments is unchanged, though Query may hold
        // the criteria read so far.
        Arguments = rest;
        return true;
    }

    QString Date(const QDateTime& Time) const
    {
        // An invalid time gives an empty string, so the tab-separated columns keep their places.
        return Time.isValid() ? Time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
    }

    int Events(TRecordStore& Store, const TRecordQuery& Query)
    {
        // Tells a failed search from one that found nothing, which prints no lines and succeeds.
        bool ok = false;
        const QList<TEventSummary> events = Store.FindEvents(Query, &ok);
        if (!ok)
            return Fail(Store.Error());
        for (const TEventSummary& s : events)
            Print(m_out, QStringList{QString::number(s.Event.Id), Date(s.Event.Time), EventKindName(s.Event.Kind),
                                     s.Event.Identification, s.Plate, (s.Make + QLatin1Char(' ') + s.Model).trimmed()}
                             .join(QLatin1Char('\t')));
        std::fflush(m_out);
        return EXIT_OK;
    }

    int Vehicles(TRecordStore& Store, const TRecordQuery& Query)
    {
        bool ok = false;
        const QList<TVehicleSummary> vehicles = Store.FindVehicles(Query, &ok);
        if (!ok)
            return Fail(Store.Error());
        for (const TVehicleSummary& s : vehicles)
            Print(m_out, QStringList{QString::number(s.Vehicle.Id), s.Vehicle.Plate, s.Vehicle.Make, s.Vehicle.Model,
                                     s.Vehicle.Customer, QString::number(s.Events), Date(s.LastEvent)}
                             .join(QLatin1Char('\t')));
        std::fflush(m_out);
        return EXIT_OK;
    }

    int Show(TRecordStore& Store, qint64 Id)
    {
        TRecordEvent e;
        if (!Store.Event(Id, e))
            return Fail(Store.Error());
        TVehicle v;
        // An event without a vehicle has a VehicleId of 0 or less; v then stays as constructed,
        // and the lines for plate, make, model and customer are still printed.
        if (e.VehicleId > 0 && !Store.Vehicle(e.VehicleId, v))
            return Fail(Store.Error());
        const QList<QPair<const char*, QString>> header = {
            {"id", QString::number(e.Id)},   {"time", Date(e.Time)},          {"kind", EventKindName(e.Kind)},
            {"identification", e.Identification}, {"version", e.Version}, {"station", e.Station},
            {"file", e.File},                {"plate", v.Plate},              {"make", v.Make},
            {"model", v.Model},              {"customer", v.Customer},
        };
        for (const auto& [key, value] : header)
            Print(m_out, QLatin1String(key) + QLatin1Char('\t') + value);
        Print(m_out, QString());
        TOfflineConfiguration configuration(m_dm);
        QString error;
        // The header is already printed by now, so an event whose container does not load still
        // shows its data before the command fails.
        if (!configuration.LoadContainer(e.Container, QStringLiteral("#%1").arg(e.Id), error))
            return Fail(error);
        for (QObject* c : configuration.Module().Components())
            if (auto* n = qobject_cast<TQorNumber*>(c))
                Print(m_out, n->Name() + QLatin1Char('\t') + FloatToStr(n->GetDouble()) + QLatin1Char('\t')
                                 + QString::number(n->RawValue()));
        std::fflush(m_out);
        return EXIT_OK;
    }

    int Export(TRecordStore& Store, qint64 Id, const QString& File)
    {
        TRecordEvent e;
        if (!Store.Event(Id, e))
            return Fail(Store.Error());
        QString reason;
        // The stored container is written as it is, without being loaded, so unlike Show this does
        // not depend on its content being readable.
        if (!WriteFileReplacing(File, e.Container, &reason))
            return Fail(File + QStringLiteral(": ") + reason);
        return EXIT_OK;
    }

    int ExportVehicle(TRecordStore& Store, qint64 Id, const QString& File)
    {
        QString error;
        return ExportVehicleRecords(Store, Id, File, &error) ? EXIT_OK : Fail(error);
    }

    int DeleteVehicle(TRecordStore& Store, qint64 Id)
    {
        TVehicle v;
        // The id serves only to look up the Uuid, by which m_records deletes. The deletion goes
        // through m_records, not Store, because it may have to wait in the outbox.
        if (!Store.Vehicle(Id, v))
            return Fail(Store.Error());
        if (!m_records.DeleteVehicle(v.Uuid))
            return Fail(m_records.Error());
        if (m_records.Pending() > 0)
            Print(stderr, QStringLiteral("corvina-cli: the deletion waits in the outbox for the server"));
        return EXIT_OK;
    }

private:
    TSerialDataModule& m_dm;
    std::FILE* m_out;
    // Stays unopened until Open() is called, so a report on a file does not touch the store.
    TWorkshopRecords m_records;
};

// "12" gives 12; "0", "-3", "12a" and numbers beyond 64 bits are refused. Id is overwritten even
// then, so use it only after true.
bool ParseId(const QString& Text, qint64& Id)
{
    bool ok = false;
    Id = Text.toLongLong(&ok);
    return ok && Id > 0;
}

} // namespace

int RunRecordsCommand(TSerialDataModule& DataModule, const QStringList& Arguments, std::FILE* Out)
{
    TRecordsCli cli(DataModule, Out);
    QStringList args = Arguments;
    TRecordQuery query;
    // A default for both lists, set before Criteria so that --limit can replace it.
    query.Limit = 100;
    QString problem;
    if (!cli.Criteria(args, query, problem))
        return Usage(problem);
    // With the criteria gone, the first argument left is the subcommand, so "--plate X vehicles"
    // works too; none left means the list of events.
    const QString sub = args.isEmpty() ? QString() : args.takeFirst();
    static const QHash<QString, int> counts = {
        {QString(), 0}, {QStringLiteral("vehicles"), 0}, {QStringLiteral("show"), 1}, {QStringLiteral("export"), 2},
        {QStringLiteral("export-vehicle"), 2}, {QStringLiteral("delete-vehicle"), 1},
    };
    // Must precede the count check: value() gives 0 for an unknown name, which would then pass
    // when no arguments follow.
    if (!counts.contains(sub))
        return Usage(QStringLiteral("unknown records command %1").arg(sub));
    if (args.size() != counts.value(sub))
        return Usage(QStringLiteral("wrong number of arguments"));
    qint64 id = 0;
    if (!args.isEmpty() && !ParseId(args[0], id))
        return Usage(QStringLiteral("%1 is no record number").arg(args[0]));
    TRecordStore* store = cli.Open();
    if (!store)
        return EXIT_FAILED;
    if (sub.isEmpty())
        return cli.Events(*store, query);
    if (sub == QLatin1String("vehicles"))
        return cli.Vehicles(*store, query);
    if (sub == QLatin1String("show"))
        return cli.Show(*store, id);
    if (sub == QLatin1String("export"))
        return cli.Export(*store, id, args[1]);
    if (sub == QLatin1String("export-vehicle"))
        return cli.ExportVehicle(*store, id, args[1]);
    // Only delete-vehicle is left here, as counts lets no other name through. A name added to
    // counts without a branch above would end here too and delete a vehicle.
    return cli.DeleteVehicle(*store, id);
}

int RunReportCommand(TSerialDataModule& DataModule, const QStringList& Arguments)
{
    QStringList args = Arguments;
    const qsizetype at = args.indexOf(QStringLiteral("--pdf"));
    if (at < 0 || at + 1 >= args.size())
        return Usage(QStringLiteral("report takes --pdf OUT"));
    const QString out = args[at + 1];
    // Removes the option with its value, so "12 --pdf out.pdf" leaves just "12"; out was copied
    // before.
    args.remove(at, 2);
    if (args.size() != 1)
        return Usage(QStringLiteral("report takes one record number or configuration file"));
    TJobSheet sheet;
    QString error;
    qint64 id = 0;
    TRecordsCli cli(DataModule, stdout);
    const TWorkshopInfo workshop = LoadWorkshopInfo();
    // A number is a record's, unless a file of that name is there.
    if (ParseId(args[0], id) && !QFileInfo::exists(args[0])) {
        TRecordStore* store = cli.Open();
        if (!store)
            return EXIT_FAILED;
        if (!JobSheetForEvent(*store, id, workshop, sheet, error))
            return cli.Fail(error);
    } else if (!JobSheetForFile(args[0], workshop, sheet, error)) {
        return cli.Fail(error);
    }
    QString html;
    // The || stops at the first failure, so no PDF is written from a page that could not be built.
    if (!JobSheetHtml(DataModule, sheet, html, error) || !WriteJobSheetPdf(html, out, error))
        return cli.Fail(error);
    return EXIT_OK;
}
