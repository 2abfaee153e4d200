// corvina-cli: configuration files and the unit from the command line, on the program's own
// data module. Exit status: 0 success, 1 the operation failed, 2 wrong usage.

#include "ApplicationNames.h"
#include "CliCommands.h"
#include "CorvinaVersion.h"
#include "LibraryLoader.h"
#include "PortChoice.h"
#include "ProgramEnvironment.h"
#include "QorConnection.h"
#include "RecordTexts.h"
#include "RecordsCommands.h"
#include "RecordsSetup.h"
#include "WorkshopRecords.h"
#include "RuntimeFolder.h"
#include "SerialDataModule.h"
#include "StderrMessageSink.h"
#include "Translator.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

const char kUsage[] =
    "Usage: corvina-cli [--port N | --device PATH] [--transcript FILE] COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands:\n"
    "  decrypt FILE      write the INI text inside the configuration file FILE to standard output\n"
    "  encrypt INI FILE  wrap the plain INI text file INI into the configuration file FILE\n"
    "  defaults FILE     save the catalogue's default values to FILE\n"
    "  show FILE         load FILE offline and print name, value and raw value of every parameter\n"
    "  read FILE         connect to the unit and save what it holds to FILE\n"
    "  write FILE        connect to the unit and load FILE into it\n"
    "  live COUNT        connect to the unit and print COUNT live packets as name=value lines\n"
    "                    (--csv: a CSV header and one row per packet; --duration S: for S\n"
    "                    seconds, COUNT then optional)\n"
    "  diff FILE         connect to the unit and print name, unit value and file value of every\n"
    "                    parameter that differs (exit 0 none, 1 some, 2 trouble)\n"
    "  diff FILE1 FILE2  the same for two files, offline\n"
    "  backups           list the unit backups made on connecting, newest first\n"
    "  ports             list the serial ports: device, stable name, manufacturer, product,\n"
    "                    serial number, USB id, port numbers mapped to it (TAB separated)\n"
    "  records [CRITERIA]              the workshop's records: events, newest first\n"
    "                                  (id, time, kind, identification, plate, make and model)\n"
    "  records vehicles [CRITERIA]     the vehicles (id, plate, make, model, customer, events, last)\n"
    "  records show ID                 one event and every parameter it holds\n"
    "  records export ID FILE          the event's configuration as a configuration file\n"
    "  records export-vehicle ID FILE  a vehicle and all its events in one file\n"
    "  records delete-vehicle ID       a vehicle and all its events, for good\n"
    "  report ID|FILE --pdf OUT        the job sheet of an event or a configuration file as PDF\n"
    "\n"
    "Options:\n"
    "  --port N          port of the unit: 0-3 COM1-COM4, 4 USB (default 4)\n"
    "  --device PATH     the unit's serial device (port 4), instead of the adapter chosen in\n"
    "                    the program (Connection > Port...)\n"
    "  --transcript FILE record every exchange with the unit to FILE\n"
    "  --csv             live: CSV rows (ISO 8601 time, full stop as decimal separator)\n"
    "  --duration S      live: record for S seconds\n"
    "  CRITERIA          --plate P (plate prefix), --text T, --make M (make or model prefix),\n"
    "                    --from DATE, --to DATE (yyyy-mm-dd), --unassigned, --limit N\n"
    "  --help            show this text\n"
    "  --version         show the version\n"
    "\n"
    "Numbers are written and read with the decimal separator of the user's locale.\n";

int Usage(const char* Problem)
{
    if (Problem)
        std::fprintf(stderr, "corvina-cli: %s\n\n", Problem);
    std::fputs(kUsage, stderr);
    return EXIT_USAGE;
}

} // namespace

