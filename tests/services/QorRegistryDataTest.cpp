// Settings kept under the current user's key, over QSettings pointed at a temporary folder.

#include "QorRegistryData.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The last two parts match the organisation and application names that Stored() passes to
// QSettings.
const QString Key = QStringLiteral("software\\qor srl\\ZTD305");

class QorRegistryDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A new path affects just the QSettings objects made after the call, so it is set here,
        // before a test can use Program() or Stored().
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    }
    // The program's settings: one integer "Language" with default 0.
    std::unique_ptr<TQorRegistryData> Program()
    {
        // Handed out by pointer so that a test decides when the object dies, because destruction
        // also saves. The list line is "name=default": a load that finds nothing leaves Language
        // at 0.
        auto r = std::make_unique<TQorRegistryData>();
        r->SetKeyName(Key);
        r->SetIntegerDataList({QStringLiteral("Language=0")});
        return r;
    }
    // The stored settings, as another reader of the same key sees them.
    std::unique_ptr<QSettings> Stored()
    {
        // A new object per call. When it is used as a temporary, as in Stored()->setValue(...),
        // its destructor writes the change out at the end of that statement.
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("qor srl"),
                                           QStringLiteral("ZTD305"));
    }
    // As a fixture member it outlives the locals of the test body, so objects that save on
    // destruction still find the folder.
    QTemporaryDir dir;
};

} // namespace

TEST_F(QorRegistryDataTest, FirstRunKeepsTheDefaultAndDestructionStoresIt)
{
    {
        auto r = Program();
        // False means that at least one declared value was not found. The default stays usable,
        // and leaving the scope then stores it.
        EXPECT_FALSE(r->LoadData());
        EXPECT_EQ(r->GetIntData(QStringLiteral("Language")), 0);
    }
    auto s = Stored();
    ASSERT_TRUE(s->contains(QStringLiteral("Language")));
    EXPECT_EQ(s->value(QStringLiteral("Language")).toInt(), 0);
}

TEST_F(QorRegistryDataTest, ChangesStayInMemoryUntilSaved)
{
    Stored()->setValue(QStringLiteral("Language"), 1);
    auto r = Program();
    EXPECT_TRUE(r->LoadData());
    EXPECT_EQ(r->GetIntData(QStringLiteral("Language")), 1);
    r->SetIntData(QStringLiteral("Language"), 2);
    EXPECT_EQ(r->GetIntData(QStringLiteral("language")), 2); // names ignore case
    // SetIntData changed the list in memory alone, so the store still has 1 until SaveData runs.
    EXPECT_EQ(Stored()->value(QStringLiteral("Language")).toInt(), 1);
    EXPECT_TRUE(r->SaveData());
    EXPECT_EQ(Stored()->value(QStringLiteral("Language")).toInt(), 2);

    // A second object starts from the default 0, so reading 2 proves that the value came from the
    // store.
    auto next = Program();
    EXPECT_TRUE(next->LoadData());
    EXPECT_EQ(next->GetIntData(QStringLiteral("Language")), 2);
}

TEST_F(QorRegistryDataTest, OnlyDeclaredSettingsAreReadOrWritten)
{
    Stored()->setValue(QStringLiteral("Other"), 5);
    auto r = Program();
    r->LoadData();
    // A name that is in the store but not in the lists reads as 0 or as empty text, the same as an
    // unknown one.
    EXPECT_EQ(r->GetIntData(QStringLiteral("Other")), 0);
    EXPECT_EQ(r->GetStringData(QStringLiteral("Other")), QString());
    EXPECT_EQ(r->GetCount(TQorRegistryData::lkInteger), 1);
    EXPECT_EQ(r->GetCount(TQorRegistryData::lkString), 0);
    // 3 is neither list kind, and the count for such a kind is 0.
    EXPECT_EQ(r->GetCount(3), 0);
    EXPECT_TRUE(r->SaveData());
    // Saving writes the declared names and leaves other entries under the key as they were.
    EXPECT_EQ(Stored()->value(QStringLiteral("Other")).toInt(), 5);
}

