// Faults of the simulated unit at chosen points of a file load and of a read-all: the
// operation's result, what the installer is told, and the unit's memory afterwards. Every
// field of the unit holds either its old value or the one the load intended; a load reported
// as a success left every field as intended.

#include "UnitFixture.h"

#include "ConfigFile.h"
#include "QorNumber.h"

#include <QSet>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using TImage = QByteArray; // the unit's 256 bytes

TImage SaveImage(TSimulatedUnit& Unit, const QString& Path)
{
    if (!Unit.Command(QStringLiteral("save %1").arg(Path)).startsWith(QLatin1String("ok")))
        return {};
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : TImage();
}

qint64 Answers(TSimulatedUnit& Unit)
{
    // "ok stats requests=.. answers=<n> ..."
    const QString reply = Unit.Command(QStringLiteral("stats"));
    const int at = reply.indexOf(QLatin1String("answers="));
    return at < 0 ? -1 : reply.mid(at + 8).section(QLatin1Char(' '), 0, 0).toLongLong();
}

// Edits of the unit's own configuration: fields in several bytes, shared bytes among them,
// written by both passes of the load.
QByteArray EditedText(QByteArray Text)
{
    const std::pair<const char*, const char*> edits[] = {
        {"TIPO ACCENSIONE=4", "TIPO ACCENSIONE=2"},
        {"TIPO CAMBIO=0", "TIPO CAMBIO=1"},
        {"TEMPO DI SOVRAPPOSIZIONE=0.4", "TEMPO DI SOVRAPPOSIZIONE=0.8"},
        {"TIPO DI TPS=0", "TIPO DI TPS=2"},
        {"MASSIMA APERTURA ATTUATORE=240", "MASSIMA APERTURA ATTUATORE=200"},
        {"POSIZIONE DEFAULT FISSO=100", "POSIZIONE DEFAULT FISSO=120"},
        {"TEMPO TRA PASSI A SMAGRIRE SBANA=80", "TEMPO TRA PASSI A SMAGRIRE SBANA=90"},
        {"TEMPO TRA PASSI AD INGRASSARE SBANA=20", "TEMPO TRA PASSI AD INGRASSARE SBANA=30"},
        {"GIRI CUTOFF=1500", "GIRI CUTOFF=2000"},
        {"GIRI FUORI GIRI=11700", "GIRI FUORI GIRI=6000"},
    };
    for (const auto& [from, to] : edits)
        Text.replace(QByteArray("\r\n") + from + "\r\n", QByteArray("\r\n") + to + "\r\n");
    return Text;
}

// A clean load of the edited file into a fresh unit: the images before and after, how many
// answers the load took, and the answer of its last write.
struct TReference
{
    bool Valid = false;
    TImage Old;
    TImage Intended;
    qint64 LoadAnswers = 0;
    qint64 FirstWrite = 0;
    qint64 LastWrite = 0;
    QByteArray FileText;
};

TReference MakeReference(const QString& Folder)
{
    TReference r;
    const QString transcript = Folder + QStringLiteral("/reference.txt");
    TSimulatedUnit unit;
    if (!unit.Start({QStringLiteral("--transcript"), transcript}))
        return r;
    TSerialDataModule dm;
    dm.SetWaitFunction([](int) {}); // the rules' pauses do not change what is written
    if (dm.ConnectUnit(4, 0) != 0)
        return r;
    r.Old = SaveImage(unit, Folder + QStringLiteral("/old.img"));
    const QString unitFile = Folder + QStringLiteral("/unit.qor");
    QByteArray text;
    if (!dm.SaveConfiguration(unitFile) || !DecryptConfigText(unitFile, text))
        return r;
    r.FileText = EditedText(text);
    if (r.FileText == text)
        return r;
    const QString plain = Folder + QStringLiteral("/edited.ini");
    const QString edited = Folder + QStringLiteral("/edited.qor");
    QFile f(plain);
    if (!f.open(QIODevice::WriteOnly) || f.write(r.FileText) != r.FileText.size())
        return r;
    f.close();
    if (!EncryptConfigFile(QFile::encodeName(plain).constData(), QFile::encodeName(edited).constData()))
        return r;

    const qint64 before = Answers(unit);
    if (!dm.LoadConfiguration(edited))
        return r;
    r.LoadAnswers = Answers(unit) - before;
    r.Intended = SaveImage(unit, Folder + QStringLiteral("/intended.img"));

    // Answers in the transcript, in order: the load's begin after the first `before`.
    QFile t(transcript);
    if (!t.open(QIODevice::ReadOnly))
        return r;
    qint64 answer = 0;
    for (const QByteArray& line : t.readAll().split('\n')) {
        if (!line.contains("+ANSWER"))
            continue;
        ++answer;
        if (line.contains("WRITE_MEM+ANSWER") && answer > before) {
            r.LastWrite = answer - before;
            if (r.FirstWrite == 0)
                r.FirstWrite = r.LastWrite;
        }
    }
    r.Valid = r.Old.size() == 256 && r.Intended.size() == 256 && r.Old != r.Intended && r.FirstWrite > 1
        && r.LastWrite > r.FirstWrite && r.LastWrite < r.LoadAnswers;
    return r;
}