int main(int argc, char* argv[])
{
    EnsureRuntimeFolder();
    // A job sheet is laid out with fonts, which need a GUI application (without a display).
    bool report = false;
    for (int i = 1; i < argc; ++i)
        report = report || std::strcmp(argv[i], "report") == 0;
    if (report && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> application =
        report ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication& app = *application;
    SetApplicationNames();
    QStringList args = app.arguments().mid(1);

    int port = 4;
    QString device;
    QString transcript;
    TLiveOptions live;
    QStringList rest;
    QStringList recordsArguments; // the records' and the report's own
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (rest.isEmpty() && (a == QLatin1String("records") || a == QLatin1String("report"))) {
            rest << a;
            recordsArguments = args.mid(i + 1);
            break;
        }
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(kUsage, stdout);
            return EXIT_OK;
        }
        if (a == QLatin1String("--version")) {
            std::printf("corvina-cli %s\n", CORVINA_VERSION_TEXT);
            return EXIT_OK;
        }
        if (a == QLatin1String("--port")) {
            bool ok = false;
            port = i + 1 < args.size() ? args[i + 1].toInt(&ok) : -1;
            if (!ok || port < 0 || port > 4)
                return Usage("--port takes a number from 0 to 4");
            ++i;
            continue;
        }
        if (a == QLatin1String("--device") || a == QLatin1String("--transcript")) {
            if (i + 1 >= args.size() || args[i + 1].isEmpty())
                return Usage(a == QLatin1String("--device") ? "--device takes a device path" : "--transcript takes a file name");
            (a == QLatin1String("--device") ? device : transcript) = args[++i];
            continue;
        }
        if (a == QLatin1String("--csv")) {
            live.Csv = true;
            continue;
        }
        if (a == QLatin1String("--duration")) {
            bool ok = false;
            const double seconds = i + 1 < args.size() ? args[i + 1].toDouble(&ok) : -1;
            if (!ok || !(seconds > 0) || seconds > 86400)
                return Usage("--duration takes a number of seconds above 0 (at most a day)");
            live.DurationMs = qint64(seconds * 1000);
            ++i;
            continue;
        }
        if (a.startsWith(QLatin1String("--")))
            return Usage("unknown option");
        rest << a;
    }
    if (rest.isEmpty())
        return Usage("no command given");

    const QString command = rest.takeFirst();
    static const QHash<QString, int> argumentCount = {
        {QStringLiteral("decrypt"), 1}, {QStringLiteral("encrypt"), 2}, {QStringLiteral("defaults"), 1},
        {QStringLiteral("show"), 1},    {QStringLiteral("read"), 1},    {QStringLiteral("write"), 1},
        {QStringLiteral("live"), 1},    {QStringLiteral("diff"), 1},    {QStringLiteral("backups"), 0},
        {QStringLiteral("ports"), 0},
        {QStringLiteral("records"), 0}, {QStringLiteral("report"), 0},
    };
    if (!argumentCount.contains(command))
        return Usage("unknown command");
    // live's packet count may be left out when a duration bounds the recording; diff takes
    // one file or two.
    const bool countOptional = command == QLatin1String("live") && live.DurationMs > 0 && rest.isEmpty();
    const bool twoFileDiff = command == QLatin1String("diff") && rest.size() == 2;
    if (rest.size() != argumentCount.value(command) && !countOptional && !twoFileDiff)
        return Usage("wrong number of arguments");
    if (!device.isEmpty() && port != 4)
        return Usage("--device names port 4's device: it does not go with another --port");
    if (command == QLatin1String("live") && !countOptional) {
        bool ok = false;
        live.Count = rest[0].toInt(&ok);
        if (!ok || live.Count < 1)
            return Usage("live takes a packet count of 1 or more");
    }

    TStderrMessageSink messages;
    TSerialDataModule dataModule;
    if (!dataModule.IsValid()) {
        std::fprintf(stderr, "corvina-cli: %s\n", dataModule.Error().toLocal8Bit().constData());
        return EXIT_FAILED;
    }
    dataModule.SetMessageSink(&messages);
    // The texts of the messages, as the program's main window loads them.
    LoadLanguageLibrary(dataModule);
    dataModule.Translator()->SetLinguaCorrente(StoredLanguage());
    dataModule.ApplyLanguage();

    ApplyPortChoice(dataModule.QorConnection(), device);
    if (!transcript.isEmpty())
        dataModule.QorConnection()->SetTranscript(transcript);

    if (command == QLatin1String("records"))
        return RunRecordsCommand(dataModule, recordsArguments);
    if (command == QLatin1String("report"))
        return RunReportCommand(dataModule, recordsArguments);
    TCliCommands commands(dataModule);
    if (command == QLatin1String("ports"))
        return commands.Ports();
    // What reaches the unit is recorded; a records store that cannot be opened stops nothing.
    TWorkshopRecords records;
    const bool connects = command == QLatin1String("read") || command == QLatin1String("write")
                          || command == QLatin1String("live") || (command == QLatin1String("diff") && !twoFileDiff);
    if (connects) {
        if (OpenWorkshopRecords(records, dataModule))
            commands.SetRecords(&records);
        else
            std::fprintf(stderr, "corvina-cli: %s\n", RecordText(dataModule.Translator(), rtUnreachable, records.Error()).toLocal8Bit().constData());
    }
    if (command == QLatin1String("decrypt"))
        return commands.Decrypt(rest[0]);
    if (command == QLatin1String("encrypt"))
        return commands.Encrypt(rest[0], rest[1]);
    if (command == QLatin1String("defaults"))
        return commands.Defaults(rest[0]);
    if (command == QLatin1String("show"))
        return commands.Show(rest[0]);
    if (command == QLatin1String("read"))
        return commands.Read(port, rest[0]);
    if (command == QLatin1String("write"))
        return commands.Write(port, rest[0]);
    if (command == QLatin1String("diff"))
        return commands.Diff(port, rest);
    if (command == QLatin1String("backups"))
        return commands.Backups();
    return commands.Live(port, live);
}
