// corvina-cli end to end: a separate process, files on disk, and the simulated unit.

#include "SimulatedUnit.h"

#include "ConfigFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/file.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TRun
{
    int Exit = -1;
    QByteArray Out;
    QString Err;
};

class CliTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("SERQORDL_TURNAROUND_MS", "30");
        StoreLanguage("1");
    }
    // The language the program would have stored in this home (its settings file); the
    // cases read the texts in English unless they choose otherwise.
    void StoreLanguage(const QByteArray& value)
    {
        QDir().mkpath(dir.filePath("config/qor srl"));
        QFile f(dir.filePath("config/qor srl/ZTD305.conf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[General]\nLanguage=" + value + "\n");
    }
    void ForgetLanguage() { QFile::remove(dir.filePath("config/qor srl/ZTD305.conf")); }

    // Runs the tool with a home of its own and the given locale, Input on its standard input
    // and the variables Env (name=value; an empty value unsets) on top; its standard output
    // goes to the file Out when given.
    TRun Run(const QStringList& args, const QString& locale = QStringLiteral("C"), const QByteArray& Input = {},
             const QStringList& Env = {}, const QString& Out = QString())
    {
        QProcess p;
        if (!Out.isEmpty())
            p.setStandardOutputFile(Out);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", dir.path());
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        env.insert("XDG_DATA_HOME", dir.filePath("data"));
        env.insert("LC_ALL", locale);
        env.insert("LANG", locale);
        env.remove("LANGUAGE");
        env.remove("LC_MESSAGES");
        for (const QString& e : Env) {
            const QString name = e.section(u'=', 0, 0), value = e.section(u'=', 1);
            if (value.isEmpty())
                env.remove(name);
            else
                env.insert(name, value);
        }
        p.setProcessEnvironment(env);
        p.start(QDir(TSimulatedUnit::BinFolder()).filePath("corvina-cli"), args);
        p.write(Input);
        p.closeWriteChannel();
        TRun r;
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.Exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.Out = p.readAllStandardOutput();
        r.Err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    static QByteArray ReadAll(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QByteArray Plain(const QString& file)
    {
        QByteArray text;
        EXPECT_TRUE(DecryptConfigText(file, text));
        return text;
    }
    void WriteFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir dir;
};

TEST_F(CliTest, UsageAndWrongUsage)
{
    const TRun help = Run({"--help"});
    EXPECT_EQ(help.Exit, 0);
    for (const char* command : {"decrypt FILE", "encrypt INI FILE", "defaults FILE", "show FILE", "read FILE",
                                "write FILE", "live COUNT", "diff FILE [FILE2]", "backups", "help [COMMAND]", "--port N",
                                "--language L", "-V, --version",
                                "ports", "--device PATH", "--transcript FILE"})
        EXPECT_TRUE(help.Out.contains(command)) << command;

    const QStringList wrong[] = {{}, {"bogus"}, {"decrypt"}, {"encrypt", "a"}, {"show", "a", "b"},
                                 {"live", "x"}, {"live", "0"}, {"--port", "9", "read", "a"}, {"--verbose", "show", "a"},
                                 {"read", "a", "--device"}, {"--transcript", "", "read", "a"},
                                 {"--port", "2", "--device", "/dev/ttyUSB3", "read", "a"}, {"ports", "a"}};
    for (const QStringList& args : wrong) {
        const TRun r = Run(args);
        EXPECT_EQ(r.Exit, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.Err.contains("Usage:")) << args.join(' ').toStdString();
    }
}

TEST_F(CliTest, DefaultsDecryptAndEncrypt)
{
    ASSERT_EQ(Run({"defaults", Path("d.qor")}).Exit, 0);
    const TRun d = Run({"decrypt", Path("d.qor")});
    ASSERT_EQ(d.Exit, 0);
    EXPECT_EQ(d.Out, Plain(Path("d.qor")));
    EXPECT_TRUE(d.Out.startsWith("[CONFIGURAZIONE]\r\nTIPO ACCENSIONE=4\r\n"));
    EXPECT_TRUE(d.Out.contains("\r\nGIRI FUORI GIRI=11700\r\n"));
    EXPECT_TRUE(d.Out.endsWith("[COMANDI]\r\nRIPROGRAMMAZIONE=0\r\n"));

    // Byte for byte, whatever the text holds.
    const QByteArray ini("[CONFIGURAZIONE]\nTEMPERATURA PER CAMBIO=30\xB0\r\n\tx\ry");
    WriteFile(Path("in.ini"), ini);
    ASSERT_EQ(Run({"encrypt", Path("in.ini"), Path("e.qor")}).Exit, 0);
    EXPECT_EQ(Run({"decrypt", Path("e.qor")}).Out, ini);
    EXPECT_EQ(QFileInfo(Path("e.qor")).size(), 166 + ini.size());

    const TRun unreadable = Run({"encrypt", dir.path(), Path("x.qor")});
    EXPECT_EQ(unreadable.Exit, 1);
    EXPECT_TRUE(unreadable.Err.contains("This is not an ordinary file.")) << unreadable.Err.toStdString();
    const TRun garbage = Run({"decrypt", Path("in.ini")});
    EXPECT_EQ(garbage.Exit, 1);
    EXPECT_TRUE(garbage.Out.isEmpty());
    EXPECT_TRUE(garbage.Err.contains("This is not a configuration file.\n" + QFile::encodeName(Path("in.ini")) + ": not a configuration file"))
        << garbage.Err.constData();
}

TEST_F(CliTest, ShowPrintsEveryParameter)
{
    ASSERT_EQ(Run({"defaults", Path("d.qor")}).Exit, 0);
    const TRun s = Run({"show", Path("d.qor")});
    EXPECT_EQ(s.Exit, 0);
    const QList<QByteArray> lines = s.Out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 62);
    EXPECT_EQ(lines.first(), "TIPO_ACCENSIONE\t4\t4");
    EXPECT_TRUE(lines.contains("TEMPO_SOVRAPPOSIZIONE\t0.4\t101"));
    EXPECT_TRUE(lines.contains("GiriFuoriGiri\t11700\t10"));
    EXPECT_TRUE(lines.contains("PosizioneASondaFredda\t0\t0"));
    EXPECT_EQ(lines.last(), "QorNumberVelIngrSbana\t20\t20");

    // A refused file: the values named, nothing printed.
    WriteFile(Path("gap.ini"), "[CONFIGURAZIONE]\r\nTIPO ACCENSIONE=3\r\n");
    ASSERT_EQ(Run({"encrypt", Path("gap.ini"), Path("gap.qor")}).Exit, 0);
    const TRun gap = Run({"show", Path("gap.qor")});
    EXPECT_EQ(gap.Exit, 1);
    EXPECT_TRUE(gap.Err.contains("It's impossible to read TIPO_SEGNALE_GIRI, "));
    EXPECT_TRUE(gap.Err.contains(", GiriPerCambio"));
    EXPECT_TRUE(gap.Err.contains("GiriPerCambio [CONFIGURAZIONE] RIFERIMENTO GIRI CAMBIO: missing"));
    EXPECT_TRUE(gap.Out.isEmpty());

}

// Numbers are written with the locale's separator and read with either: a file moves between
// an Italian and an English workshop PC.
TEST_F(CliTest, NumbersAreWrittenInTheLocaleAndReadInAny)
{
    ASSERT_EQ(Run({"defaults", Path("it.qor")}, "it_IT.UTF-8").Exit, 0);
    EXPECT_TRUE(Plain(Path("it.qor")).contains("\r\nTEMPO DI SOVRAPPOSIZIONE=0,4\r\n"));
    ASSERT_EQ(Run({"defaults", Path("en.qor")}, "en_GB.UTF-8").Exit, 0);
    EXPECT_TRUE(Plain(Path("en.qor")).contains("\r\nTEMPO DI SOVRAPPOSIZIONE=0.4\r\n"));

    const TRun it = Run({"show", Path("en.qor")}, "it_IT.UTF-8");
    EXPECT_EQ(it.Exit, 0) << it.Err.toStdString();
    EXPECT_TRUE(it.Out.contains("\nTEMPO_SOVRAPPOSIZIONE\t0,4\t101\n"));
    const TRun en = Run({"show", Path("it.qor")}, "en_GB.UTF-8");
    EXPECT_EQ(en.Exit, 0) << en.Err.toStdString();
    EXPECT_TRUE(en.Out.contains("\nTEMPO_SOVRAPPOSIZIONE\t0.4\t101\n"));
    // The same raw values whichever PC wrote the file.
    EXPECT_EQ(Run({"show", Path("it.qor")}).Out, Run({"show", Path("en.qor")}).Out);
    EXPECT_EQ(Run({"diff", Path("it.qor"), Path("en.qor")}).Exit, 0);
}

// "-" is standard input for a file read and standard output for a file written, for every
// command that takes a file; the bytes are those the named files would hold.
TEST_F(CliTest, DashIsStandardInputOrOutput)
{
    ASSERT_EQ(Run({"defaults", Path("d.qor")}).Exit, 0);
    const QByteArray file = ReadAll(Path("d.qor"));
    const QByteArray ini = Plain(Path("d.qor"));

    const TRun defaults = Run({"defaults", "-"});
    ASSERT_EQ(defaults.Exit, 0) << defaults.Err.toStdString();
    EXPECT_TRUE(defaults.Out.startsWith(CONFIG_FILE_HEADER));
    QByteArray text;
    ASSERT_TRUE(ReadConfigContainer(defaults.Out, text));
    EXPECT_EQ(text, ini);
    EXPECT_FALSE(QFile::exists(Path("-")));

    const TRun show = Run({"show", "-"}, "C", file);
    EXPECT_EQ(show.Exit, 0) << show.Err.toStdString();
    EXPECT_EQ(show.Out, Run({"show", Path("d.qor")}).Out);
    EXPECT_EQ(Run({"decrypt", "-"}, "C", file).Out, ini);
    const TRun wrapped = Run({"encrypt", "-", "-"}, "C", ini);
    ASSERT_EQ(wrapped.Exit, 0) << wrapped.Err.toStdString();
    ASSERT_TRUE(ReadConfigContainer(wrapped.Out, text));
    EXPECT_EQ(text, ini);
    EXPECT_EQ(Run({"diff", "-", Path("d.qor")}, "C", file).Exit, 0);

    // What is not a configuration file is named as standard input.
    const TRun garbage = Run({"show", "-"}, "C", "not a file");
    EXPECT_EQ(garbage.Exit, 1);
    EXPECT_TRUE(garbage.Err.contains("(standard input): not a configuration file")) << garbage.Err.toStdString();
    EXPECT_EQ(Run({"diff", "-", "-"}).Exit, 2);
}

// "help COMMAND" and "COMMAND --help" give the same text about that command alone; -V is
// --version.
TEST_F(CliTest, HelpPerCommandAndShortVersion)
{
    for (const char* command : {"decrypt", "encrypt", "defaults", "show", "read", "write", "live", "diff", "backups"}) {
        const TRun help = Run({"help", command});
        EXPECT_EQ(help.Exit, 0) << command;
        EXPECT_TRUE(help.Out.startsWith(QByteArray("Usage: corvina-cli [OPTIONS] ") + command)) << help.Out.constData();
        EXPECT_EQ(Run({command, "--help"}).Out, help.Out) << command;
        EXPECT_EQ(Run({command, "-h"}).Out, help.Out) << command;
        EXPECT_NE(help.Out, Run({"--help"}).Out);
    }
    EXPECT_TRUE(Run({"help", "live"}).Out.contains("--separator C"));
    EXPECT_TRUE(Run({"help", "read"}).Out.contains("--port N"));
    EXPECT_TRUE(Run({"help", "show"}).Out.contains("\"-\" is standard input"));
    EXPECT_EQ(Run({"help"}).Out, Run({"--help"}).Out);
    EXPECT_EQ(Run({"help", "bogus"}).Exit, 2);

    const TRun version = Run({"-V"});
    EXPECT_EQ(version.Exit, 0);
    EXPECT_EQ(version.Out, Run({"--version"}).Out);
    EXPECT_TRUE(version.Out.startsWith("corvina-cli "));
}

// A file that is not there is "not found", whichever command reads it, and nothing else is
// tried (write does not connect: there is no unit here).
TEST_F(CliTest, AMissingFileIsNotFound)
{
    const QString missing = Path("missing.qor");
    const QList<QStringList> commands = {{"show", missing},     {"decrypt", missing}, {"encrypt", missing, Path("x.qor")},
                                         {"write", missing},    {"diff", missing},    {"diff", missing, missing}};
    for (const QStringList& args : commands) {
        const TRun r = Run(args);
        EXPECT_EQ(r.Exit, args[0] == QLatin1String("diff") ? 2 : 1) << args.join(' ').toStdString();
        EXPECT_EQ(r.Err, QStringLiteral("File Error: ") + missing + QStringLiteral(": not found\n")) << r.Err.toStdString();
        EXPECT_TRUE(r.Out.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(Path("x.qor")));
}

// The messages' language: --language, else LANGUAGE's first of the three, else LC_MESSAGES,
// else the stored language (English here).
TEST_F(CliTest, MessagesFollowTheOptionThenTheEnvironmentThenTheStoredLanguage)
{
    struct Case
    {
        QStringList options;
        QStringList env;
        const char* text;
    };
    const QString missing = Path("missing.qor");
    const QList<Case> cases = {
        {{}, {}, "File Error: %1: not found"},
        {{"--language", "it"}, {}, "Errore File: %1: non trovato"},
        {{"--language", "es"}, {"LANGUAGE=it"}, "Error archivo: %1: no encontrado"},
        {{}, {"LANGUAGE=de:es:it"}, "Error archivo: %1: no encontrado"},
        {{}, {"LANGUAGE=it_IT", "LC_MESSAGES=es_ES.UTF-8"}, "Errore File: %1: non trovato"},
        {{}, {"LANGUAGE=fr", "LC_MESSAGES=es_ES.UTF-8"}, "Error archivo: %1: no encontrado"},
        {{}, {"LC_MESSAGES=de_DE.UTF-8"}, "File Error: %1: not found"},
        {{}, {"LC_MESSAGES=C"}, "File Error: %1: not found"},
    };
    for (const Case& c : cases) {
        const TRun r = Run(c.options + QStringList{"show", missing}, "C", {}, c.env);
        EXPECT_EQ(r.Err, QString::fromUtf8(c.text).arg(missing) + u'\n') << (c.options + c.env).join(' ').toStdString();
    }
    for (const char* wrong : {"de", "ita", "it_IT", ""}) {
        const TRun r = Run({"--language", wrong, "show", missing});
        EXPECT_EQ(r.Exit, 2) << wrong;
        EXPECT_TRUE(r.Err.contains("--language takes it, en or es")) << r.Err.toStdString();
    }
}

class CliUnitTest : public CliTest
{
protected:
    void SetUp() override
    {
        CliTest::SetUp();
        ASSERT_TRUE(unit.Start()) << unit.Error().toStdString();
    }
    TSimulatedUnit unit;
};

TEST_F(CliUnitTest, ReadWriteAndLiveAgainstTheUnit)
{
    ASSERT_TRUE(unit.Poke(204, 52));
    ASSERT_EQ(Run({"read", Path("unit.qor")}).Exit, 0);
    QByteArray text = Plain(Path("unit.qor"));
    // 117000 / 52 = 2250: shown to the hundred (2300), which would load as 51; the file keeps
    // what loads back as 52.
    EXPECT_TRUE(text.contains("\r\nGIRI CUTOFF=2250\r\n"));

    text.replace("\r\nGIRI CUTOFF=2250\r\n", "\r\nGIRI CUTOFF=2000\r\n");
    text.replace("\r\nTEMPO DI SOVRAPPOSIZIONE=0.4\r\n", "\r\nTEMPO DI SOVRAPPOSIZIONE=0.8\r\n");
    WriteFile(Path("edit.ini"), text);
    ASSERT_EQ(Run({"encrypt", Path("edit.ini"), Path("edit.qor")}).Exit, 0);
    const TRun w = Run({"--port", "4", "write", Path("edit.qor")});
    EXPECT_EQ(w.Exit, 0) << w.Err.toStdString();
    EXPECT_EQ(unit.Peek(204), 59);
    EXPECT_EQ(unit.Peek(216), 201);

    // The same through standard output and input.
    const TRun out = Run({"read", "-"});
    ASSERT_EQ(out.Exit, 0) << out.Err.toStdString();
    QByteArray streamed;
    ASSERT_TRUE(ReadConfigContainer(out.Out, streamed));
    EXPECT_TRUE(streamed.contains("\r\nGIRI CUTOFF=2000\r\n"));
    ASSERT_TRUE(unit.Poke(204, 52));
    const TRun in = Run({"write", "-"}, "C", out.Out);
    EXPECT_EQ(in.Exit, 0) << in.Err.toStdString();
    EXPECT_EQ(unit.Peek(204), 59);

    const TRun live = Run({"live", "3"});
    EXPECT_EQ(live.Exit, 0) << live.Err.toStdString();
    const QList<QByteArray> packets = live.Out.trimmed().split('\n');
    const QList<QByteArray> names = {"VALORE_LAMBDA", "VALOR_TPS", "VALORE_MINIMO_TPS", "POSIZIONE_ATTUATORE",
                                     "VALORE_POSIZIONE_DEFAULT", "FASCIA_TPS", "FASCIA_LAMBDA",
                                     "VAL_TEMPERATURA", "VAL_GIRI"};
    ASSERT_EQ(packets.size(), 3 * 10 - 1);
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 9; ++i) {
            const QList<QByteArray> pair = packets[k * 10 + i].split('=');
            ASSERT_EQ(pair.size(), 2);
            EXPECT_EQ(pair[0], names[i]);
            bool ok = false;
            pair[1].toDouble(&ok);
            EXPECT_TRUE(ok) << pair[1].constData();
        }
}

// The erase order's byte and the second reading of byte 223 are no part of a load: right
// after a write that succeeded, the unit holds what the file gives and diff finds nothing.
TEST_F(CliUnitTest, DiffRightAfterAWriteFindsNothing)
{
    ASSERT_TRUE(unit.Poke(161, 5)); // CHECKUP
    ASSERT_EQ(Run({"defaults", Path("a.qor")}).Exit, 0);
    const TRun w = Run({"write", Path("a.qor")});
    ASSERT_EQ(w.Exit, 0) << w.Err.toStdString();
    const TRun diff = Run({"diff", Path("a.qor")});
    EXPECT_EQ(diff.Exit, 0) << diff.Out.constData() << diff.Err.toStdString();
    EXPECT_TRUE(diff.Out.isEmpty());
    EXPECT_EQ(unit.Peek(161), 5); // never written by a load
    EXPECT_EQ(unit.Peek(223), 59); // 2000 rpm, the setting that owns the byte
}

TEST_F(CliUnitTest, LiveCsvRecordsTheEngineForTheGivenDuration)
{
    // A locale with a decimal comma, but "," chosen as the separator: numbers with the full
    // stop; the catalogue's names as titles.
    const TRun r = Run({"--csv", "--raw-names", "--separator", ",", "--duration", "3", "live"}, "de_DE.UTF-8");
    ASSERT_EQ(r.Exit, 0) << r.Err.toStdString();
    ASSERT_TRUE(r.Out.startsWith("\xEF\xBB\xBF")) << "UTF-8 byte order mark";
    const QList<QByteArray> lines = r.Out.mid(3).trimmed().split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], QByteArray("time,VALORE_LAMBDA [V],VALOR_TPS [V],VALORE_MINIMO_TPS [V],"
                                   "POSIZIONE_ATTUATORE [steps],VALORE_POSIZIONE_DEFAULT [steps],FASCIA_TPS,"
                                   "FASCIA_LAMBDA,VAL_TEMPERATURA [\xc2\xb0""C],VAL_GIRI [rpm]"));
    const int rows = int(lines.size()) - 1;
    EXPECT_GE(rows, 27);
    EXPECT_LE(rows, 31);
    QDateTime first, previous;
    for (int i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split(',');
        ASSERT_EQ(fields.size(), 10) << lines[i].constData();
        const QDateTime time = QDateTime::fromString(QString::fromLatin1(fields[0]), Qt::ISODateWithMs);
        ASSERT_TRUE(time.isValid()) << fields[0].constData();
        EXPECT_EQ(fields[0].size(), 23) << "milliseconds present: " << fields[0].constData();
        if (previous.isValid()) {
            EXPECT_GE(previous.msecsTo(time), 0);
        } else {
            first = time;
        }
        previous = time;
        for (int c = 1; c < fields.size(); ++c) {
            bool ok = false;
            fields[c].toDouble(&ok);
            EXPECT_TRUE(ok) << fields[c].constData();
        }
        // The simulated engine idles at 850 rpm for its first 15 s; the TPS stays at idle.
        EXPECT_EQ(fields[9], QByteArray("850"));
        EXPECT_EQ(fields[2], QByteArray("0.55"));
    }
    // Paced on the clock, a row every 0.1 s: a late packet is followed by the next one at
    // once, so single gaps may be short on a busy machine, but the rows span the recording
    // (back to back they would take a few milliseconds each).
    EXPECT_GE(first.msecsTo(previous), (rows - 1) * 100 / 2);
}

