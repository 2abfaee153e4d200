// corvina-cli: configuration files and the unit from the command line, on the program's own
// data module. Exit status: 0 success, 1 the operation failed, 2 wrong usage. As Unix tools
// do: "-" is standard input or output, "help COMMAND" and "COMMAND --help" explain one
// command, -V is --version, and the messages follow --language, else the environment's
// language, else the program's.

#include "ApplicationNames.h"
#include "CliCommands.h"
#include "CliHelp.h"
#include "CliLanguage.h"
#include "CorvinaVersion.h"
#include "LibraryLoader.h"
#include "PortChoice.h"
#include "ProgramEnvironment.h"
#include "QorConnection.h"
#include "ProgramTexts.h"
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

// Wrong usage explains itself on stderr: the problem, then the command's own help or, without
// Command, the overview. Standard output stays free for data.
int Usage(const char* Problem, const TCliCommandHelp* Command = nullptr)
{
    if (Problem)
        std::fprintf(stderr, "corvina-cli: %s\n\n", Problem);
    std::fputs((Command ? CliCommandUsage(*Command) : CliUsage()).toLocal8Bit().constData(), stderr);
    return EXIT_USAGE;
}

// Prints the same text as Usage, but on stdout and with success, because it was asked for.
int Help(const TCliCommandHelp* Command)
{
    std::fputs((Command ? CliCommandUsage(*Command) : CliUsage()).toLocal8Bit().constData(), stdout);
    return EXIT_OK;
}

} // namespace

