// INI access to a memory block: parsing, lookups, writing back into a new block.

#include "MemIniData.h"

#include <QFile>
#include <QTemporaryDir>

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A block as the configuration file's decryption produces it: length, text, no NUL.
struct TBlock
{
    // Uses the real text size as the stored length, so the header and the text agree.
    explicit TBlock(const QByteArray& Text) : TBlock(Text, qint32(Text.size())) {}
    // Length goes into the header unchecked, while size stays the true allocation of 4 +
    // Text.size(). A test can thus build a header that claims more bytes than exist, or a negative
    // count, without the block itself being short.
    TBlock(const QByteArray& Text, qint32 Length)
    {
        size = 4 + Text.size();
        data = new char[size_t(size)];
        // The length is stored low byte first. Going through unsigned keeps the shifts well
        // defined for negative lengths: 12 becomes 0c 00 00 00 and -1 becomes four ff bytes.
        const quint32 l = quint32(Length);
        for (int i = 0; i < 4; ++i)
            data[i] = char((l >> (8 * i)) & 0xff);
        std::memcpy(data + 4, Text.constData(), size_t(Text.size()));
    }
    ~TBlock() { delete[] data; }
    // The destructor frees data, so a copy would free the same array twice.
    TBlock(const TBlock&) = delete;
    TBlock& operator=(const TBlock&) = delete;
    qint32 Length() const
    {
        // Each byte passes through quint8 first. Where char is signed, a byte of 0x80 or more
        // would otherwise be sign-extended and fill the higher bytes with ones.
        return qint32(quint32(quint8(data[0])) | (quint32(quint8(data[1])) << 8) | (quint32(quint8(data[2])) << 16)
                      | (quint32(quint8(data[3])) << 24));
    }
    // Relies on the header, so it may be called just for blocks whose stored length is between 0
    // and size - 4.
    QByteArray Text() const { return QByteArray(data + 4, Length()); }

    char* data = nullptr;
    qsizetype size = 0;
};

// GetStrings appends to the list it is given, so the list starts empty here and the result is the
// content alone.
QStringList Content(const TMemIniData& ini)
{
    QStringList lines;
    ini.GetStrings(lines);
    return lines;
}

} // namespace

TEST(MemIniDataTest, EmptyOrNullOrDamagedBlocksGiveNoSections)
{
    // An empty text still makes a four-byte block with length 0, which differs from the null
    // pointer with size 0 tried next.
    TBlock empty{QByteArray()};
    EXPECT_TRUE(Content(TMemIniData(&empty.data, empty.size)).isEmpty());
    char* null = nullptr;
    EXPECT_TRUE(Content(TMemIniData(&null, 0)).isEmpty());

    const QByteArray text("[Main]\r\nSpeed=12\r\n");
    // The text has 18 bytes, so 19 is the smallest length that runs past the end. The largest
    // value would overflow a 32-bit sum once the four header bytes are added. The smallest is
    // written as a subtraction because 2147483648 does not fit an int literal.
    for (qint32 bad : {qint32(-1), qint32(-2147483647 - 1), qint32(text.size() + 1), qint32(0x7fffffff)}) {
        TBlock b(text, bad);
        TMemIniData ini(&b.data, b.size);
        EXPECT_TRUE(Content(ini).isEmpty()) << bad;
        EXPECT_EQ(ini.ReadString(QStringLiteral("Main"), QStringLiteral("Speed"), QStringLiteral("d")), QStringLiteral("d"));
    }
    TBlock shortBlock(text);
    // The size passed in decides, not the real allocation: the block is complete, but 3 bytes
    // cannot hold the four-byte length.
    TMemIniData tooSmall(&shortBlock.data, 3); // not even the length fits
    EXPECT_TRUE(Content(tooSmall).isEmpty());
}