TEST_F(QorRegistryDataTest, EmptyTextRemovesTheSettingSoTheStoreKeepsItsValue)
{
    auto r = Program();
    // Setting a name that was not declared adds it to the string list, so the next save includes
    // it.
    r->SetStringData(QStringLiteral("Port"), QStringLiteral("COM2"));
    r->SetStringData(QStringLiteral("Owner"), QStringLiteral("Officina"));
    ASSERT_TRUE(r->SaveData());
    // Empty text takes the line out of the list instead of storing an empty value. The second save
    // no longer knows Port, which is why the store keeps COM2 while Owner changes to Garage.
    r->SetStringData(QStringLiteral("port"), QString());
    EXPECT_EQ(r->StringDataList(), QStringList{QStringLiteral("Owner=Officina")});
    r->SetStringData(QStringLiteral("Owner"), QStringLiteral("Garage"));
    ASSERT_TRUE(r->SaveData());
    EXPECT_EQ(Stored()->value(QStringLiteral("Port")).toString(), QStringLiteral("COM2"));
    EXPECT_EQ(Stored()->value(QStringLiteral("Owner")).toString(), QStringLiteral("Garage"));
}

TEST_F(QorRegistryDataTest, AssignedListsAreCleaned)
{
    TQorRegistryData r;
    QStringList lines = {QStringLiteral("  Language=1 \t"), QStringLiteral("Mode=fast"), QStringLiteral("NoEquals")};
    // The caller's list is changed too: lines are trimmed and those without an equals sign are
    // dropped. The integer list goes one step further and turns a value that is no number into 0,
    // so "Mode=fast" is kept as "Mode=0" while the caller still sees "Mode=fast".
    r.SetStringList(TQorRegistryData::lkInteger, lines);
    EXPECT_EQ(r.IntegerDataList(), (QStringList{QStringLiteral("Language=1"), QStringLiteral("Mode=0")}));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Language=1"), QStringLiteral("Mode=fast")}));

    QStringList texts = {QStringLiteral(" Name = a b "), QStringLiteral("x")};
    r.SetStringList(TQorRegistryData::lkString, texts);
    EXPECT_EQ(r.StringDataList(), QStringList{QStringLiteral("Name = a b")});
    // Trimming touches just the ends of the line. The blanks around the equals sign belong to the
    // name and the value, so the name is "Name " with its blank.
    EXPECT_EQ(r.GetStringData(QStringLiteral("Name ")), QStringLiteral(" a b"));

    QStringList other = {QStringLiteral(" a=1 "), QStringLiteral("b")};
    // With an unknown kind the passed list is still cleaned, but neither stored list takes it; the
    // string list keeps its single line.
    r.SetStringList(3, other);
    EXPECT_EQ(other, QStringList{QStringLiteral("a=1")});
    EXPECT_EQ(r.GetCount(TQorRegistryData::lkString), 1);
}

TEST_F(QorRegistryDataTest, MissingValuesAskTheHandlersAndTheRestStillLoads)
{
    {
        // The inner scope ends before the load, so these values are written out by then.
        auto s = Stored();
        s->setValue(QStringLiteral("Port"), QStringLiteral("USB"));
        s->setValue(QStringLiteral("Baud"), QStringLiteral("fast")); // a text where an integer belongs
        s->setValue(QStringLiteral("Retries"), 4);
    }
    TQorRegistryData r;
    r.SetKeyName(Key);
    r.SetStringDataList({QStringLiteral("Port=COM1"), QStringLiteral("Owner=none")});
    r.SetIntegerDataList({QStringLiteral("Baud=9600"), QStringLiteral("Language=1"), QStringLiteral("Retries=3")});
    QStringList askedInt, askedText;
    // The handler gets the current default by reference and may replace it. Language goes from 1
    // to 2 here, while Baud is left alone and stays 9600.
    r.OnMissingIntegerValue = [&](TQorRegistryData* sender, const QString& name, int& value) {
        EXPECT_EQ(sender, &r);
        askedInt << name + u'=' + QString::number(value);
        if (name == QLatin1String("Language"))
            value = 2;
    };
    r.OnMissingStringValue = [&](TQorRegistryData*, const QString& name, QString& value) { askedText << name + u'=' + value; };
    // One missing value makes the result false, but loading goes on: Retries comes last in its
    // list and still gets 4 from the store.
    EXPECT_FALSE(r.LoadData());
    // Baud is asked for although it is stored, because "fast" is not an integer and counts as
    // missing. The calls follow the order of the list.
    EXPECT_EQ(askedInt, (QStringList{QStringLiteral("Baud=9600"), QStringLiteral("Language=1")}));
    EXPECT_EQ(askedText, QStringList{QStringLiteral("Owner=none")});
    EXPECT_EQ(r.GetStringData(QStringLiteral("Port")), QStringLiteral("USB"));
    EXPECT_EQ(r.GetStringData(QStringLiteral("Owner")), QStringLiteral("none"));
    EXPECT_EQ(r.GetIntData(QStringLiteral("Baud")), 9600);
    EXPECT_EQ(r.GetIntData(QStringLiteral("Language")), 2);
    EXPECT_EQ(r.GetIntData(QStringLiteral("Retries")), 4);
    r.SetKeyName(QString()); // nothing saved on destruction
}