// Under an Italian locale the recording opens in an Italian spreadsheet as columns: the byte
// order mark, ";" between the fields, the decimal comma, titles in Italian with their units.
TEST_F(CliUnitTest, LiveCsvOpensAsColumnsInAnItalianSpreadsheet)
{
    const TRun r = Run({"--language", "it", "--csv", "live", "3"}, "it_IT.UTF-8");
    ASSERT_EQ(r.Exit, 0) << r.Err.toStdString();
    ASSERT_TRUE(r.Out.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(r.Out.mid(3)).trimmed().split(u'\n');
    ASSERT_EQ(lines.size(), 4);
    const QStringList titles = lines[0].split(u';');
    EXPECT_EQ(titles, (QStringList{"Ora", "Tensione sonda lambda [V]", "Tensione TPS [V]", "Tensione TPS al minimo [V]",
                                   "Posizione attuatore [passi]", "Posizione di default attuatore [passi]", "Fascia TPS",
                                   "Fascia sonda lambda", "Temperatura [\u00b0C]", "Giri motore [rpm]"}));
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(u';');
        ASSERT_EQ(fields.size(), 10) << lines[i].toStdString();
        for (int c = 1; c < fields.size(); ++c) {
            bool ok = false;
            italian.toDouble(fields[c], &ok);
            EXPECT_TRUE(ok) << fields[c].toStdString();
        }
        EXPECT_EQ(fields[2], QStringLiteral("0,55")); // the TPS at idle
    }
}

