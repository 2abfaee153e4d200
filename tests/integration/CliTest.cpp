// corvina-cli end to end: a separate process, files on disk, and the simulated unit.

#include "SimulatedUnit.h"

#include "ConfigFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
    }
    // Runs the tool with a home of its own (no stored language) and the given locale.
    TRun Run(const QStringList& args, const QString& locale = QStringLiteral("C"))
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", dir.path());
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        env.insert("LC_ALL", locale);
        env.insert("LANG", locale);
        p.setProcessEnvironment(env);
        p.start(QDir(TSimulatedUnit::BinFolder()).filePath("corvina-cli"), args);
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
                                "write FILE", "live COUNT", "--port N"})
        EXPECT_TRUE(help.Out.contains(command)) << command;

    const QStringList wrong[] = {{}, {"bogus"}, {"decrypt"}, {"encrypt", "a"}, {"show", "a", "b"},
                                 {"live", "x"}, {"live", "0"}, {"--port", "9", "read", "a"}, {"--verbose", "show", "a"}};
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

    const TRun missing = Run({"encrypt", Path("none.ini"), Path("x.qor")});
    EXPECT_EQ(missing.Exit, 1);
    EXPECT_TRUE(missing.Err.contains("Protection Error !"));
    const TRun garbage = Run({"decrypt", Path("in.ini")});
    EXPECT_EQ(garbage.Exit, 1);
    EXPECT_TRUE(garbage.Out.isEmpty());
    EXPECT_TRUE(garbage.Err.contains("Protection Error !\n" + QFile::encodeName(Path("in.ini")) + ": not a configuration file"))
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

    const TRun none = Run({"show", Path("missing.qor")});
    EXPECT_EQ(none.Exit, 1);
    EXPECT_TRUE(none.Err.contains("File Error: Protection Error !\n" + QFile::encodeName(Path("missing.qor"))
                                  + ": No such file or directory"))
        << none.Err.constData();
    EXPECT_TRUE(none.Out.isEmpty());
}

TEST_F(CliTest, NumbersFollowTheLocale)
{
    ASSERT_EQ(Run({"defaults", Path("de.qor")}, "de_DE.UTF-8").Exit, 0);
    EXPECT_TRUE(Plain(Path("de.qor")).contains("\r\nTEMPO DI SOVRAPPOSIZIONE=0,4\r\n"));
    const TRun de = Run({"show", Path("de.qor")}, "de_DE.UTF-8");
    EXPECT_EQ(de.Exit, 0);
    EXPECT_TRUE(de.Out.contains("\nTEMPO_SOVRAPPOSIZIONE\t0,4\t101\n"));
    const TRun c = Run({"show", Path("de.qor")});
    EXPECT_EQ(c.Exit, 1);
    EXPECT_TRUE(c.Err.contains("It's impossible to read TEMPO_SOVRAPPOSIZIONE"));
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
    EXPECT_TRUE(text.contains("\r\nGIRI CUTOFF=2300\r\n")); // 117000 / 52 = 2250, to the hundred

    text.replace("\r\nGIRI CUTOFF=2300\r\n", "\r\nGIRI CUTOFF=2000\r\n");
    text.replace("\r\nTEMPO DI SOVRAPPOSIZIONE=0.4\r\n", "\r\nTEMPO DI SOVRAPPOSIZIONE=0.8\r\n");
    WriteFile(Path("edit.ini"), text);
    ASSERT_EQ(Run({"encrypt", Path("edit.ini"), Path("edit.qor")}).Exit, 0);
    const TRun w = Run({"--port", "4", "write", Path("edit.qor")});
    EXPECT_EQ(w.Exit, 0) << w.Err.toStdString();
    EXPECT_EQ(unit.Peek(204), 59);
    EXPECT_EQ(unit.Peek(216), 201);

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

} // namespace