TEST_F(QorRegistryDataTest, NoKeyNameOrAKeyThatCannotBeCreatedFailsAndKeepsTheLists)
{
    TQorRegistryData unnamed;
    unnamed.SetIntegerDataList({QStringLiteral("Language=2")});
    EXPECT_FALSE(unnamed.LoadData());
    EXPECT_FALSE(unnamed.SaveData());
    // A failed load or save leaves the value in memory as it was set.
    EXPECT_EQ(unnamed.GetIntData(QStringLiteral("Language")), 2);

    // A file where the organisation's folder should be: the key can be neither opened nor made.
    QFile blocker(dir.filePath(QStringLiteral("qor srl")));
    // An empty file now has the folder's name, so no settings file can be created below it.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto r = Program();
    r->SetIntData(QStringLiteral("Language"), 2);
    EXPECT_FALSE(r->LoadData());
    EXPECT_EQ(r->GetIntData(QStringLiteral("Language")), 2);
    EXPECT_FALSE(r->SaveData());
}

TEST_F(QorRegistryDataTest, DeleteRemovesFromTheListAndOnRequestFromTheStore)
{
    {
        auto s = Stored();
        s->setValue(QStringLiteral("Language"), 1);
        s->setValue(QStringLiteral("Port"), QStringLiteral("COM3"));
    }
    auto r = Program();
    r->SetStringData(QStringLiteral("Port"), QStringLiteral("COM1"));
    // With false the list alone loses the name, and the stored COM3 stays.
    r->DeleteStringValue(QStringLiteral("Port"), false);
    EXPECT_EQ(r->GetCount(TQorRegistryData::lkString), 0);
    EXPECT_TRUE(Stored()->contains(QStringLiteral("Port")));
    // With true the stored entry goes as well, and the lower-case name still finds "Language".
    r->DeleteIntegerValue(QStringLiteral("language"), true);
    EXPECT_EQ(r->GetCount(TQorRegistryData::lkInteger), 0);
    EXPECT_FALSE(Stored()->contains(QStringLiteral("Language")));
    EXPECT_TRUE(Stored()->contains(QStringLiteral("Port")));
}

TEST_F(QorRegistryDataTest, ASaveThatChangesNothingLeavesTheFileAlone)
{
    // What the store holds before the save, and whether the save must write the file.
    struct TCase
    {
        const char* Stored; // the settings file's [General] lines
        bool Written;
    } cases[] = {
        {"Language=1\nPort=COM2\n", false},
        {"language=1\nport=COM2\n", false}, // names ignore case
        {"Language=1\n", true},             // a value missing
        {"Language=2\nPort=COM2\n", true},  // a value that differs
        {"Language=fast\nPort=COM2\n", true}, // a text where an integer belongs
        {"Language=1\nPort=COM2, COM3\n", true}, // a list where a text belongs
    };
    const QString file = dir.filePath(QStringLiteral("qor srl/ZTD305.conf"));
    // Three days back is far enough that a write during the test shows in the file time, however
    // coarse the file system's clock is.
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-3);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Stored);
        {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray("[General]\n") + c.Stored);
            // The text must reach the file before its time is set; a buffered write at closing
            // would move the time to now.
            f.flush();
            ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
        }
        auto r = Program();
        r->SetStringDataList({QStringLiteral("Port=COM1")});
        // The result is not checked because some cases lack a usable value. The two calls below
        // bring the lists to the same content in all cases, so the stored text alone decides
        // whether a write is needed.
        r->LoadData();
        r->SetIntData(QStringLiteral("Language"), 1);
        r->SetStringData(QStringLiteral("Port"), QStringLiteral("COM2"));
        EXPECT_TRUE(r->SaveData());
        // Destruction saves once more, so it comes before the time check: neither save may touch a
        // file that already matches.
        r.reset();
        EXPECT_EQ(QFileInfo(file).lastModified().toUTC() != old, c.Written);
        auto s = Stored();
        EXPECT_EQ(s->value(QStringLiteral("Language")).toInt(), 1);
        EXPECT_EQ(s->value(QStringLiteral("Port")).toString(), QStringLiteral("COM2"));
    }
}