TEST_F(CliUnitTest, ConnectFailuresAreReported)
{
    ASSERT_TRUE(unit.Command("ident incompatible").startsWith("ok"));
    TRun r = Run({"read", Path("x.qor")});
    EXPECT_EQ(r.Exit, 1);
    EXPECT_TRUE(r.Err.contains("The ECU currently connected is not compatible.")) << r.Err.toStdString();
    EXPECT_FALSE(QFile::exists(Path("x.qor")));

    ASSERT_TRUE(unit.Command("ident none").startsWith("ok"));
    r = Run({"live", "1"});
    EXPECT_EQ(r.Exit, 1);
    EXPECT_TRUE(r.Err.contains("Impossible to connect\nCheck connection.\n(ERR.CODE: C01)")) << r.Err.toStdString();
}

// The messages come in the language the program stored, Italian (language 0) when nothing
// usable is stored, as the program itself starts.
TEST_F(CliUnitTest, MessagesFollowTheStoredLanguage)
{
    ASSERT_TRUE(unit.Command("ident none").startsWith("ok"));
    struct Case
    {
        const char* stored; // null: no settings file
        const char* text;
    };
    const Case cases[] = {
        {nullptr, "Impossibile connettersi\nControllare la connessione.\n(ERR.CODE: C01)"},
        {"0", "Impossibile connettersi\nControllare la connessione.\n(ERR.CODE: C01)"},
        {"1", "Impossible to connect\nCheck connection.\n(ERR.CODE: C01)"},
        {"2", "Imposible conectar\nCompruebe la conexi\u00f3n.\n(ERR.CODE: C01)"},
        {"none", "Impossibile connettersi\nControllare la connessione.\n(ERR.CODE: C01)"},
    };
    for (const Case& c : cases) {
        if (c.stored)
            StoreLanguage(c.stored);
        else
            ForgetLanguage();
        const TRun r = Run({"live", "1"}, QStringLiteral("C.UTF-8"));
        EXPECT_EQ(r.Exit, 1) << (c.stored ? c.stored : "nothing stored");
        EXPECT_TRUE(r.Err.contains(QString::fromUtf8(c.text))) << (c.stored ? c.stored : "nothing stored") << "\n"
                                                                  << r.Err.toStdString();
    }
}