TEST(MemIniDataTest, ParsesSectionsKeysCommentsAndBareWords)
{
    // The block mixes CR LF, a lone LF and a lone CR, and all three end a line. The comment line
    // is dropped. Blanks around the name and at the line's end go, but those after the equals sign
    // stay, giving "Speed=  12". The closing empty string in the content is the blank line written
    // after a section.
    TBlock b("[Main]\r\n   Speed  =  12  \r\n; a comment\nMode\r");
    TMemIniData ini(&b.data, b.size);
    EXPECT_EQ(Content(ini), (QStringList{QStringLiteral("[Main]"), QStringLiteral("Speed=  12"), QStringLiteral("Mode"), QString()}));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Main"), QStringLiteral("Speed"), QString()), QStringLiteral("  12"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("MAIN"), QStringLiteral("speed"), QString()), QStringLiteral("  12"));
    // ReadString hands back the two leading blanks, while the integer reading of the same value
    // accepts them and gives 12.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("main"), QStringLiteral("SPEED"), 0), 12);
    QStringList idents;
    ini.ReadSection(QStringLiteral("Main"), idents);
    // A bare word has no name, so "Mode" shows up as an empty identifier.
    EXPECT_EQ(idents, (QStringList{QStringLiteral("Speed"), QString()}));
    // The switch acts on content that is already parsed, and it covers section names as well as
    // key names.
    ini.SetCaseSensitive(true);
    EXPECT_EQ(ini.ReadString(QStringLiteral("MAIN"), QStringLiteral("Speed"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Main"), QStringLiteral("speed"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Main"), QStringLiteral("Speed"), QStringLiteral("d")), QStringLiteral("  12"));
}

TEST(MemIniDataTest, MalformedLinesFollowTheParsingRules)
{
    // "Lost=1" stands before any section and cannot be reached through A. "[ A ]" loses its inner
    // blanks. "[Open" has no closing bracket, so it stays an ordinary line of A. "=x" is a value
    // with an empty name, and "[]" opens a section with an empty name.
    TBlock b("Lost=1\r\n[ A ]\r\nKey= value\r\n[Open\r\n=x\r\n[]\r\n");
    TMemIniData ini(&b.data, b.size);
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("Key"), QString()), QStringLiteral(" value"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("Lost"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QString(), QStringLiteral("d")), QStringLiteral("x"));
    QStringList sections, values;
    ini.ReadSections(sections);
    EXPECT_EQ(sections, (QStringList{QStringLiteral("A"), QString()}));
    ini.ReadSectionValues(QStringLiteral("A"), values);
    EXPECT_EQ(values, (QStringList{QStringLiteral("Key= value"), QStringLiteral("[Open"), QStringLiteral("=x")}));
}

TEST(MemIniDataTest, SameSectionTwiceReachesOnlyTheFirst)
{
    // The two headers differ just in letter case and are kept as separate sections, but a lookup
    // stops at the first match. Key j is in the second one, so asking for it gives the default.
    TBlock b("[S]\r\nk=1\r\n[s]\r\nk=2\r\nj=3\r\n");
    TMemIniData ini(&b.data, b.size);
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("1"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("s"), QStringLiteral("j"), QStringLiteral("d")), QStringLiteral("d"));
    // The whole line is replaced, so the name takes the spelling of the call: "k=1" becomes "K=9".
    // The second section keeps its "k=2".
    ini.WriteString(QStringLiteral("s"), QStringLiteral("K"), QStringLiteral("9"));
    EXPECT_EQ(Content(ini), (QStringList{QStringLiteral("[S]"), QStringLiteral("K=9"), QString(), QStringLiteral("[s]"),
                                         QStringLiteral("k=2"), QStringLiteral("j=3"), QString()}));
    // Erasing takes away the first match alone. The second section then becomes the first of its
    // name, and its j can be read.
    ini.EraseSection(QStringLiteral("S"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("j"), QString()), QStringLiteral("3"));
}

