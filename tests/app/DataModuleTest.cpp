// The data module's operations without the communication library: defaults, live values,
// control refresh, language texts, and the save and load of configuration files.

#include "DataModuleFixture.h"

#include "ConfigFile.h"
#include "IniFile.h"
#include "LibraryLoader.h"
#include "Messages.h"
#include "QorConnection.h"
#include "QorNumber.h"
#include "QorPacketData.h"
#include "SafeFileWriter.h"
#include "Translator.h"
#include "WithValue.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <QFileInfo>
#include <csignal>
#include <cmath>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace {

// Puts the module in the state the tests start from: no link, no library name, English texts and
// default values. Temporary files are sent to a folder of the test's own, so a test can check what
// a save leaves there.
class OfflineDataModuleTest : public DataModuleFixture
{
protected:
    void SetUp() override
    {
        // The base creates the module and attaches the recorders, so it has to run before anything
        // here uses dm.
        DataModuleFixture::SetUp();
        // As without the communication library: every item works on its value in memory.
        dm->CloseLink(false);
        dm->QorConnection()->SetDllName(QString());
        TTranslator* t = dm->Translator();
        t->SetDllName(ProgramFolder() + QStringLiteral("/Dizionario\\QorLanguages.dll"));
        ASSERT_TRUE(t->LoadLanguageLibrary());
        t->SetLinguaCorrente(1);
        // Comes after the language is chosen: the module keeps copies of its texts, and the tests
        // compare messages with the English ones.
        dm->ApplyLanguage();
        dm->ResetAllToDefault(); // as the configuration window does at start-up
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(tempDir.isValid());
        oldTemp = qgetenv("TMPDIR");
        // On Unix, Qt takes its temporary folder from TMPDIR. tempDir was created before this
        // change, so it does not lie inside itself.
        qputenv("TMPDIR", QFile::encodeName(tempDir.path()));
    }
    void TearDown() override
    {
        qputenv("TMPDIR", oldTemp);
        // A failed assertion can leave a test while another default locale is set; without this
        // line the following tests would inherit its decimal separator.
        QLocale::setDefault(QLocale::c());
        DataModuleFixture::TearDown();
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    // EXPECT is used because an ASSERT cannot leave a function that returns a value. After a
    // failure the test goes on with whatever text holds.
    QByteArray Decrypted(const QString& path)
    {
        QByteArray text;
        EXPECT_TRUE(DecryptConfigText(path, text));
        return text;
    }
    // Within these tests this member hides the function of the same name in ConfigFile.h. It
    // leaves the plain text beside the target as an extra .ini file, which matters to a test that
    // lists the folder.
    void WriteConfigFile(const QString& path, const QByteArray& text)
    {
        const QString plain = path + QStringLiteral(".ini");
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        // Closing writes out the buffered bytes before EncryptConfigFile opens the file by name.
        f.close();
        ASSERT_TRUE(EncryptConfigFile(QFile::encodeName(plain).constData(), QFile::encodeName(path).constData()));
    }
    // Each entry is the caption and the text joined by a bar, so one comparison covers number,
    // order and wording.
    QStringList Messages() const
    {
        QStringList m;
        for (const TRecordedMessage& r : sink.Messages)
            m << r.Caption + QLatin1Char('|') + r.Text;
        return m;
    }
    TQorNumber* N(const char* name) { return dm->Number(QLatin1String(name)); }

    QTemporaryDir dir;
    QTemporaryDir tempDir;
    QByteArray oldTemp;
};

TEST_F(OfflineDataModuleTest, DefaultsGiveTheKnownIniText)
{
    ASSERT_TRUE(dm->SaveConfiguration(Path("defaults.qor")));
    EXPECT_TRUE(sink.Messages.empty());
    const QByteArray text = Decrypted(Path("defaults.qor"));
    ASSERT_TRUE(text.endsWith("\r\n"));
    // Equal counts mean that no line feed stands without its carriage return.
    EXPECT_EQ(text.count('\n'), text.count("\r\n"));

    // The final CRLF is cut off first, or the split would add an empty last entry. The other lines
    // keep their carriage return, which is why the first line is compared with one and the last
    // without.
    const QList<QByteArray> lines = text.left(text.size() - 2).split('\n');
    QList<QByteArray> keys;
    int comandi = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].chopped(lines[i].endsWith('\r') ? 1 : 0);
        if (line == "[COMANDI]")
            comandi = i;
        else if (line.contains('='))
            keys << line;
    }
    EXPECT_EQ(lines.first(), "[CONFIGURAZIONE]\r");
    // 60 keys of CONFIGURAZIONE and the one key of COMANDI.
    ASSERT_EQ(keys.size(), 61);
    ASSERT_GT(comandi, 0);
    // Index 0 is the first section line and 1 to 60 are its keys, so the second section starts at
    // 61.
    EXPECT_EQ(comandi, 61); // after the 60 keys of CONFIGURAZIONE
    EXPECT_EQ(lines.last(), "RIPROGRAMMAZIONE=0");

    // One key per scalar parameter in creation order; the shared key stays where it came first.
    QStringList expected;
    // Two items can share one key name. The contains test keeps the first occurrence, as the file
    // does, so the list has one entry per key and not one per item.
    for (QObject* c : dm->Components())
        if (auto* n = qobject_cast<TQorNumber*>(c); n && n->FileSection() == "CONFIGURAZIONE"
                                                   && !expected.contains(n->FileKeyName()))
            expected << n->FileKeyName();
    ASSERT_EQ(expected.size(), 60);
    for (int i = 0; i < 60; ++i)
        EXPECT_TRUE(keys[i].startsWith(expected[i].toLatin1() + '=')) << keys[i].constData();

    // GIRI FUORI GIRI shows the rounding of a stored period: the default of 12000 rpm gives 117000
    // / 12000 = 9.75, held as 10, and 117000 / 10 reads back as 11700.
    for (const char* line : {"TIPO ACCENSIONE=4", "TEMPO DI SOVRAPPOSIZIONE=0.4", "RITARDO LETTURA SONDA=5",
                             "TPS PER AFFONDATA=2.8", "POSIZIONE DOPO CAMBIO=0", "GIRI FUORI GIRI=11700",
                             "TEMPERATURA PER CAMBIO=25", "NUMERO DI VOLTE ALTO=0.36"})
        EXPECT_TRUE(keys.contains(QByteArray(line))) << line;
}