// A device this user may not open: the connect failure names the device and the group the
// user must join, as the system names it. Root opens anything, so as root the tool runs as
// "nobody" on a device of group "dialout"; otherwise the device's owner is shut out and
// only its group may use it.
TEST_F(CliUnitTest, DeviceWithoutPermissionNamesItsGroup)
{
    const QByteArray device = QFile::encodeName(unit.Device());
    const bool root = ::geteuid() == 0;
    if (root) {
        const group* dialout = ::getgrnam("dialout");
        ASSERT_NE(dialout, nullptr);
        ASSERT_EQ(::chown(device.constData(), 0, dialout->gr_gid), 0);
        ASSERT_EQ(::chmod(device.constData(), 0660), 0);
        // The files the tool reads must be reachable for "nobody".
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    } else {
        ASSERT_EQ(::chmod(device.constData(), 0060), 0);
    }
    struct stat st{};
    ASSERT_EQ(::stat(device.constData(), &st), 0);
    const QString group = QString::fromLocal8Bit(::getgrgid(st.st_gid)->gr_name);

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", dir.path());
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    env.insert("LC_ALL", "C");
    p.setProcessEnvironment(env);
    if (root)
        p.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(99);
        });
    p.start(QDir(TSimulatedUnit::BinFolder()).filePath("corvina-cli"), {"live", "1"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.contains("(ERR.CODE: C01)")) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("Permission denied on %1: the user ").arg(unit.Device())))
        << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral(" must belong to the group \"%1\"").arg(group))) << err.toStdString();
    // A device that only went missing says nothing of permissions.
    ASSERT_TRUE(unit.Command("ident none").startsWith("ok"));
    ASSERT_EQ(::chmod(device.constData(), 0600), 0);
    const TRun silent = Run({"live", "1"});
    EXPECT_EQ(silent.Exit, 1);
    EXPECT_FALSE(silent.Err.contains("Permission denied")) << silent.Err.toStdString();
}