TEST(MemIniDataTest, WritesCreateDeletesRemoveAndDuplicateKeysKeepTheFirst)
{
    TBlock b("[Main]\r\nA=1\r\nB=2\r\nA=3\r\n");
    TMemIniData ini(&b.data, b.size);
    ini.WriteString(QStringLiteral("New"), QStringLiteral("X"), QStringLiteral("5"));
    const QStringList content = Content(ini);
    // A new section goes to the end, so the last three lines are its header, its key and the blank
    // line that closes it.
    EXPECT_EQ(content.mid(content.size() - 3), (QStringList{QStringLiteral("[New]"), QStringLiteral("X=5"), QString()}));
    // Deletes the first match, "A=1", ignoring case. The later "A=3" remains and now answers the
    // lookup.
    ini.DeleteKey(QStringLiteral("Main"), QStringLiteral("a"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Main"), QStringLiteral("A"), QString()), QStringLiteral("3"));
    // Deleting a missing key, or naming a missing section, changes nothing; the values read back
    // below would show it.
    ini.DeleteKey(QStringLiteral("Main"), QStringLiteral("Nope"));
    ini.DeleteKey(QStringLiteral("Nope"), QStringLiteral("A"));
    ini.EraseSection(QStringLiteral("Nope"));
    EXPECT_TRUE(ini.WriteInteger(QStringLiteral("Main"), QStringLiteral("B"), 7));
    QStringList values;
    ini.ReadSectionValues(QStringLiteral("Main"), values);
    EXPECT_EQ(values, (QStringList{QStringLiteral("B=7"), QStringLiteral("A=3")}));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("new")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("Main"), QStringLiteral("A")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Main"), QStringLiteral("Z")));
}

TEST(MemIniDataTest, UpdateFileWritesANewBlockWithLengthTextAndNul)
{
    // The object gets the address of the pointer, not the pointer, so UpdateFile can put a newly
    // allocated block into this variable even when it starts out null.
    char* block = nullptr;
    TMemIniData ini(&block, 0);
    ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
    ASSERT_TRUE(ini.UpdateFile());
    ASSERT_NE(block, nullptr);
    // The text is 5 bytes of header line, 5 of key line and 2 of blank line, 12 in all.
    TBlock expected("[S]\r\nk=v\r\n\r\n");
    EXPECT_EQ(std::memcmp(block, expected.data, 4), 0); // length 12
    EXPECT_EQ(expected.Length(), 12);
    EXPECT_EQ(QByteArray(block + 4, 12), QByteArray("[S]\r\nk=v\r\n\r\n"));
    // The NUL sits at 4 + 12 = 16. It counts in the block size of 17 but not in the stored length
    // of 12.
    EXPECT_EQ(block[16], '\0');
    EXPECT_EQ(ini.BlockSize(), 17);

    // The new block parses back to the same content; writing again replaces it.
    TMemIniData again(&block, ini.BlockSize());
    EXPECT_EQ(Content(again), Content(ini));
    // Both letters take one byte in the block, e8 and e0, as in Latin-1. The new line adds 5 bytes
    // before the closing blank line, so the text grows from 12 to 17; UTF-8 would have given 19.
    ini.WriteString(QStringLiteral("S"), QStringLiteral("\u00e8"), QStringLiteral("\u00e0"));
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(QByteArray(block + 4, 17), QByteArray("[S]\r\nk=v\r\n\xe8=\xe0\r\n\r\n"));
    // The final block belongs to the test, which frees it here while both INI objects still exist.
    delete[] block;
}

TEST(MemIniDataTest, TextStopsAtANulInsideTheBlock)
{
    // The explicit size of 21 is needed because a QByteArray made from a plain literal would end
    // at the NUL. The header therefore says 21, yet parsing ends after the first 10 bytes and [T]
    // is not seen.
    TBlock b(QByteArray("[S]\r\nk=v\r\n\0[T]\r\nj=1\r\n", 21));
    TMemIniData ini(&b.data, b.size);
    QStringList sections;
    ini.ReadSections(sections);
    EXPECT_EQ(sections, QStringList{QStringLiteral("S")});
}

TEST(MemIniDataTest, SaveToFileWritesTheTextWithCrLf)
{
    QTemporaryDir dir;
    TBlock b("[S]\nk=v");
    TMemIniData ini(&b.data, b.size);
    const QString file = dir.filePath(QStringLiteral("out.ini"));
    // The saved text is built from the parsed lines, not copied from the block: the lone LF
    // becomes CR LF, and the unfinished last line gains its ending and the blank line.
    ASSERT_TRUE(ini.SaveToFile(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[S]\r\nk=v\r\n\r\n"));
    // Missing folders are not created; the save just reports failure.
    EXPECT_FALSE(ini.SaveToFile(dir.filePath(QStringLiteral("no/such/folder/out.ini"))));
}

TEST(MemIniDataTest, ClearAndSetStringsReplaceTheContent)
{
    TBlock b("[S]\r\nk=v\r\n");
    TMemIniData ini(&b.data, b.size);
    ini.SetStrings({QStringLiteral("[T]"), QStringLiteral("a=b")});
    EXPECT_EQ(Content(ini), (QStringList{QStringLiteral("[T]"), QStringLiteral("a=b"), QString()}));
    QStringList appended{QStringLiteral("kept")};
    // The list already holds one line, which must still come first afterwards.
    ini.GetStrings(appended);
    EXPECT_EQ(appended.first(), QStringLiteral("kept"));
    ini.Clear();
    EXPECT_TRUE(Content(ini).isEmpty());
    ini.LoadValues(); // the caller's block is untouched
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("v"));
}

// A section of a hundred thousand keys (the size a file may reach): every key found through
// the table as it grew, the first of a repeated name (in any letter case) wins, and lines
// rewritten longer and shorter, or removed, keep every other line as it was.
TEST(MemIniDataTest, ManyKeysInOneSectionStayFoundAndInOrder)
{
    constexpr int kKeys = 100000;
    QByteArray text("[Big]\r\n");
    for (int k = 0; k < kKeys; ++k)
        text += "Key" + QByteArray::number(k) + '=' + QByteArray::number(k) + "\r\n";
    // Two repeats in other letter cases follow the 100000 keys, so the section holds 100002 lines.
    // Lookups of 7 and 99999 must still give the numbers, not "again".
    text += "KEY7=again\r\nkey99999=again\r\n";
    const TMemIniData fromText{QByteArrayView(text)};
    TBlock b(text);
    TMemIniData ini(&b.data, b.size);
    // Besides the ends and the repeated names, the numbers lie on both sides of 4096 and 65536,
    // powers of two where a growing table is likely to change size.
    for (const int k : {0, 1, 7, 4095, 4096, 65535, 65536, 99999}) {
        const QString key = QStringLiteral("kEY%1").arg(k);
        EXPECT_EQ(ini.ReadString(QStringLiteral("big"), key, QString()), QString::number(k)) << k;
        EXPECT_EQ(const_cast<TMemIniData&>(fromText).ReadString(QStringLiteral("Big"), key, QString()), QString::number(k));
    }
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Big"), QStringLiteral("Key100000")));
    EXPECT_EQ(ini.Text(), fromText.Text());

    ini.WriteString(QStringLiteral("Big"), QStringLiteral("Key5"), QStringLiteral("a much longer value than before"));
    ini.WriteString(QStringLiteral("Big"), QStringLiteral("Key6"), QStringLiteral("s"));
    for (int k = 0; k < 2000; ++k) // rewritten longer over and over: the text is packed again
        ini.WriteString(QStringLiteral("Big"), QStringLiteral("Key10"), QString(10 + k % 50, u'x'));
    ini.DeleteKey(QStringLiteral("Big"), QStringLiteral("Key7"));
    QStringList values;
    ini.ReadSectionValues(QStringLiteral("Big"), values);
    // 100002 lines less the deleted Key7; the rewrites replaced lines and added none.
    ASSERT_EQ(values.size(), kKeys + 1);
    EXPECT_EQ(values[5], QStringLiteral("Key5=a much longer value than before"));
    EXPECT_EQ(values[6], QStringLiteral("Key6=s"));
    EXPECT_EQ(values[7], QStringLiteral("Key8=8"));
    // Key7 is gone, so Key10 has moved from index 9 + 1 to 9. The last rewrite had k = 1999, and
    // 1999 % 50 = 49 gives 59 letters.
    EXPECT_EQ(values[10 - 1], QStringLiteral("Key10=") + QString(10 + 1999 % 50, u'x'));
    EXPECT_EQ(values[kKeys - 1], QStringLiteral("KEY7=again")); // now the first of its name
    EXPECT_EQ(ini.ReadString(QStringLiteral("Big"), QStringLiteral("key7"), QString()), QStringLiteral("again"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Big"), QStringLiteral("Key99998"), QString()), QStringLiteral("99998"));

    // A short section grows past the size searched line by line: a name repeated before and
    // after keeps its first line.
    TMemIniData small{QByteArrayView("[S]\r\na=1\r\nA=2\r\nbare\r\n")};
    // The section grows from 3 lines to 23. Checking after each write catches a fault at whichever
    // size the search method changes, without the test knowing that size.
    for (int k = 0; k < 20; ++k) {
        small.WriteString(QStringLiteral("S"), QStringLiteral("n%1").arg(k), QString::number(k));
        EXPECT_EQ(small.ReadString(QStringLiteral("S"), QStringLiteral("a"), QString()), QStringLiteral("1")) << k;
        EXPECT_EQ(small.ReadString(QStringLiteral("S"), QStringLiteral("N%1").arg(k), QString()), QString::number(k));
    }
    // With "a=1" removed, the lookup must move on to "A=2" and not keep pointing at the deleted
    // line.
    small.DeleteKey(QStringLiteral("S"), QStringLiteral("A"));
    EXPECT_EQ(small.ReadString(QStringLiteral("S"), QStringLiteral("a"), QString()), QStringLiteral("2"));
}