enum class TFault { Silent, Unplugged, Corrupted, Reset };
enum class TPoint { FirstWrite, Middle, LastWrite, LastAnswer };

struct TLoadCase
{
    std::string Name;
    TFault Fault;
    TPoint Point;
};

void PrintTo(const TLoadCase& c, std::ostream* os) { *os << c.Name; }

class LoadFaultTest : public UnitFixture, public ::testing::WithParamInterface<TLoadCase>
{
protected:
    static void SetUpTestSuite()
    {
        folder = std::make_unique<QTemporaryDir>();
        reference = std::make_unique<TReference>(MakeReference(folder->path()));
    }
    // An unplugged unit saves its memory when it ends.
    QStringList UnitArguments() const override { return {"--save", folder->filePath("ended.img")}; }
    static void TearDownTestSuite()
    {
        reference.reset();
        folder.reset();
    }

    // The answer (1 = the load's first) at which the fault strikes.
    qint64 AnswerAt(TPoint p) const
    {
        switch (p) {
        case TPoint::FirstWrite: return reference->FirstWrite;
        case TPoint::Middle: return (reference->FirstWrite + reference->LastWrite) / 2;
        case TPoint::LastWrite: return reference->LastWrite;
        case TPoint::LastAnswer: return reference->LoadAnswers;
        }
        return 1;
    }
    // Schedules Command to run when answer p is due (answers before it are given).
    void Before(qint64 p, const QString& Command)
    {
        const QString line = p <= 1 ? Command : QStringLiteral("after %1 %2").arg(p - 1).arg(Command);
        ASSERT_TRUE(unit.Command(line).startsWith(QLatin1String("ok"))) << line.toStdString();
    }

    // Every field of a parameter holds its old value or the intended one.
    void ExpectOldOrIntended(const TImage& Now)
    {
        for (QObject* c : dm->Components()) {
            auto* n = qobject_cast<TQorNumber*>(c);
            if (!n || !n->ByAddress())
                continue;
            const int a = n->Address(), m = n->DataMask();
            const int now = quint8(Now[a]) & m;
            EXPECT_TRUE(now == (quint8(reference->Old[a]) & m) || now == (quint8(reference->Intended[a]) & m))
                << n->Name().toStdString() << " at " << a << ": " << now;
        }
    }

    static std::unique_ptr<QTemporaryDir> folder;
    static std::unique_ptr<TReference> reference;
};

std::unique_ptr<QTemporaryDir> LoadFaultTest::folder;
std::unique_ptr<TReference> LoadFaultTest::reference;