TEST_F(CliUnitTest, ReadThatMissesParametersSavesNothing)
{
    struct TCase { const char* Name; QStringList Commands; const char* Named; };
    const TCase cases[] = {
        // every attempt of the read of TEMPO_SOVRAPPOSIZIONE corrupted (answers 1 and 2:
        // identification and open; the read-all reads each byte once: 163, 164, then 216)
        {"corrupted", {"corrupt 5", "corrupt 6", "corrupt 7"},
         "It was impossible to read the following data from the ECU:\nTEMPO_SOVRAPPOSIZIONE\n"},
        {"outside the table", {"poke 164 3"},
         "The ECU holds values the program cannot show for the following data:\nTipoSensore\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const QString& command : c.Commands)
            ASSERT_TRUE(unit.Command(command).startsWith("ok"));
        const TRun r = Run({"read", Path("r.qor")});
        EXPECT_EQ(r.Exit, 1);
        EXPECT_TRUE(r.Err.contains(c.Named)) << r.Err.toStdString();
        EXPECT_FALSE(QFile::exists(Path("r.qor")));
        ASSERT_TRUE(unit.Command("reset").startsWith("ok"));
    }
    // A clean read again.
    EXPECT_EQ(Run({"read", Path("r.qor")}).Exit, 0);
    EXPECT_FALSE(Plain(Path("r.qor")).contains("-10000001"));
}

TEST_F(CliUnitTest, WriteIntoAUnitThatGoesAwayFails)
{
    ASSERT_EQ(Run({"defaults", Path("d.qor")}).Exit, 0);
    // Connect and read-all take 2 + 74 answers; the load's first writes follow.
    ASSERT_TRUE(unit.Command("after 90 silent").startsWith("ok"));
    const TRun w = Run({"write", Path("d.qor")});
    EXPECT_EQ(w.Exit, 1);
    EXPECT_TRUE(w.Err.contains(QRegularExpression("Comunication Error: The ECU was lost during the load. Parameters "
                                                  "that did not reach it: [0-9]+\n")))
        << w.Err.toStdString();
    EXPECT_TRUE(w.Err.contains("\nThe ECU was lost during the load: the following data did not reach it:\n"))
        << w.Err.toStdString();
    EXPECT_TRUE(w.Err.contains("\nOverrev control threshold\n")) << w.Err.toStdString();
    EXPECT_FALSE(w.Err.contains("It's impossible to read"));
}

TEST_F(CliUnitTest, BusyDeviceIsNamedOnStandardError)
{
    // A second program while the first holds the device.
    QFile holder(unit.Device());
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite | QIODevice::Unbuffered));
    ASSERT_EQ(flock(holder.handle(), LOCK_EX | LOCK_NB), 0);
    const TRun r = Run({"read", Path("x.qor")});
    EXPECT_EQ(r.Exit, 1);
    EXPECT_TRUE(r.Err.contains(QStringLiteral("Impossible to connect\nCheck connection.\n(ERR.CODE: C01)\n"
                                              "The device %1 is in use by another program.")
                                   .arg(unit.Device())))
        << r.Err.toStdString();
    EXPECT_FALSE(QFile::exists(Path("x.qor")));
}

} // namespace

