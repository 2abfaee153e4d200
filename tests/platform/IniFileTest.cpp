/*
 * Drives TIniFile against a real file in a temporary folder and compares the raw bytes left on
 * disk, so line ends, order and spelling are checked along with the values read back. Tests build
 * the file either through WriteString or through Put, which lays down exact bytes, and Bytes shows
 * the result without going through the class under test. Writes show in the file as soon as
 * WriteString returns. A failed write returns false and is also remembered until UpdateFile
 * reports it.
 */
#include "IniFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class IniFileTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // The initialiser uses dir, so dir must stay declared above path. Nothing exists under this
    // name until a test writes it.
    QString path = dir.filePath(QStringLiteral("test.ini"));

    // Reads without text translation, so each CR LF shows as two bytes. The marker keeps a file
    // that can't be opened apart from one that is empty.
    QByteArray Bytes() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // A failed ASSERT_TRUE here leaves only Put, not the calling test. The data is flushed when f
    // goes out of scope, so the file is complete once Put returns.
    void Put(const QByteArray& b) const
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    }
};

TEST_F(IniFileTest, WritesSectionsAndKeysAsTheProfileRoutines)
{
    TIniFile ini(path);
    EXPECT_TRUE(ini.WriteString("CONFIGURAZIONE", "A", "1"));
    EXPECT_TRUE(ini.WriteString("CONFIGURAZIONE", "B", "2"));
    EXPECT_TRUE(ini.WriteString("COMANDI", "RIPROGRAMMAZIONE", "0"));
    EXPECT_TRUE(ini.WriteString("CONFIGURAZIONE", "C", "3"));   // new key: end of its own section
    EXPECT_TRUE(ini.WriteString("CONFIGURAZIONE", "A", "0.4")); // rewritten key: in place
    EXPECT_EQ(Bytes(), QByteArray("[CONFIGURAZIONE]\r\nA=0.4\r\nB=2\r\nC=3\r\n"
                                  "[COMANDI]\r\nRIPROGRAMMAZIONE=0\r\n"));
    // No write has failed on this object, so there is nothing to report and the answer is true.
    EXPECT_TRUE(ini.UpdateFile());
    QStringList sections, keys, values;
    ini.ReadSections(sections);
    EXPECT_EQ(sections, QStringList({"CONFIGURAZIONE", "COMANDI"}));
    // The section is found in lower case although the file has it in capitals, and the keys come
    // back in file order, with C last.
    ini.ReadSection("configurazione", keys);
    EXPECT_EQ(keys, QStringList({"A", "B", "C"}));
    ini.ReadSectionValues("CONFIGURAZIONE", values);
    EXPECT_EQ(values, QStringList({"A=0.4", "B=2", "C=3"}));
}

TEST_F(IniFileTest, EachWriteReachesTheFileAtOnce)
{
    TIniFile writer(path);
    ASSERT_TRUE(writer.WriteString("S", "k", "v1"));
    TIniFile reader(path);
    EXPECT_EQ(reader.ReadString("S", "k", "?"), QStringLiteral("v1"));
    ASSERT_TRUE(writer.WriteString("S", "k", "v2"));
    // The reader was made and had already read v1 before this write, so v2 can only appear if
    // ReadString looks at the file again instead of keeping its first answer.
    EXPECT_EQ(reader.ReadString("S", "k", "?"), QStringLiteral("v2"));
}

TEST_F(IniFileTest, NamesMatchWithoutRegardToCase)
{
    TIniFile ini(path);
    ASSERT_TRUE(ini.WriteString("Main", "Speed", "1"));
    ASSERT_TRUE(ini.WriteString("MAIN", "SPEED", "2"));
    // The second write finds the existing section and key and changes the value alone; the
    // spelling of the first write stays.
    EXPECT_EQ(Bytes(), QByteArray("[Main]\r\nSpeed=2\r\n"));
    EXPECT_EQ(ini.ReadString("main", "speed", "?"), QStringLiteral("2"));
    EXPECT_TRUE(ini.ValueExists("mAIN", "sPEED"));
    EXPECT_TRUE(ini.SectionExists("MaIn"));
}