TEST_P(LoadFaultTest, LoadFailsAndLeavesOldOrIntendedValues)
{
    ASSERT_TRUE(reference->Valid);
    const TLoadCase& c = GetParam();
    Connect();
    ASSERT_EQ(SaveImage(unit, folder->filePath("start.img")), reference->Old);
    const QString file = folder->filePath("edited.qor");
    const qint64 p = AnswerAt(c.Point);

    switch (c.Fault) {
    case TFault::Silent:
        Before(p, "silent");
        break;
    case TFault::Unplugged:
        Before(p, "quit");
        break;
    case TFault::Corrupted: // every attempt of one exchange
        for (qint64 k = 0; k < 3; ++k)
            ASSERT_TRUE(unit.Command(QStringLiteral("corrupt %1").arg(p + k)).startsWith("ok"));
        break;
    case TFault::Reset: // just after the answer: what was written up to it is gone
        Before(p + 1, "reset");
        break;
    }
    sink.Messages.clear();
    const bool loaded = dm->LoadConfiguration(file);

    TImage now;
    if (c.Fault == TFault::Unplugged) {
        EXPECT_FALSE(Connected());
        unit.Stop();
        QFile ended(folder->filePath("ended.img"));
        ASSERT_TRUE(ended.open(QIODevice::ReadOnly));
        now = ended.readAll();
    } else {
        ASSERT_TRUE(unit.Command("back").startsWith("ok"));
        now = SaveImage(unit, folder->filePath("now.img"));
    }
    ASSERT_EQ(now.size(), 256);
    ExpectOldOrIntended(now);
    {
        EXPECT_FALSE(loaded);
        ASSERT_EQ(sink.Messages.size(), 1u);
        const TRecordedMessage& m = sink.Messages[0];
        EXPECT_EQ(m.Caption, "Comunication Error");
        EXPECT_FALSE(m.Text.contains("It's impossible to read ")); // the file is not to blame
        // The counts in the text, the captions in the details.
        if (c.Fault == TFault::Silent || c.Fault == TFault::Unplugged) {
            const QRegularExpression count(c.Point == TPoint::LastAnswer
                                               ? "^Parameters that could not be read back from the ECU: [0-9]+$"
                                               : "^The ECU was lost during the load. Parameters that did not reach it: [0-9]+$",
                                           QRegularExpression::MultilineOption);
            EXPECT_TRUE(count.match(m.Text).hasMatch()) << m.Text.toStdString();
            EXPECT_TRUE(m.Details.startsWith(c.Point == TPoint::LastAnswer
                                                 ? "It was impossible to read back the following data from the ECU:\n"
                                                 : "The ECU was lost during the load: the following data did not reach it:\n"))
                << m.Details.toStdString();
        }
        if (c.Fault == TFault::Reset) {
            EXPECT_TRUE(QRegularExpression("^Parameters that differ from those loaded, read back from the ECU: [0-9]+$",
                                           QRegularExpression::MultilineOption)
                            .match(m.Text).hasMatch())
                << m.Text.toStdString();
            EXPECT_TRUE(m.Details.startsWith("Read back from the ECU, the following data differ from those loaded:\n"))
                << m.Details.toStdString();
        }
        EXPECT_FALSE(m.Details.contains("TEMPO_SOVRAPPOSIZIONE")) << "captions, not names: " << m.Details.toStdString();
    }
    if (loaded) {
        EXPECT_EQ(now, reference->Intended);
    }
}

INSTANTIATE_TEST_SUITE_P(Sweep, LoadFaultTest, ::testing::Values(
    TLoadCase{"SilentFirstWrite", TFault::Silent, TPoint::FirstWrite},
    TLoadCase{"SilentMiddle", TFault::Silent, TPoint::Middle},
    TLoadCase{"SilentLastWrite", TFault::Silent, TPoint::LastWrite},
    TLoadCase{"SilentReadBack", TFault::Silent, TPoint::LastAnswer},
    TLoadCase{"UnpluggedFirstWrite", TFault::Unplugged, TPoint::FirstWrite},
    TLoadCase{"UnpluggedMiddle", TFault::Unplugged, TPoint::Middle},
    TLoadCase{"UnpluggedLastWrite", TFault::Unplugged, TPoint::LastWrite},
    TLoadCase{"CorruptedFirstWrite", TFault::Corrupted, TPoint::FirstWrite},
    TLoadCase{"CorruptedMiddle", TFault::Corrupted, TPoint::Middle},
    TLoadCase{"CorruptedLastWrite", TFault::Corrupted, TPoint::LastWrite},
    TLoadCase{"CorruptedReadBack", TFault::Corrupted, TPoint::LastAnswer},
    TLoadCase{"ResetFirstWrite", TFault::Reset, TPoint::FirstWrite},
    TLoadCase{"ResetMiddle", TFault::Reset, TPoint::Middle},
    TLoadCase{"ResetLastWrite", TFault::Reset, TPoint::LastWrite}),
    [](const ::testing::TestParamInfo<TLoadCase>& i) { return i.param.Name; });

} // namespace