// diff exits as the system's diff does: 0 equal, 1 different, 2 trouble.
TEST_F(CliTest, DiffOfTwoFilesOffline)
{
    ASSERT_EQ(Run({"defaults", Path("a.qor")}).Exit, 0);
    QByteArray text = Plain(Path("a.qor"));
    text.replace("\r\nTEMPO DI SOVRAPPOSIZIONE=0.4\r\n", "\r\nTEMPO DI SOVRAPPOSIZIONE=0.8\r\n");
    text.replace("\r\nPOSIZIONE IN CUTOFF=80\r\n", "\r\nPOSIZIONE IN CUTOFF=100\r\n");
    WriteFile(Path("b.ini"), text);
    ASSERT_EQ(Run({"encrypt", Path("b.ini"), Path("b.qor")}).Exit, 0);
    WriteFile(Path("short.qor"), "ENCRYPTED_FILE_V_01.01");

    const TRun same = Run({"diff", Path("a.qor"), Path("a.qor")});
    EXPECT_EQ(same.Exit, 0) << same.Err.toStdString();
    EXPECT_TRUE(same.Out.isEmpty());

    const TRun differ = Run({"diff", Path("a.qor"), Path("b.qor")});
    EXPECT_EQ(differ.Exit, 1) << differ.Err.toStdString();
    EXPECT_EQ(differ.Out, "TEMPO_SOVRAPPOSIZIONE\t0.4\t0.8\nPOSIZIONE_IN_CUTOFF\t80\t100\n");
    const TRun reverse = Run({"diff", Path("b.qor"), Path("a.qor")});
    EXPECT_EQ(reverse.Exit, 1);
    EXPECT_EQ(reverse.Out, "TEMPO_SOVRAPPOSIZIONE\t0.8\t0.4\nPOSIZIONE_IN_CUTOFF\t100\t80\n");

    for (const QStringList& trouble : {QStringList{"diff", Path("a.qor"), Path("absent.qor")},
                                       QStringList{"diff", Path("short.qor"), Path("a.qor")}}) {
        const TRun r = Run(trouble);
        EXPECT_EQ(r.Exit, 2) << trouble.join(' ').toStdString();
        EXPECT_TRUE(r.Out.isEmpty());
        EXPECT_FALSE(r.Err.isEmpty());
    }
    EXPECT_EQ(Run({"diff"}).Exit, 2);
    EXPECT_EQ(Run({"diff", "a", "b", "c"}).Exit, 2);
    EXPECT_EQ(Run({"backups", "x"}).Exit, 2);
}