TEST_F(IniFileTest, ReadsHandWrittenFilesAndKeepsTheLinesItIgnores)
{
    // The text mixes LF, CR LF and a lone CR as line ends, and puts blanks around the section
    // name, the key and the value.
    Put("; header comment\n"
        "stray=before\n"
        "[ Main ]\n"
        "  Speed  =  12  \r\n"
        "Mode\r"
        "; note\n"
        "\n"
        "[Other]\n"
        "x=\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("Main", "Speed", "?"), QStringLiteral("12"));
    // A line without "=" is no key, so the default comes back. The stray line below fails for
    // another reason: it stands before the first section.
    EXPECT_EQ(ini.ReadString("Main", "Mode", "?"), QStringLiteral("?"));
    EXPECT_EQ(ini.ReadString("Main", "stray", "?"), QStringLiteral("?"));
    // A key with nothing after "=" exists and gives an empty text, not the default. QString()
    // compares equal to an empty string, null or not.
    EXPECT_EQ(ini.ReadString("Other", "x", "?"), QString());
    EXPECT_TRUE(ini.ValueExists("Other", "x"));
    QStringList keys;
    ini.ReadSection("Main", keys);
    EXPECT_EQ(keys, QStringList({"Speed"}));

    // The new key goes after the last line of Main that isn't blank, so the blank line still
    // separates the sections. The rewrite turns every line end into CR LF but leaves the blanks,
    // comments and ignored lines as they were.
    ASSERT_TRUE(ini.WriteString("Main", "New", "n"));
    EXPECT_EQ(Bytes(), QByteArray("; header comment\r\n"
                                  "stray=before\r\n"
                                  "[ Main ]\r\n"
                                  "  Speed  =  12  \r\n"
                                  "Mode\r\n"
                                  "; note\r\n"
                                  "New=n\r\n"
                                  "\r\n"
                                  "[Other]\r\n"
                                  "x=\r\n"));
}

TEST_F(IniFileTest, TheFirstOfTwoSectionsOfOneNameIsUsed)
{
    // [S] and [s] count as one name, and j stands only in the second of them.
    Put("[S]\r\nk=1\r\n[T]\r\nk=t\r\n[s]\r\nk=2\r\nj=3\r\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("S", "k", "?"), QStringLiteral("1"));
    EXPECT_EQ(ini.ReadString("S", "j", "?"), QStringLiteral("?"));
    // Since j isn't found in the first section, it is added there; the j=3 further down stays
    // untouched.
    ASSERT_TRUE(ini.WriteString("S", "j", "4"));
    EXPECT_EQ(Bytes(), QByteArray("[S]\r\nk=1\r\nj=4\r\n[T]\r\nk=t\r\n[s]\r\nk=2\r\nj=3\r\n"));
}

TEST_F(IniFileTest, MissingFileReadsAsEmptyAndIsNotCreatedByReads)
{
    TIniFile ini(path);
    // The list starts filled to show that ReadSections empties it even when there is no file to
    // read.
    QStringList list{"stale"};
    EXPECT_EQ(ini.ReadString("S", "k", "def"), QStringLiteral("def"));
    EXPECT_EQ(ini.ReadInteger("S", "k", 5), 5);
    ini.ReadSections(list);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_FALSE(ini.SectionExists("S"));
    EXPECT_FALSE(ini.ValueExists("S", "k"));
    // Deleting from a file that isn't there must not create an empty one, which the last check
    // confirms.
    ini.DeleteKey("S", "k");
    ini.EraseSection("S");
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(IniFileTest, TextIsLatin1)
{
    TIniFile ini(path);
    ASSERT_TRUE(ini.WriteString("S", "T", QString::fromUtf8("87 \u00b0C \u00e8")));
    // Each character becomes one byte: the degree sign B0, the accented e E8. The literal is split
    // after \xb0 because C is a hexadecimal digit and would otherwise be taken into the escape.
    EXPECT_EQ(Bytes(), QByteArray("[S]\r\nT=87 \xb0" "C \xe8\r\n"));
    EXPECT_EQ(ini.ReadString("S", "T", ""), QString::fromUtf8("87 \u00b0C \u00e8"));
}

TEST_F(IniFileTest, WriteFailsWhenTheFileCannotBeWritten)
{
    // The target is a folder, or lies below a plain file: nothing can be written there.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.ini"));
    TIniFile onFolder(dir.filePath("folder.ini"));
    EXPECT_FALSE(onFolder.WriteString("S", "k", "v"));
    EXPECT_FALSE(onFolder.WriteInteger("S", "k", 1));
    // The two failures above give a single false; that call clears the record, so the next one
    // gives true.
    EXPECT_FALSE(onFolder.UpdateFile()); // the failed writes are reported once
    EXPECT_TRUE(onFolder.UpdateFile());

    Put("[S]\r\nk=1\r\n");
    // Here path is a plain file, so it can't serve as a folder for inner.ini. The bytes checked
    // afterwards show that the attempt left it alone.
    TIniFile belowFile(path + "/inner.ini");
    EXPECT_FALSE(belowFile.WriteString("S", "k", "v"));
    EXPECT_EQ(Bytes(), QByteArray("[S]\r\nk=1\r\n"));

    // The braces matter: with QString() this line would declare a function instead of an object.
    TIniFile unnamed(QString{});
    EXPECT_FALSE(unnamed.WriteString("S", "k", "v"));
}

TEST_F(IniFileTest, WriteRefusesTextThatWouldChangeTheFileStructure)
{
    TIniFile ini(path);
    ASSERT_TRUE(ini.WriteString("S", "k", "1"));
    // Each refused text would read back as something else: a line break starts a new line, "a=b"
    // would split into key a and value "b=1", and "]" would end the section name early.
    EXPECT_FALSE(ini.WriteString("S", "k", "2\r\n[Evil]\r\nx=1"));
    EXPECT_FALSE(ini.WriteString("S", "a=b", "1"));
    EXPECT_FALSE(ini.WriteString("S", "", "1"));
    EXPECT_FALSE(ini.WriteString("S]x", "k", "1"));
    EXPECT_FALSE(ini.WriteString("S\nT", "k", "1"));
    EXPECT_EQ(Bytes(), QByteArray("[S]\r\nk=1\r\n"));
    // Refused text counts as a failed write too, so UpdateFile reports it.
    EXPECT_FALSE(ini.UpdateFile());
    // A value may hold "=" and blanks inside.
    ASSERT_TRUE(ini.WriteString("S", "k", "a = b"));
    // The line is "k=a = b", and only its first "=" separates key from value.
    EXPECT_EQ(ini.ReadString("S", "k", ""), QStringLiteral("a = b"));
}

TEST_F(IniFileTest, EraseSectionAndDeleteKeyRewriteTheFile)
{
    TIniFile ini(path);
    ASSERT_TRUE(ini.WriteString("A", "x", "1"));
    ASSERT_TRUE(ini.WriteString("A", "y", "2"));
    ASSERT_TRUE(ini.WriteString("B", "z", "3"));
    // Name and key differ in case from what was written and still match. The section keeps its
    // other key and its place.
    ini.DeleteKey("a", "X");
    EXPECT_EQ(Bytes(), QByteArray("[A]\r\ny=2\r\n[B]\r\nz=3\r\n"));
    ini.EraseSection("a");
    EXPECT_EQ(Bytes(), QByteArray("[B]\r\nz=3\r\n"));
    // Neither name exists, so both calls must leave the bytes unchanged.
    ini.DeleteKey("B", "missing");
    ini.EraseSection("missing");
    EXPECT_EQ(Bytes(), QByteArray("[B]\r\nz=3\r\n"));
}

} // namespace