namespace {

// --- read-all ------------------------------------------------------------------------------

class ReadAllFaultTest : public UnitFixture
{
};

TEST_F(ReadAllFaultTest, ParametersNotReadAreNamedOnce)
{
    // A byte outside TipoSensore's table (1, 2, 4), and every attempt of the read of
    // TEMPO_SOVRAPPOSIZIONE corrupted (answers 1 and 2 are the identification and the open;
    // the read-all reads each byte once: 163, 164, then 216).
    ASSERT_TRUE(unit.Poke(164, 3)); // TipoSensore raw 3: not in the table
    for (int k = 0; k < 3; ++k)
        ASSERT_TRUE(unit.Command(QStringLiteral("corrupt %1").arg(2 + 3 + k)).startsWith("ok"));
    ASSERT_EQ(dm->ConnectUnit(4, 0), 0);
    EXPECT_TRUE(Connected());
    EXPECT_EQ(dm->UnreadItems(), QStringList{"TEMPO_SOVRAPPOSIZIONE"});
    EXPECT_EQ(dm->UnconvertibleItems(), QStringList{"TipoSensore"});
    ASSERT_EQ(sink.Messages.size(), 1u);
    EXPECT_EQ(sink.Messages[0].Caption, "Comunication Error");
    EXPECT_EQ(sink.Messages[0].Text,
              "It was impossible to read the following data from the ECU:\nTEMPO_SOVRAPPOSIZIONE\n\n"
              "The ECU holds values the program cannot show for the following data:\nTipoSensore\n");
    EXPECT_EQ(waitHost.Record.Open, 0);
}

TEST_F(ReadAllFaultTest, UnitLostDuringTheReadAllFailsEveryLaterRead)
{
    ASSERT_TRUE(unit.Command("after 12 silent").startsWith("ok"));
    ASSERT_EQ(dm->ConnectUnit(4, 0), 0);
    EXPECT_FALSE(Connected());
    // Everything from the first unanswered read on: no value from memory passes as the unit's.
    const QStringList unread = dm->UnreadItems();
    ASSERT_FALSE(unread.isEmpty());
    // (A byte shared with a parameter read before holds the unit's value: it is read once.)
    bool lost = false;
    QSet<int> readBytes;
    const TParameterSet values = dm->Parameters(); // kept: the loop walks its list
    for (const TParameter& p : values.Parameters()) {
        lost = lost || p.Name == unread.first();
        const bool readBefore = p.ByAddress && readBytes.contains(p.Address);
        EXPECT_EQ(unread.contains(p.Name), lost && !readBefore) << p.Name.toStdString();
        if (!lost && p.ByAddress)
            readBytes.insert(p.Address);
    }
    EXPECT_GE(unread.size(), 40);
    EXPECT_TRUE(dm->UnreadItems().contains("QorNumberVelIngrSbana"));
    EXPECT_FALSE(dm->UnreadItems().contains("TIPO_ACCENSIONE"));
    ASSERT_EQ(sink.Messages.size(), 1u);

    // The unit lost, an edit does not pass for an offline one, and nothing reaches the unit.
    unit.Command("back");
    TQorNumber* cutOff = dm->Number("GiriCutOff");
    const int before = unit.Peek(204);
    EXPECT_FALSE(cutOff->SetInt(2000));
    EXPECT_TRUE(cutOff->LinkFailed());
    EXPECT_EQ(unit.Peek(204), before);
    // Closed on purpose, the program is offline: edits stay in memory and succeed.
    dm->CloseLink(false);
    EXPECT_TRUE(cutOff->SetInt(2000));
    EXPECT_FALSE(cutOff->LinkFailed());
    EXPECT_EQ(unit.Peek(204), before);
}

TEST_F(ReadAllFaultTest, LostUnitStopsTheIgnitionRule)
{
    Connect();
    // The ignition type's write is answered, then the unit goes: the rule's four rpm
    // thresholds must not be written from memory (nor anything else).
    ASSERT_TRUE(unit.Command("after 2 silent").startsWith("ok")); // re-read of 163, its write
    const QByteArray before = QByteArray::number(unit.Peek(204)) + QByteArray::number(unit.Peek(225));
    EXPECT_TRUE(dm->Number("TIPO_ACCENSIONE")->SetInt(2));
    unit.Command("back");
    EXPECT_EQ(unit.Peek(163) & 7, 2);
    EXPECT_EQ(QByteArray::number(unit.Peek(204)) + QByteArray::number(unit.Peek(225)), before);
    // The first threshold's write found the unit gone; the others were not tried on the line.
    EXPECT_TRUE(dm->Number("GiriSbananata")->LinkFailed());
    EXPECT_TRUE(dm->Number("GiriFuoriGiri")->LinkFailed());
    EXPECT_FALSE(Connected());
}

// --- the busy device -------------------------------------------------------------------------

TEST_F(ReadAllFaultTest, DeviceInUseIsNamedAfterTheConnectFailure)
{
    // Another program holds the device.
    TSerialDataModule* first = dm.get();
    ASSERT_EQ(first->ConnectUnit(4, 0), 0);
    TSerialDataModule second;
    second.SetMessageSink(&sink);
    second.Translator()->SetDllName(dm->Translator()->DllName());
    ASSERT_TRUE(second.Translator()->LoadLanguageLibrary());
    second.Translator()->SetLinguaCorrente(1);
    second.ApplyLanguage();
    const std::int8_t r = second.ConnectUnit(4, 0);
    EXPECT_EQ(r, -1);
    EXPECT_FALSE(second.QorConnection()->IsLoaded());
    sink.Messages.clear();
    second.ReportConnectFailure(r);
    ASSERT_EQ(sink.Messages.size(), 1u);
    EXPECT_EQ(sink.Messages[0].Text, "Impossible to connect\nCheck connection.\n(ERR.CODE: C01)");
    EXPECT_EQ(sink.Messages[0].Details,
              QStringLiteral("The device %1 is in use by another program.").arg(unit.Device()));
}

} // namespace