TEST_F(CliUnitTest, ConnectingCommandsLeaveBackupsAndDiffComparesWithTheUnit)
{
    const TRun none = Run({"backups"});
    EXPECT_EQ(none.Exit, 0);
    EXPECT_TRUE(none.Out.isEmpty());

    ASSERT_TRUE(unit.Poke(204, 52));
    ASSERT_EQ(Run({"read", Path("unit.qor")}).Exit, 0);
    const TRun listed = Run({"backups"});
    EXPECT_EQ(listed.Exit, 0);
    const QList<QByteArray> lines = listed.Out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 1) << listed.Out.constData();
    const QList<QByteArray> fields = lines[0].split('\t');
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields[1], "00-24-19-00-00-00");
    EXPECT_TRUE(QFileInfo(QString::fromLocal8Bit(fields[2])).isFile());
    // The backup is what the read saved, and the bytes it was read from.
    const QByteArray saved = Plain(Path("unit.qor"));
    const QByteArray backup = Plain(QString::fromLocal8Bit(fields[2]));
    EXPECT_EQ(backup.left(saved.size()), saved);
    EXPECT_TRUE(backup.mid(saved.size()).startsWith("[MEMORIA CENTRALINA]\r\n"));

    // 2250 rpm (byte 52) is saved as the 2250 that loads back as 52: the unit's own file
    // changes nothing.
    const TRun same = Run({"diff", Path("unit.qor")});
    EXPECT_EQ(same.Exit, 0) << same.Err.toStdString();
    EXPECT_TRUE(same.Out.isEmpty()) << same.Out.constData();

    QByteArray text = Plain(Path("unit.qor"));
    text.replace("\r\nGIRI CUTOFF=2250\r\n", "\r\nGIRI CUTOFF=2000\r\n");
    WriteFile(Path("edit.ini"), text);
    ASSERT_EQ(Run({"encrypt", Path("edit.ini"), Path("edit.qor")}).Exit, 0);
    const TRun differ = Run({"diff", Path("edit.qor")});
    EXPECT_EQ(differ.Exit, 1) << differ.Err.toStdString();
    EXPECT_EQ(differ.Out, "GiriCutOff\t2300\t2000\n");
    EXPECT_EQ(unit.Peek(204), 52); // diff writes nothing

    // Three connects to an unchanged unit, one backup; its name has no blanks.
    const TRun three = Run({"backups"});
    EXPECT_EQ(three.Out.trimmed().split('\n').size(), 1);
    EXPECT_FALSE(QFileInfo(QString::fromLocal8Bit(fields[2])).fileName().contains(u' ')) << fields[2].constData();
    EXPECT_TRUE(differ.Err.isEmpty()) << differ.Err.toStdString(); // "unchanged" is no trouble to report

    ASSERT_TRUE(unit.Command("ident incompatible").startsWith("ok"));
    const TRun trouble = Run({"diff", Path("unit.qor")});
    EXPECT_EQ(trouble.Exit, 2);
    EXPECT_FALSE(trouble.Err.isEmpty());
}

TEST_F(CliUnitTest, AFileReadFromTheUnitLoadsBackIntoIt)
{
    // Six cylinders (78000 / 255 = 306 rpm): to the hundred, 300 would need raw 260.
    ASSERT_TRUE(unit.Poke(163, 66));
    ASSERT_TRUE(unit.Poke(204, 255));
    ASSERT_EQ(Run({"read", Path("min.qor")}).Exit, 0);
    ASSERT_TRUE(unit.Command("reset").startsWith("ok"));
    const TRun w = Run({"write", Path("min.qor")});
    EXPECT_EQ(w.Exit, 0) << w.Err.toStdString();
    EXPECT_EQ(unit.Peek(163), 66);
    EXPECT_EQ(unit.Peek(204), 255);
    EXPECT_EQ(Run({"diff", Path("min.qor")}).Exit, 0);
}

TEST_F(CliUnitTest, AFileThatContradictsItselfIsRefusedBeforeWriting)
{
    ASSERT_EQ(Run({"defaults", Path("d.qor")}).Exit, 0);
    const QByteArray defaults = Plain(Path("d.qor"));
    ASSERT_TRUE(defaults.contains("\r\nTIPO SONDA LAMBDA=0\r\n"));
    ASSERT_TRUE(defaults.contains("\r\nFLAG CONFIGURAZIONE 3=16\r\n"));
    ASSERT_TRUE(unit.Poke(165, 0x40));
    ASSERT_TRUE(unit.Poke(216, 150));
    struct TCase { const char* Name; const char* Flags; bool Refused; int Byte165; };
    const TCase cases[] = {
        // Bits 5-7 of byte 165: 1 in the probe type, 0 in the flag byte (bit 4 is stored inverted).
        {"contradicting", "16", true, 0x40},
        {"agreeing", "48", false, 0x20},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray text = defaults;
        text.replace("\r\nTIPO SONDA LAMBDA=0\r\n", "\r\nTIPO SONDA LAMBDA=1\r\n");
        text.replace("\r\nFLAG CONFIGURAZIONE 3=16\r\n", "\r\nFLAG CONFIGURAZIONE 3=" + QByteArray(c.Flags) + "\r\n");
        WriteFile(Path("x.ini"), text);
        ASSERT_EQ(Run({"encrypt", Path("x.ini"), Path("x.qor")}).Exit, 0);
        const TRun w = Run({"write", Path("x.qor")});
        EXPECT_EQ(w.Exit, c.Refused ? 1 : 0) << w.Err.toStdString();
        EXPECT_EQ(unit.Peek(165), c.Byte165);
        EXPECT_EQ(unit.Peek(216), c.Refused ? 150 : 101); // nothing at all written when refused
        if (c.Refused) {
            EXPECT_TRUE(w.Err.contains("The file contradicts itself: these values describe the same setting differently:\n"
                                       "[CONFIGURAZIONE] TIPO SONDA LAMBDA=1 / [CONFIGURAZIONE] FLAG CONFIGURAZIONE 3=16"))
                << w.Err.toStdString();
        } else {
            const TRun diff = Run({"diff", Path("x.qor")});
            EXPECT_FALSE(diff.Out.contains("TIPO_SONDA_LAMBDA")) << diff.Out.constData();
            EXPECT_FALSE(diff.Out.contains("FLAG_CONFIGURAZIONE_3")) << diff.Out.constData();
        }
    }
}

