/*
 * Keeps the help of corvina-cli in one table and builds two texts from it: the overview of the
 * commands and the help of a single one. CliCommandHelps owns the table, FindCliCommandHelp looks
 * up a name in it, and CliUsage and CliCommandUsage turn entries into text. A synopsis is both
 * printed and searched, since the words in it decide whether the note on "-" is added. Nothing is
 * printed here: the caller gets a string.
 */
#include "CliHelp.h"

namespace {

// Used by both the overview and the help of single commands, so the wording stays the same in
// each.
const char kFileDash[] = "A FILE of \"-\" is standard input (a file read) or standard output (a file written).\n";

// Added only to the help of commands that connect. CliUsage repeats these three options inside its
// own longer list, so a change here has to be made there too.
const char kUnitOptions[] =
    "Options:\n"
    "  --port N          port of the unit: 0-3 COM1-COM4, 4 USB (default 4)\n"
    "  --device PATH     the unit's serial device (port 4), instead of the adapter chosen in\n"
    "                    the program (Connection > Port...)\n"
    "  --transcript FILE record every exchange with the unit to FILE\n";

} // namespace

// An entry is name, synopsis, summary and details, and the overview lists the entries in table
// order. A command without arguments has an empty synopsis, not a null pointer, because the text
// builders read its first character. Details end with a newline, since CliCommandUsage appends its
// further paragraphs directly after them.
const QList<TCliCommandHelp>& CliCommandHelps()
{
    // Built on the first call and kept until the program ends, which lets FindCliCommandHelp hand
    // out pointers into it.
    static const QList<TCliCommandHelp> commands = {
        {"decrypt", "FILE", "write the INI text inside the configuration file FILE to standard output",
         "Writes the INI text inside the configuration file FILE to standard output, byte for byte.\n"},
        {"encrypt", "INI FILE", "wrap the plain INI text file INI into the configuration file FILE",
         "Wraps the plain INI text file INI into the configuration file FILE (with a new key).\n"},
        {"defaults", "FILE", "save the catalogue's default values to FILE",
         "Saves the catalogue's default values to FILE, as the program's Save right after start-up.\n"},
        {"show", "FILE", "load FILE offline and print name, value and raw value of every parameter",
         "Loads FILE offline, as the program would load it into the unit, and prints one line per\n"
         "parameter: name, TAB, value, TAB, raw value. A file with a value the program refuses is\n"
         "named with the refused values and prints nothing.\n"},
        {"read", "FILE", "connect to the unit and save what it holds to FILE",
         "Connects to the unit and saves what it holds to FILE. Nothing is saved when a parameter\n"
         "could not be read or holds a value the program cannot show (they are named).\n"},
        {"write", "FILE", "connect to the unit and load FILE into it",
         "Connects to the unit and loads FILE into it. Fails, naming the parameters, when the unit\n"
         "did not get them or gives other values on reading them back.\n"},
        {"live", "COUNT", "connect to the unit and print COUNT live packets as name=value lines",
         "Connects to the unit and prints COUNT live packets, one name=value line per live value\n"
         "and an empty line after each packet.\n"
         "\n"
         "Options:\n"
         "  --csv             CSV for a spreadsheet instead: UTF-8 with a byte order mark, a row of\n"
         "                    column titles in the language of the messages with their units, then\n"
         "                    one row per packet (ISO 8601 time, numbers with the locale's decimal\n"
         "                    separator); the separator is \";\" where the decimal separator is a\n"
         "                    comma, \",\" elsewhere\n"
         "  --separator C     the CSV's separator: one character, or \"tab\"\n"
         "  --raw-names       the CSV's column titles as the catalogue names them (VAL_GIRI [rpm])\n"
         "  --duration S      record for S seconds (COUNT then optional)\n"},
        {"diff", "FILE [FILE2]", "parameters where FILE and the unit (or FILE2) differ",
         "Prints name, TAB, first value, TAB, second value for every parameter that differs:\n"
         "with one FILE between the unit and FILE, with two between FILE and FILE2 (offline).\n"
         "Exit status 0 when nothing differs, 1 when something does, 2 on trouble.\n"},
        {"backups", "", "list the unit backups made on connecting, newest first",
         "Lists the unit backups made on connecting, newest first: date, TAB, the unit's\n"
         "identification, TAB, file.\n"},
        {"ports", "", "list the serial ports and the port numbers mapped to them",
         "Lists the serial ports, one line each: device, stable name, manufacturer, product,\n"
         "serial number, USB id, port numbers mapped to it (TAB separated).\n"},
        {"records", "[SUBCOMMAND] [CRITERIA]", "the workshop's records: events, newest first",
         "Lists the workshop's records: events, newest first (id, time, kind, identification,\n"
         "plate, make and model), or works on them:\n"
         "  records [CRITERIA]              the events\n"
         "  records vehicles [CRITERIA]     the vehicles (id, plate, make, model, customer, events, last)\n"
         "  records show ID                 one event and every parameter it holds\n"
         "  records export ID FILE          the event's configuration as a configuration file\n"
         "  records export-vehicle ID FILE  a vehicle and all its events in one file\n"
         "  records delete-vehicle ID       a vehicle and all its events, for good\n"
         "\n"
         "CRITERIA: --plate P (plate prefix), --text T, --make M (make or model prefix),\n"
         "--from DATE, --to DATE (yyyy-mm-dd), --unassigned, --limit N\n"},
        {"report", "ID|FILE --pdf OUT", "the job sheet of an event or a configuration file as PDF",
         "Writes the job sheet of the event ID, or of the configuration file FILE, as the PDF\n"
         "file OUT.\n"},
        {"help", "[COMMAND]", "this overview, or the help of one command",
         "Prints the overview of every command, or the help of COMMAND (the same as\n"
         "\"corvina-cli COMMAND --help\").\n"},
    };
    return commands;
}