int main(int argc, char* argv[])
{
    EnsureRuntimeFolder();
    // A job sheet is laid out with fonts, which need a GUI application (without a display).
    bool report = false;
    // The application class has to be chosen before there is an application to ask for its
    // arguments, so this looks at argv. A file named "report" also matches, which merely makes the
    // application a GUI one.
    for (int i = 1; i < argc; ++i)
        report = report || std::strcmp(argv[i], "report") == 0;
    // QGuiApplication reads this variable when constructed, so it has to be set first. A platform
    // the user has set is kept.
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
    QString language;
    bool help = false;
    QStringList rest;
    QStringList recordsArguments; // the records' and the report's own
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Counts only as the command itself: in "decrypt records" it is a file name. Options
        // before it are handled by this loop; what follows it goes untouched to RunRecordsCommand
        // or RunReportCommand, which have their own syntax.
        if (rest.isEmpty() && (a == QLatin1String("records") || a == QLatin1String("report"))) {
            rest << a;
            recordsArguments = args.mid(i + 1);
            if (recordsArguments.contains(QStringLiteral("--help")) || recordsArguments.contains(QStringLiteral("-h")))
                return Help(FindCliCommandHelp(a));
            break;
        }
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            // Only noted, as the command it concerns may still follow: "--help read" and "read
            // --help" do the same.
            help = true;
            continue;
        }
        if (a == QLatin1String("--version") || a == QLatin1String("-V")) {
            std::printf("corvina-cli %s\n", CORVINA_VERSION_TEXT);
            return EXIT_OK;
        }
        if (a == QLatin1String("--port")) {
            bool ok = false;
            // A missing value leaves ok false, so it is refused like text or a number out of
            // range.
            port = i + 1 < args.size() ? args[i + 1].toInt(&ok) : -1;
            if (!ok || port < 0 || port > 4)
                return Usage("--port takes a number from 0 to 4");
            ++i;
            continue;
        }
        if (a == QLatin1String("--language")) {
            language = i + 1 < args.size() ? args[i + 1] : QString();
            // With empty variables and NoLanguage as the stored one, only the option can decide; a
            // missing, unknown or longer value such as "it_IT" comes back as NoLanguage.
            if (ChooseLanguage(language, QString(), QString(), NoLanguage) == NoLanguage)
                return Usage("--language takes it, en or es");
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
        if (a == QLatin1String("--raw-names")) {
            live.RawNames = true;
            continue;
        }
        if (a == QLatin1String("--separator")) {
            // A missing value becomes an empty string, which neither branch below accepts.
            const QString value = i + 1 < args.size() ? args[i + 1] : QString();
            if (value == QLatin1String("tab"))
                live.Separator = QLatin1Char('\t');
            else if (value.size() == 1 && value != QLatin1String("\"") && value != QLatin1String("\n"))
                live.Separator = value[0];
            else
                return Usage("--separator takes one character or \"tab\"", FindCliCommandHelp(QStringLiteral("live")));
            ++i;
            continue;
        }
        if (a == QLatin1String("--duration")) {
            bool ok = false;
            const double seconds = i + 1 < args.size() ? args[i + 1].toDouble(&ok) : -1;
            // The form !(seconds > 0) also refuses NaN, which seconds <= 0 would let through.
            if (!ok || !(seconds > 0) || seconds > 86400)
                return Usage("--duration takes a number of seconds above 0 (at most a day)");
            // Cut to whole milliseconds: 1.5 gives 1500.
            live.DurationMs = qint64(seconds * 1000);
            ++i;
            continue;
        }
        // "-" alone is a file argument: standard input or output.
        if (a.startsWith(QLatin1Char('-')) && a != QLatin1String("-"))
            return Usage("unknown option");
        rest << a;
    }
    if (rest.isEmpty())
        return help ? Help(nullptr) : Usage("no command given");

    const QString command = rest.takeFirst();
    // The help table decides which commands exist, and "help" itself is looked up there too, so
    // each needs an entry.
    const TCliCommandHelp* entry = FindCliCommandHelp(command);
    if (!entry)
        return Usage("unknown command");
    if (command == QLatin1String("help")) {
        if (rest.size() > 1)
            return Usage("help takes at most one command");
        const TCliCommandHelp* about = rest.isEmpty() ? nullptr : FindCliCommandHelp(rest[0]);
        if (!rest.isEmpty() && !about)
            return Usage("unknown command");
        return Help(about);
    }
    // Checked before the argument count, so "write --help" needs no file.
    if (help)
        return Help(entry);
    // records and report count 0 because their arguments went to recordsArguments and never reach
    // rest.
    static const QHash<QString, int> argumentCount = {
        {QStringLiteral("decrypt"), 1}, {QStringLiteral("encrypt"), 2}, {QStringLiteral("defaults"), 1},
        {QStringLiteral("show"), 1},    {QStringLiteral("read"), 1},    {QStringLiteral("write"), 1},
        {QStringLiteral("live"), 1},    {QStringLiteral("diff"), 1},    {QStringLiteral("backups"), 0},
        {QStringLiteral("ports"), 0},
        {QStringLiteral("records"), 0}, {QStringLiteral("report"), 0},
    };
    // live's packet count may be left out when a duration bounds the recording; diff takes
    // one file or two.
    const bool countOptional = command == QLatin1String("live") && live.DurationMs > 0 && rest.isEmpty();
    const bool twoFileDiff = command == QLatin1String("diff") && rest.size() == 2;
    // countOptional lets "live --duration 5" through with no argument; "live 10 --duration 5" has
    // the usual one, and both limits are passed on. twoFileDiff likewise admits diff's second
    // file.
    if (rest.size() != argumentCount.value(command) && !countOptional && !twoFileDiff)
        return Usage("wrong number of arguments", entry);
    // port starts at 4, so --device alone passes, as does an explicit --port 4.
    if (!device.isEmpty() && port != 4)
        return Usage("--device names port 4's device: it does not go with another --port");
    if (command == QLatin1String("live") && !countOptional) {
        bool ok = false;
        // rest[0] exists: unless countOptional holds, the count check lets live through only with
        // exactly one argument.
        live.Count = rest[0].toInt(&ok);
        if (!ok || live.Count < 1)
            return Usage("live takes a packet count of 1 or more", entry);
    }
    // Two "-" would both be standard input (or output).
    if (rest.count(QStringLiteral("-")) > 1 && command != QLatin1String("encrypt"))
        return Usage("only one FILE can be \"-\"", entry);

    // Declared before the data module, which is given a pointer to it: locals are destroyed in
    // reverse order, so the sink outlives its user.
    TStderrMessageSink messages;
    TSerialDataModule dataModule;
    if (!dataModule.IsValid()) {
        std::fprintf(stderr, "corvina-cli: %s\n", dataModule.Error().toLocal8Bit().constData());
        return EXIT_FAILED;
    }
    dataModule.SetMessageSink(&messages);
    // The texts of the messages, as the program's main window loads them.
    LoadLanguageLibrary(dataModule);
    // --language was checked while parsing, so here it names a language or is empty. If empty, a
    // LANGUAGE of "de:es" gives 2, Spanish, ahead of LC_MESSAGES and the stored choice.
    dataModule.Translator()->SetLinguaCorrente(ChooseLanguage(language, qEnvironmentVariable("LANGUAGE"),
                                                              qEnvironmentVariable("LC_MESSAGES"), StoredLanguage()));
    dataModule.ApplyLanguage();

    ApplyPortChoice(dataModule.QorConnection(), device);
    if (!transcript.isEmpty())
        dataModule.QorConnection()->SetTranscript(transcript);

    // These two open the record store themselves where they need it and fail without it, so they
    // leave before the optional opening below.
    if (command == QLatin1String("records"))
        return RunRecordsCommand(dataModule, recordsArguments);
    if (command == QLatin1String("report"))
        return RunReportCommand(dataModule, recordsArguments);
    TCliCommands commands(dataModule);
    if (command == QLatin1String("ports"))
        return commands.Ports();
    // What reaches the unit is recorded; a records store that cannot be opened stops nothing.
    TWorkshopRecords records;
    // diff reaches the unit only with a single file; comparing two files needs no records.
    const bool connects = command == QLatin1String("read") || command == QLatin1String("write")
                          || command == QLatin1String("live") || (command == QLatin1String("diff") && !twoFileDiff);
    if (connects) {
        // SetRecords is called only for an opened store; otherwise the command goes on without
        // records after a warning on stderr.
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
    // Only live is left here. A new command with a help entry that passes the count check but has
    // no branch above would run as live, so give it its branch first.
    return commands.Live(port, live);
}