TEST_F(CliUnitTest, OutputThatCannotBeWrittenFails)
{
    ASSERT_EQ(Run({"defaults", Path("d.qor")}).Exit, 0);
    ASSERT_TRUE(unit.Poke(204, 52)); // a unit file unlike the defaults
    ASSERT_EQ(Run({"read", Path("u.qor")}).Exit, 0); // one backup to list
    const QStringList commands[] = {{"decrypt", Path("d.qor")}, {"show", Path("d.qor")},
                                    {"--csv", "--duration", "0.5", "live"}, {"live", "2"},
                                    {"backups"}};
    for (const QStringList& args : commands) {
        const TRun r = Run(args, QStringLiteral("C"), {}, {}, QStringLiteral("/dev/full"));
        EXPECT_EQ(r.Exit, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(r.Err.contains("The file could not be written.\nstandard output: No space left on device"))
            << args.join(' ').toStdString() << "\n" << r.Err.toStdString();
    }
    // diff's trouble exit.
    const TRun diff = Run({"diff", Path("d.qor"), Path("u.qor")}, QStringLiteral("C"), {}, {}, QStringLiteral("/dev/full"));
    EXPECT_EQ(diff.Exit, 2);
}

TEST_F(CliTest, EncryptRefusesATextNoFileCouldHold)
{
    WriteFile(Path("big.ini"), QByteArray(int(CONFIG_FILE_MAX_TEXT) + 1, 'a'));
    const TRun big = Run({"encrypt", Path("big.ini"), Path("big.qor")});
    EXPECT_EQ(big.Exit, 1);
    EXPECT_TRUE(big.Err.contains("The file is too large to be a configuration file.")) << big.Err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Path("big.qor")));

    WriteFile(Path("max.ini"), QByteArray(int(CONFIG_FILE_MAX_TEXT), 'a'));
    ASSERT_EQ(Run({"encrypt", Path("max.ini"), Path("max.qor")}).Exit, 0);
    const TRun d = Run({"decrypt", Path("max.qor")});
    EXPECT_EQ(d.Exit, 0) << d.Err.toStdString();
    EXPECT_EQ(d.Out.size(), CONFIG_FILE_MAX_TEXT);
}

// A value whose text looks the same but loads as another byte is a difference.
TEST_F(CliUnitTest, DiffComparesWhatALoadWouldWrite)
{
    ASSERT_TRUE(unit.Poke(166, 144)); // 2.82 V, shown as 2.8
    ASSERT_EQ(Run({"read", Path("unit.qor")}).Exit, 0);
    QByteArray text = Plain(Path("unit.qor"));
    ASSERT_TRUE(text.contains("\r\nTPS PER AFFONDATA=2.82\r\n")) << text.constData();
    EXPECT_EQ(Run({"diff", Path("unit.qor")}).Exit, 0);
    text.replace("\r\nTPS PER AFFONDATA=2.82\r\n", "\r\nTPS PER AFFONDATA=2.8\r\n"); // loads as 143
    WriteFile(Path("rounded.ini"), text);
    ASSERT_EQ(Run({"encrypt", Path("rounded.ini"), Path("rounded.qor")}).Exit, 0);
    const TRun d = Run({"diff", Path("rounded.qor")});
    EXPECT_EQ(d.Exit, 1) << d.Err.toStdString();
    EXPECT_TRUE(d.Out.startsWith("TPS_PER_AFFONDATA\t")) << d.Out.constData();
    EXPECT_EQ(d.Out.count('\n'), 1) << d.Out.constData();
}

TEST_F(CliUnitTest, AFailedBackupIsToldButTheCommandSucceeds)
{
    // A plain file where the backup folder goes.
    QDir().mkpath(dir.filePath("data/qor srl/Corvina"));
    WriteFile(dir.filePath("data/qor srl/Corvina/backups"), "x");
    const TRun r = Run({"read", Path("unit.qor")});
    EXPECT_EQ(r.Exit, 0);
    EXPECT_TRUE(r.Err.contains("The ECU configuration backup could not be saved: ")) << r.Err.toStdString();
    EXPECT_EQ(r.Err.count("backup could not be saved"), 1);
    EXPECT_TRUE(QFileInfo(Path("unit.qor")).isFile());
}

TEST_F(CliUnitTest, PortsListsTheSimulatorsDeviceBehindPortFour)
{
    const TRun r = Run({"ports"});
    ASSERT_EQ(r.Exit, 0) << r.Err.toStdString();
    const QByteArray line = (unit.Device() + "\t" + unit.Device() + "\t\t\t\t\t4").toLocal8Bit();
    EXPECT_TRUE(r.Out.split('\n').contains(line)) << r.Out.constData();
}

TEST_F(CliUnitTest, TheDeviceComesFromTheOptionOrTheProgramsChoiceAndTheTranscriptRecordsTheExchanges)
{
    const QStringList noEnvironment{"SERQORDL_PORT4="};
    // Without a device of its own, port 4 is the first USB adapter: none on a test machine
    // that the simulator could stand behind.
    ASSERT_NE(Run({"read", Path("none.qor")}, "C", {}, noEnvironment).Exit, 0);

    const TRun r = Run({"--device", unit.Device(), "--transcript", Path("t.txt"), "read", Path("a.qor")}, "C",
                       {}, noEnvironment);
    EXPECT_EQ(r.Exit, 0) << r.Err.toStdString();
    QFile transcript(Path("t.txt"));
    ASSERT_TRUE(transcript.open(QIODevice::ReadOnly));
    const QByteArray text = transcript.readAll();
    EXPECT_TRUE(text.contains(" -- opened " + unit.Device().toLocal8Bit() + " at 19200 baud")) << text.constData();
    EXPECT_TRUE(text.contains(" TX a5 00 01 01 ef 8c  IDENTIFY #1\n"));
    EXPECT_TRUE(text.contains("READ_MEM+ANSWER"));
    EXPECT_FALSE(text.contains("WRITE_"));

    // The adapter chosen in the program's port dialog, by the name kept in the settings.
    QFile settings(dir.filePath("config/qor srl/ZTD305.conf"));
    ASSERT_TRUE(settings.open(QIODevice::Append));
    settings.write("PortDevice=" + unit.Device().toLocal8Bit() + "\n");
    settings.close();
    const TRun chosen = Run({"read", Path("b.qor")}, "C", {}, noEnvironment);
    EXPECT_EQ(chosen.Exit, 0) << chosen.Err.toStdString();
}