TEST_F(OfflineDataModuleTest, SavedTextIsTheProfileFileText)
{
    // The same items written through the profile-file INI class give the same bytes.
    ASSERT_TRUE(N("TEMPO_SOVRAPPOSIZIONE")->SetDouble(0.72));
    ASSERT_TRUE(dm->SaveConfiguration(Path("saved.qor")));
    const QString profile = Path("profile.ini");
    {
        TIniFile ini(profile);
        for (QObject* c : dm->Components())
            if (auto* n = qobject_cast<TQorNumber*>(c)) {
                ASSERT_TRUE(n->WriteToFile(&ini));
            }
        // The file is read back by name below, so the text has to be on disk by then.
        ASSERT_TRUE(ini.UpdateFile());
    }
    QFile f(profile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(Decrypted(Path("saved.qor")), f.readAll());
}

TEST_F(OfflineDataModuleTest, SharedKeyHoldsTheLaterItem)
{
    // Both items write the same key. The one created later writes last, so the file holds 3 and
    // the 7 is lost; on loading, both items read the 3.
    ASSERT_TRUE(N("NPassiPrimoMagroPower")->SetInt(7));
    ASSERT_TRUE(N("NPassiTestMagroPower")->SetInt(3));
    ASSERT_TRUE(dm->SaveConfiguration(Path("shared.qor")));
    EXPECT_EQ(Decrypted(Path("shared.qor")).count("NUMERO DI PASSI AL PRIMO MAGRO IN SBANANATA="), 1);
    EXPECT_TRUE(Decrypted(Path("shared.qor")).contains("NUMERO DI PASSI AL PRIMO MAGRO IN SBANANATA=3\r\n"));
    ASSERT_TRUE(dm->LoadConfiguration(Path("shared.qor")));
    EXPECT_EQ(N("NPassiPrimoMagroPower")->GetInt(), 3);
    EXPECT_EQ(N("NPassiTestMagroPower")->GetInt(), 3);
}

TEST_F(OfflineDataModuleTest, SaveListsItemsThatCannotBeWritten)
{
    // An item without a key name cannot be written. The save goes on with the others, still
    // produces the file, and reports failure with the names of the items left out.
    N("CHECKUP")->SetFileKeyName(QString());
    EXPECT_FALSE(dm->SaveConfiguration(Path("partial.qor")));
    EXPECT_EQ(Messages(), QStringList{"File Error|It was impossible to save the following data::\nCHECKUP\n"});
    const QByteArray text = Decrypted(Path("partial.qor"));
    EXPECT_FALSE(text.contains("CHECKUP="));
    // One key fewer than the 61 of a full save.
    EXPECT_EQ(text.count('='), 60);
    // The wait dialog and the busy cursor are counted up and down; zero shows that the failing
    // path releases them too.
    EXPECT_EQ(waitHost.Record.Open, 0);
    EXPECT_EQ(waitHost.Record.BusyCursor, 0);
}

TEST_F(OfflineDataModuleTest, SaveProgressAndTexts)
{
    ASSERT_TRUE(dm->SaveConfiguration(Path("p.qor")));
    EXPECT_EQ(waitHost.Record.Captions, QStringList{"Downloading data to ECU "});
    EXPECT_EQ(waitHost.Record.Texts, QStringList{"Data being saved, please wait..."});
    // A save reports its progress 75 times and the last report is 98, so the bar is not expected
    // to reach 100.
    ASSERT_EQ(waitHost.Record.Progress.size(), 75u);
    EXPECT_EQ(waitHost.Record.Progress.back(), 98);
}

TEST_F(OfflineDataModuleTest, TargetThatCannotBeReplacedIsRefusedBeforeAnythingIsWritten)
{
    // A folder that bears the target's name cannot be replaced by a file, whichever user runs the
    // test, root included.
    QDir(dir.path()).mkdir("folder.qor");
    EXPECT_FALSE(dm->SaveConfiguration(Path("folder.qor")));
    EXPECT_EQ(Messages(), QStringList{"File Error|Error: File Access Denied"});
    // The refusal comes before the wait dialog is opened.
    EXPECT_EQ(waitHost.Record.Opened, 0);
    EXPECT_TRUE(QFileInfo(Path("folder.qor")).isDir());
}

TEST_F(OfflineDataModuleTest, FailedSaveKeepsThePreviousFileAndIsReported)
{
    QString target;
    QByteArray before;
    if (::geteuid() == 0) {
        target = "/proc/version"; // root writes into any folder, but not here
    } else {
        QDir(dir.path()).mkdir("locked");
        target = Path("locked/car.qor");
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the installer's previous file");
        f.close();
        // Without write permission on the folder no new file can be created in it, although the
        // old one stays readable for the comparison.
        QFile::setPermissions(Path("locked"), QFile::ReadOwner | QFile::ExeOwner);
    }
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Taken from the target itself, so one comparison serves both the prepared file and the
        // system file.
        before = f.readAll();
    }
    EXPECT_FALSE(dm->SaveConfiguration(target));
    ASSERT_EQ(sink.Messages.size(), 1u);
    EXPECT_EQ(sink.Messages[0].Caption, "File Error");
    // Either text is right: the target may be refused by the check made in advance or by the
    // writing itself.
    EXPECT_TRUE(sink.Messages[0].Text == "The file could not be written." || sink.Messages[0].Text == "Error: File Access Denied")
        << sink.Messages[0].Text.toStdString();
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // The locked folder exists for ordinary users only. It needs its write permission back before
    // the temporary folder can be emptied.
    if (::geteuid() != 0)
        QFile::setPermissions(Path("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(OfflineDataModuleTest, SaveReplacesAnExistingFileAndLeavesNoTemporaryFile)
{
    {
        QFile f(Path("car.qor"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // Three outcomes follow one another: a full save, a target that is refused, and a save with
    // one item missing.
    ASSERT_TRUE(dm->SaveConfiguration(Path("car.qor")));
    EXPECT_TRUE(Decrypted(Path("car.qor")).startsWith("[CONFIGURAZIONE]"));
    QDir(dir.path()).mkdir("folder.qor");
    EXPECT_FALSE(dm->SaveConfiguration(Path("folder.qor")));
    N("CHECKUP")->SetFileKeyName(QString());
    EXPECT_FALSE(dm->SaveConfiguration(Path("car2.qor")));
    // The plain text never outlives the save, whatever the outcome.
    EXPECT_TRUE(QDir(tempDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    // car2.qor is there although its save returned false, since a partial save still writes its
    // file. The folder does not count among the files, and any other file left beside them would
    // fail the comparison.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"car.qor", "car2.qor"}));
}

// A file written on a PC with the other decimal separator loads the same raw values.
TEST_F(OfflineDataModuleTest, FileWithTheOtherDecimalSeparatorLoadsTheSameValues)
{
    // German and Italian write a decimal comma, the C locale a point, so the two cases cover both
    // directions.
    struct TCase { QLocale Writer, Reader; };
    const TCase cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), QLocale::c()},
        {QLocale::c(), QLocale(QLocale::Italian, QLocale::Italy)},
    };
    // A QLocale made without arguments takes the current default, which is what has to be put back
    // after each load.
    const QLocale saved;
    for (const TCase& c : cases) {
        sink.Messages.clear();
        ASSERT_TRUE(N("TEMPO_SOVRAPPOSIZIONE")->SetDouble(0.56));
        ASSERT_TRUE(N("TPS_PER_AFFONDATA")->SetDouble(3.3));
        // Raw values are compared because they are exact; displayed numbers would bring rounding
        // into the comparison.
        QList<int> raw;
        for (QObject* o : dm->Components())
            if (auto* n = qobject_cast<TQorNumber*>(o))
                raw << n->RawValue();
        QLocale::setDefault(c.Writer);
        ASSERT_TRUE(dm->SaveConfiguration(Path("sep.qor")));
        QLocale::setDefault(c.Reader);
        // Without the reset the old values would still be in memory, and a load that changed
        // nothing would pass.
        dm->ResetAllToDefault();
        const bool loaded = dm->LoadConfiguration(Path("sep.qor"));
        // Restored before the checks, so they and the next case start from the original locale.
        QLocale::setDefault(saved);
        EXPECT_TRUE(loaded);
        EXPECT_TRUE(sink.Messages.empty());
        QList<int> back;
        for (QObject* o : dm->Components())
            if (auto* n = qobject_cast<TQorNumber*>(o))
                back << n->RawValue();
        EXPECT_EQ(back, raw);
    }
}

TEST_F(OfflineDataModuleTest, EmptyTextIsRefusedWhole)
{
    // The container itself is valid and deciphers to an empty text. What gets the file refused is
    // that no key is found in it.
    WriteConfigFile(Path("empty.qor"), QByteArray());
    // Not the default of 4, so a load that reset or partly wrote the items would show below.
    ASSERT_TRUE(N("TIPO_ACCENSIONE")->SetInt(2));
    EXPECT_FALSE(dm->LoadConfiguration(Path("empty.qor")));
    ASSERT_EQ(sink.Messages.size(), 1u);
    EXPECT_TRUE(sink.Messages[0].Text.startsWith("It's impossible to read TIPO_ACCENSIONE, TIPO_SEGNALE_GIRI, "));
    EXPECT_TRUE(sink.Messages[0].Text.endsWith("GiriFuoriGiri")) << sink.Messages[0].Text.toStdString();
    // The details begin with the path in the platform's own notation, on a line of its own.
    EXPECT_TRUE(sink.Messages[0].Details.startsWith(QDir::toNativeSeparators(Path("empty.qor")) + "\n"));
    EXPECT_EQ(N("TIPO_ACCENSIONE")->GetInt(), 2);
    EXPECT_EQ(waitHost.Record.Opened, 0);
}

TEST_F(OfflineDataModuleTest, ResetPutsEveryDefaultBack)
{
    int raw = 200;
    // InitData takes a pointer to the raw value. 200 is the default of neither item, so both have
    // something to be put back.
    N("GiriFuoriGiri")->InitData(&raw);
    N("TEMPO_SOVRAPPOSIZIONE")->InitData(&raw);
    N("TEMPO_SOVRAPPOSIZIONE")->SetDisableLimits(true);
    dm->ResetAllToDefault();
    // 117000 / 12000 = 9.75 rounds to 10. The reset puts this default in even though it lies past
    // the limit, so it must not go through a limit check.
    EXPECT_EQ(N("GiriFuoriGiri")->RawValue(), 10); // 12000 rpm, past its limit of 8000
    EXPECT_EQ(N("TEMPO_SOVRAPPOSIZIONE")->RawValue(), 101);
    EXPECT_FALSE(N("TEMPO_SOVRAPPOSIZIONE")->DisableLimits());
    EXPECT_EQ(N("TIPO_EMULAZIONE")->RawValue(), 64);
    EXPECT_EQ(N("FLAG_CONFIGURAZIONE_3")->RawValue(), 0);
}

// A listener that keeps each message as text in the form "number parameter".
class TMessageCounter : public QObject
{
public:
    bool event(QEvent* e) override
    {
        // From gives null for events of another kind, and those go on to QObject. Returning true
        // marks a message as handled.
        if (TMessage* m = TMessage::From(e)) {
            Messages << QStringLiteral("%1 %2").arg(m->Msg).arg(m->WParam);
            return true;
        }
        return QObject::event(e);
    }
    QStringList Messages;
};

TEST_F(OfflineDataModuleTest, RefreshTellsEveryListenerWithoutAnItem)
{
    // Registered with two items, so it is expected to hear twice, with parameter 0 as no single
    // item is meant.
    TMessageCounter listener;
    dm->Item("TIPO_TPS")->AddNotificationList(&listener);
    dm->Item("VAL_GIRI")->AddNotificationList(&listener);
    dm->RefreshAllControls();
    // No event loop runs between the call and this check, so the messages have to be delivered
    // directly and not queued.
    EXPECT_EQ(listener.Messages, (QStringList{"33139 0", "33139 0"}));
    // The listener ends with this test body while the items live until TearDown, so it must leave
    // their lists first.
    dm->Item("TIPO_TPS")->RemoveNotificationList(&listener);
    dm->Item("VAL_GIRI")->RemoveNotificationList(&listener);
}

// A packet record as the refresher hands it over: the byte count, then the bytes.
std::array<char, 256> Record(std::initializer_list<int> bytes)
{
    // The buffer starts as zeros and has room for 252 bytes after the four of the count.
    std::array<char, 256> r{};
    const std::int32_t n = std::int32_t(bytes.size());
    // The count is copied in the machine's own byte order, as a plain 32-bit integer in memory.
    std::memcpy(r.data(), &n, 4);
    int i = 4;
    for (int b : bytes)
        r[i++] = char(b);
    return r;
}

TEST_F(OfflineDataModuleTest, ClearingLiveValuesKeepsTheirConversions)
{
    // The first byte is the engine speed as a period: 117000 / 117 = 1000 rpm.
    auto r = Record({117, 128, 60, 70, 80, 90, 1, 2, 128});
    for (QObject* c : dm->Components())
        if (auto* p = qobject_cast<TQorPacketData*>(c))
            p->UpdateData(r.data());
    ASSERT_EQ(dm->Packet("VAL_GIRI")->GetInt(), 1000);
    dm->ClearLiveValues();
    for (QObject* c : dm->Components())
        if (auto* p = qobject_cast<TQorPacketData*>(c)) {
            EXPECT_EQ(p->RawValue(), 0) << p->Name().toStdString();
        }
    // Clearing sets the raw values to zero and nothing more. If a conversion were lost with them,
    // the next packet would be shown as a bare byte.
    EXPECT_EQ(dm->Packet("VAL_GIRI")->Transformation(), ttFormula);
    EXPECT_EQ(dm->Packet("VAL_TEMPERATURA")->Transformation(), ttNonLinearTabled);
}

TEST_F(OfflineDataModuleTest, StoppedEngineShowsZeroRpm)
{
    TQorPacketData* giri = dm->Packet("VAL_GIRI");
    // A first byte of 255 stands for a stopped engine. The formula would turn it into about 459
    // rpm, so the item drops the conversion and shows zero.
    auto stopped = Record({255, 0, 0, 0, 0, 0, 0, 0, 0});
    giri->UpdateData(stopped.data());
    EXPECT_EQ(giri->Transformation(), ttNone);
    EXPECT_EQ(giri->GetDouble(), 0.0);
    // Running comes after stopped on purpose: the formula has to return by itself with the next
    // ordinary value.
    auto running = Record({117, 0, 0, 0, 0, 0, 0, 0, 0});
    giri->UpdateData(running.data());
    EXPECT_EQ(giri->Transformation(), ttFormula);
    EXPECT_EQ(giri->GetDouble(), 1000.0);
}

TEST_F(OfflineDataModuleTest, BandLampsLightOneLampPerBand)
{
    TQorPacketData* tps = dm->Packet("FASCIA_TPS");
    TQorPacketData* lambda = dm->Packet("FASCIA_LAMBDA");
    // The byte at index 6 selects the lambda lamp and the one at index 7 the TPS lamp. The lamp of
    // that band is set to 100 and the others of its group to 0.
    auto bands = Record({0, 0, 0, 0, 0, 0, 1, 2, 0}); // lambda band 1, TPS band 2
    lambda->UpdateData(bands.data());
    tps->UpdateData(bands.data());
    const QMap<QString, int> lit = {
        {"LMDProgressFillLambda0", 0}, {"LMDProgressFillLambda1", 100}, {"LMDProgressFillLambda2", 0},
        {"LMDProgressFillTPS0", 0},    {"LMDProgressFillTPS1", 0},      {"LMDProgressFillTPS2", 100},
        {"LMDProgressFillTPS3", 0}};
    EXPECT_EQ(window.Lamps, lit);
    // The count is compared as well as the state, so writing the same values to the lamps again
    // would also be noticed.
    const int changes = window.LampChanges;
    // Lambda has bands 0 to 2 and TPS 0 to 3, so 3 and 5 both lie outside.
    auto outside = Record({0, 0, 0, 0, 0, 0, 3, 5, 0}); // no such bands
    lambda->UpdateData(outside.data());
    tps->UpdateData(outside.data());
    EXPECT_EQ(window.LampChanges, changes);
    EXPECT_EQ(window.Lamps, lit);
}

TEST_F(OfflineDataModuleTest, LanguageTextsGoToTheirTargetsInOrder)
{
    TRecordingLanguageTarget mainTexts, configTexts;
    // Both targets are attached before ApplyLanguage runs, since the texts are handed out during
    // that call.
    dm->SetMainWindowTexts(&mainTexts);
    dm->SetConfigWindowTexts(&configTexts);
    dm->ApplyLanguage();
    ASSERT_EQ(mainTexts.Log.size(), 13);
    EXPECT_EQ(mainTexts.Log[1], "text LabelMenu=MAIN MENU");
    EXPECT_EQ(mainTexts.Log[5], "text LabelUscita=Exit");
    EXPECT_EQ(mainTexts.Log[6], "text MenuFile=&File");
    EXPECT_EQ(mainTexts.Log[7], "text ActionEsci=&Exit");
    EXPECT_EQ(mainTexts.Log[12], "text ActionAbout=&Information on...");
    EXPECT_TRUE(mainTexts.Log[0].startsWith("caption ="));

    EXPECT_EQ(configTexts.Log[0], "text ButtonReset=Erase Memory");
    EXPECT_EQ(configTexts.Log[1], "caption =Car configuration menu");
    EXPECT_EQ(configTexts.Log[2], "text ButtonSoftConfig=Software Configuration Menu");
    // The position is looked up and not fixed, so more texts before it do no harm; what has to
    // hold is that the items of a box follow directly after its label.
    const int acc = int(configTexts.Log.indexOf("label QorComboTipoAcc=Ignition type or number of cylinders"));
    // indexOf gives -1 when the entry is missing, and the next line would then compare the wrong
    // entry.
    ASSERT_GE(acc, 0);
    EXPECT_EQ(configTexts.Log[acc + 1],
              "items QorComboTipoAcc=4 cylinder|5 cylinder|6 cylinder|8 cylinder|Dual coil|Single coil for cylinder");
    EXPECT_TRUE(configTexts.Log.contains("items QorComboCommutatore=Push-Button Only|With Level Gauge"));
    EXPECT_TRUE(configTexts.Log.contains("label QORValueEditTempoDiCicchetto=Priming Time"));
    EXPECT_EQ(configTexts.Log.last(), "label ValueEditExRifLambdaFuoriMin=O2 reference during cruise");

    const QStringList cached = {"ECU connected", "ECU not connected.", "Impossible to connect", "Check connection.",
                                "Connecting...", "Loading data from ECU", "Completed",
                                "Are you sure you want to erase the ECU memory?",
                                "The ECU currently connected is not compatible."};
    // The list above follows the order of TCachedText. A new text in the enumeration needs its
    // entry at the same place here.
    for (int t = 0; t < ctCachedTextCount; ++t)
        EXPECT_EQ(dm->CachedText(TCachedText(t)), cached[t]);

    // Another language replaces every text.
    dm->Translator()->SetLinguaCorrente(0);
    dm->ApplyLanguage();
    EXPECT_NE(dm->CachedText(ctConnected), "ECU connected");
    EXPECT_FALSE(dm->CachedText(ctConnected).isEmpty());
}

TEST_F(OfflineDataModuleTest, ConnectWithoutLibraryReportsNothing)
{
    // With no library name set, the connection attempt ends with 0 before any dialog, busy cursor
    // or message appears.
    EXPECT_EQ(dm->ConnectUnit(4, 0), 0);
    EXPECT_EQ(waitHost.Record.Opened, 0);
    EXPECT_EQ(waitHost.Record.BusyChanges, 0);
    EXPECT_TRUE(sink.Messages.empty());
    // Stopping counts as successful when no refresher is running.
    EXPECT_TRUE(dm->StopRefresher());
}

} // namespace

namespace {

// Engine speed = coefficient / raw period. The test has its own table so that the expected bytes
// do not come from the module. Types 0, 4 and 5 fall under the default: 117000 / 13 gives 9000
// rpm.
double RpmCoefficient(int IgnitionType)
{
    switch (IgnitionType) {
    case 1: return 93600.0;
    case 2: case 6: return 78000.0;
    case 3: return 58500.0;
    default: return 117000.0;
    }
}

// Loading a file offline and saving it gives the file back, whatever the ignition type and
// throttle sensor: the rules run on offline writes as on the unit's. The cases run one after
// the other on one module, so each load starts from the coefficients the one before left.
TEST_F(OfflineDataModuleTest, OfflineLoadThenSaveGivesTheFileBackForEveryIgnitionAndTpsKind)
{
    const QByteArray defaults = dm->ConfigurationText();
    for (int kind : {0, 1, 2, 3, 4, 5}) {
        // The type goes from 6 back to 0 when the kind changes. Thresholds read with the previous
        // type's coefficient would give wrong bytes, so the type has to take effect before them.
        for (int ignition = 0; ignition <= 6; ++ignition) {
            SCOPED_TRACE(testing::Message() << "ignition " << ignition << ", TPS kind " << kind);
            const double b = RpmCoefficient(ignition);
            // Thresholds as a unit of that ignition type holds them: a period, shown to the hundred.
            const auto rpm = [b](int raw) { return QByteArray::number(std::round(b / raw / 100.0) * 100.0, 'f', 0); };
            QByteArray text = WithValue(defaults, "TIPO ACCENSIONE", QByteArray::number(ignition));
            text = WithValue(text, "TIPO DI TPS", QByteArray::number(kind));
            text = WithValue(text, "GIRI FUORI GIRI", rpm(13));
            text = WithValue(text, "GIRI CUTOFF", rpm(60));
            text = WithValue(text, "GIRI_SBANANATA", rpm(33));
            text = WithValue(text, "RIFERIMENTO GIRI CAMBIO", rpm(45));
            text = WithValue(text, "TPS PER AFFONDATA", "3.7");
            text = WithValue(text, "TPS INIZIO FASCIA SBANANATA", "1.2");
            WriteConfigFile(Path("car.qor"), text);

            ASSERT_TRUE(dm->LoadConfiguration(Path("car.qor"))) << Messages().join('\n').toStdString();
            // The texts are compared whole, so a load that changes any other key is caught too.
            EXPECT_EQ(dm->ConfigurationText(), text);
            // The bytes the unit would get: periods of this ignition type, voltages by orientation.
            EXPECT_EQ(N("GiriFuoriGiri")->RawValue(), int(std::round(b / rpm(13).toDouble())));
            EXPECT_EQ(N("GiriCutOff")->RawValue(), int(std::round(b / rpm(60).toDouble())));
            const bool inverted = kind == 1 || kind == 3;
            // The bytes agree with a scale of 5 V over 255 steps: 3.7 V gives 188.7, so 189, and
            // 1.2 V gives 61.2, so 61. Kinds 1 and 3 run the other way and hold 255 minus that: 66
            // and 194.
            EXPECT_EQ(N("TPS_PER_AFFONDATA")->RawValue(), inverted ? 66 : 189);
            EXPECT_EQ(N("TPSSbananata")->RawValue(), inverted ? 194 : 61);
        }
    }
    EXPECT_TRUE(pauses.empty()); // no unit: the rules do not wait
}

// Values the file holds that no item can take: the whole file is refused before anything is
// written, naming them; a value outside the user limits that the byte can hold goes in.
TEST_F(OfflineDataModuleTest, CraftedValuesRefuseTheWholeFile)
{
    const QByteArray defaults = dm->ConfigurationText();
    // Key is the name in the file and Item the name of the parameter. The message gives the item
    // names, the details the keys.
    struct TCase { const char* Key; const char* Value; const char* Item; const char* Reason; };
    // The values fail in different ways: 4294967296 is 2^32 and would become 0 if cut to 32 bits,
    // 300 does not fit a byte, and 100 rpm needs a period of 117000 / 100 = 1170. 1e308 is still a
    // finite double, while 1e999 is beyond one and counts as no number.
    const TCase cases[] = {
        {"TPS PER AFFONDATA", "1e308", "TPS_PER_AFFONDATA", "outside what the parameter can hold"},
        {"POSIZIONE IN AFFONDATA", "4294967296", "POSIZIONE_IN_AFFONDATA", "outside what the parameter can hold"},
        {"MASSIMA APERTURA ATTUATORE", "300", "MASSIMA_APERTURA_ATTUATORE", "outside what the parameter can hold"},
        {"GIRI CUTOFF", "1e308", "GiriCutOff", "outside what the parameter can hold"},
        {"GIRI CUTOFF", "100", "GiriCutOff", "outside what the parameter can hold"}, // 1170 periods
        {"TIPO ACCENSIONE", "9", "TIPO_ACCENSIONE", "outside what the parameter can hold"},
        {"RITARDO LETTURA SONDA", "-5", "RITARDO_LETTURA_SONDA", "outside what the parameter can hold"},
        {"TEMPO DI SOVRAPPOSIZIONE", "nan", "TEMPO_SOVRAPPOSIZIONE", "not a number"},
        {"TEMPO DI SOVRAPPOSIZIONE", "1e999", "TEMPO_SOVRAPPOSIZIONE", "not a number"},
    };
    // The module is moved away from its defaults, as the files below are built from them. Any item
    // written despite the refusal would then differ from before.
    ASSERT_TRUE(N("POSIZIONE_IN_AFFONDATA")->SetInt(120));
    ASSERT_TRUE(N("TIPO_ACCENSIONE")->SetInt(2));
    const QByteArray before = dm->ConfigurationText();
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Key) + "=" + c.Value);
        // Messages of the previous case are dropped, so the count below belongs to this case.
        sink.Messages.clear();
        // Two refused values: both named, in catalogue order.
        QByteArray text = WithValue(defaults, c.Key, c.Value);
        // The second bad value shows that checking goes on after the first one and collects the
        // names.
        text = WithValue(text, "NUMERO DI VOLTE ALTO", "x");
        WriteConfigFile(Path("crafted.qor"), text);
        EXPECT_FALSE(dm->LoadConfiguration(Path("crafted.qor")));
        ASSERT_EQ(sink.Messages.size(), 1u);
        EXPECT_EQ(sink.Messages[0].Caption, "File Error");
        const QString message = sink.Messages[0].Text;
        EXPECT_TRUE(message.startsWith("It's impossible to read ")) << message.toStdString();
        // 24 is the length of "It's impossible to read ", so the names remain.
        QStringList named = message.mid(24).split(QStringLiteral(", "));
        // Both lists are sorted, so this compares which items are named, whatever their order in
        // the message.
        named.sort();
        QStringList expected{c.Item, "NUMERO_VOLTE_ALTO"};
        expected.sort();
        EXPECT_EQ(named, expected);
        EXPECT_TRUE(sink.Messages[0].Details.contains(QStringLiteral(" %1: %2").arg(c.Key, c.Reason)))
            << sink.Messages[0].Details.toStdString();
        EXPECT_EQ(dm->ConfigurationText(), before);
    }

    // Above the user limit (240) but within the byte: taken as it is.
    WriteConfigFile(Path("above.qor"), WithValue(defaults, "MASSIMA APERTURA ATTUATORE", "250"));
    sink.Messages.clear();
    ASSERT_TRUE(dm->LoadConfiguration(Path("above.qor")));
    // 250 is neither cut to the limit of 240 nor refused: loading checks what the byte can hold.
    EXPECT_EQ(N("MASSIMA_APERTURA_ATTUATORE")->RawValue(), 250);
}

TEST_F(OfflineDataModuleTest, SpecialAndOversizedFilesAreRefusedBeforeReading)
{
    const QString fifo = Path("fifo.qor");
    // Opening a FIFO for reading blocks until somebody writes to it, so the kind of file has to be
    // checked first or this test would hang. /dev/zero below would never come to an end.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    {
        QFile big(Path("big.qor"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // 200 * 1024 * 1024 = 209715200, the size quoted in the expected reason.
        ASSERT_TRUE(big.resize(200 * 1024 * 1024)); // sparse: no disk used
    }
    {
        QFile f(Path("short.qor"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ENCRYPTED_FILE_V_01.01 too short");
    }
    // The header and a key block, but a text that does not decipher.
    QByteArray garbled = QByteArray("ENCRYPTED_FILE_V_01.01") + QByteArray(144, '\x01') + QByteArray(64, 'x');
    {
        QFile f(Path("garbled.qor"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(garbled);
    }
    // Each refusal says what it is; only a file that does not decipher is a protection error.
    struct TCase { QString Path; const char* Text; const char* Reason; };
    // The last two cases have the same reason but another text: the user is told of a protection
    // error when the container has its proper form and its content does not decipher.
    const TCase cases[] = {
        {fifo, "This is not an ordinary file.", "not a regular file (a FIFO)"},
        {"/dev/zero", "This is not an ordinary file.", "not a regular file (a character device)"},
        {dir.path(), "This is not an ordinary file.", "not a regular file (a folder)"},
        {Path("big.qor"), "The file is too large to be a configuration file.", "larger than 1048576 bytes (209715200 bytes)"},
        {Path("missing.qor"), "The file could not be read.", "No such file or directory"},
        {Path("short.qor"), "This is not a configuration file.", "not a configuration file"},
        {Path("garbled.qor"), "Protection Error !", "not a configuration file"},
    };
    for (const TCase& c : cases) {
        sink.Messages.clear();
        EXPECT_FALSE(dm->LoadConfiguration(c.Path));
        ASSERT_EQ(sink.Messages.size(), 1u);
        EXPECT_EQ(sink.Messages[0].Caption, "File Error");
        EXPECT_EQ(sink.Messages[0].Text, c.Text) << c.Reason;
        EXPECT_EQ(sink.Messages[0].Details, QDir::toNativeSeparators(c.Path) + ": " + c.Reason);
    }
}

// A save stopped just before the new file replaces the old one: the old file is intact and no
// plain configuration text is anywhere, neither beside it nor in the temporary folder.
TEST_F(OfflineDataModuleTest, SaveKilledBeforeItsRenameLeavesNoPlainText)
{
    const QString target = Path("car.qor");
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the previous file");
    }
    // The child works on its own copy of the module and of the hook, while the files are shared.
    // The parent can therefore look at what the killed save left on disk.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // SIGKILL cannot be caught, so no destructor or clean-up code runs, as in a sudden stop of
        // the program.
        SetBeforeReplaceHook([](const QString&) { ::kill(::getpid(), SIGKILL); });
        dm->SaveConfiguration(target);
        ::_exit(0); // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A normal exit of the child means that the hook was not reached, and the checks below would
    // then prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "the previous file");
    EXPECT_TRUE(QDir(tempDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    // Hidden files are listed as well, so that a temporary name beginning with a dot is not
    // overlooked.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(left.size(), 2); // the old file and the complete new container
    for (const QString& name : left) {
        QFile g(dir.filePath(name));
        ASSERT_TRUE(g.open(QIODevice::ReadOnly));
        const QByteArray bytes = g.readAll();
        // The section name and the first key would both appear in a plain text; neither may be in
        // the old file or in the new container.
        EXPECT_FALSE(bytes.contains("CONFIGURAZIONE")) << name.toStdString();
        EXPECT_FALSE(bytes.contains("TIPO ACCENSIONE")) << name.toStdString();
    }
}

} // namespace