// Compares the whole name with its case, so "Live" and "liv" both give null. The caller has to
// test for null and does not own the entry it gets.
const TCliCommandHelp* FindCliCommandHelp(const QString& Name)
{
    // The loop variable is a reference to the entry in the static list; with a copy, the returned
    // address would dangle.
    for (const TCliCommandHelp& c : CliCommandHelps())
        if (Name == QLatin1String(c.Name))
            return &c;
    return nullptr;
}

// Puts together the usage line, one summary per command, the general options and the closing
// notes.
QString CliUsage()
{
    QString text = QStringLiteral("Usage: corvina-cli [--port N | --device PATH] [--transcript FILE] [OPTIONS] COMMAND [ARGUMENTS]\n"
                                  "       corvina-cli help COMMAND\n\nCommands:\n");
    for (const TCliCommandHelp& c : CliCommandHelps()) {
        // An empty synopsis adds no space, so "ports" stands alone. Summaries start after 21
        // characters: "encrypt INI FILE" has 16, so 2 spaces before it and 19 - 16 = 3 after it
        // make 21. Up to 18 characters leave at least one space; "report ID|FILE --pdf OUT" has
        // 24, so its summary goes to the next line behind 21 spaces.
        const QString head = QLatin1String(c.Name) + (*c.Synopsis ? QLatin1Char(' ') + QLatin1String(c.Synopsis) : QString());
        // A long head puts its summary on a line of its own.
        text += QStringLiteral("  ") + head
                + (head.size() <= 18 ? QString(19 - head.size(), u' ') : QStringLiteral("\n") + QString(21, u' '))
                + QLatin1String(c.Summary) + QLatin1Char('\n');
    }
    // The options --language and --version are described only here and not in the help of single
    // commands. Those of live are just named, with a pointer to its own help.
    text += QStringLiteral(
        "\n"
        "Options:\n"
        "  --port N          port of the unit: 0-3 COM1-COM4, 4 USB (default 4)\n"
        "  --device PATH     the unit's serial device (port 4), instead of the adapter chosen in\n"
        "                    the program (Connection > Port...)\n"
        "  --transcript FILE record every exchange with the unit to FILE\n"
        "  --language L      messages in it (Italian), en (English) or es (Spanish); without it the\n"
        "                    language LANGUAGE or LC_MESSAGES names, else the program's own\n"
        "  --csv, --separator C, --raw-names, --duration S   live's (see corvina-cli help live)\n"
        "  -h, --help        show this text (after a command: that command's help)\n"
        "  -V, --version     show the version\n"
        "\n");
    text += QLatin1String(kFileDash);
    // This is the general rule for the exit status; diff differs from it and states its own values
    // in its details, where 1 means that something differs.
    text += QStringLiteral("Numbers are written and read with the decimal separator of the user's locale.\n"
                           "Exit status: 0 success, 1 the operation failed, 2 wrong usage.\n");
    return text;
}

// Starts with the usage line and the details, then adds the unit options and the note on "-" where
// they apply. Each addition begins with a newline, which gives an empty line because the text
// before it already ends with one.
QString CliCommandUsage(const TCliCommandHelp& Command)
{
    QString text = QStringLiteral("Usage: corvina-cli [OPTIONS] ") + QLatin1String(Command.Name)
                   + (*Command.Synopsis ? QLatin1Char(' ') + QLatin1String(Command.Synopsis) : QString())
                   + QStringLiteral("\n\n") + QLatin1String(Command.Details);
    const QString name = QLatin1String(Command.Name);
    // The commands are listed by name, so a new command that connects has to be added here or its
    // help will lack the port and device options. The command diff is included although it
    // connects only when given one file.
    const bool connects = name == QLatin1String("read") || name == QLatin1String("write") || name == QLatin1String("diff")
                          || name == QLatin1String("live");
    if (connects)
        text += QLatin1Char('\n') + QLatin1String(kUnitOptions);
    // A case-sensitive search for part of the synopsis: "FILE [FILE2]" and "INI FILE" match,
    // "COUNT" and "[COMMAND]" do not. A new command gets the note on "-" only if its synopsis uses
    // one of these words.
    if (QLatin1String(Command.Synopsis).contains(QLatin1String("FILE")) || QLatin1String(Command.Synopsis).contains(QLatin1String("INI")))
        text += QLatin1Char('\n') + QLatin1String(kFileDash);
    return text;
}
