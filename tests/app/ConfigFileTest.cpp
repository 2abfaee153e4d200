// The configuration file container against fixed vectors (computed outside this code with a
// reference MD5 and RC4), and the guarantees of the writer and the reader.

#include "ConfigFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QFileInfo>
#include <unistd.h>

#include <cstring>
#include <ctime>

namespace {

// Mask m[i] = 37i + 11, data d[k] = 7k + 3 (mod 256): 63 bytes of key material.
TKeyBlock FixedBlock()
{
    TKeyBlock b{};
    // The cast keeps the low byte: i = 7 gives 259 + 11 = 270, which is stored as 14.
    for (int i = 0; i < CONFIG_FILE_MASK_SIZE; ++i)
        b[i] = static_cast<std::uint8_t>(i * 37 + 11);
    for (int k = 0; k < CONFIG_FILE_DATA_SIZE; ++k)
        b[CONFIG_FILE_MASK_SIZE + k] = static_cast<std::uint8_t>(k * 7 + 3);
    return b;
}

// 37 bytes with CRLF line ends. The fixed cipher texts below belong to exactly these bytes and
// must be computed again if the text changes.
const QByteArray kText("[CONFIGURAZIONE]\r\nTIPO ACCENSIONE=4\r\n");

class ConfigFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        block = FixedBlock();
        // The lambda reads the member when it is called, so a test that changes block in its body
        // changes the key block of the next encryption.
        SetKeyBlockSource([this](TKeyBlock& b) { b = block; });
    }
    // The source captures this fixture, so it is taken out before the fixture is destroyed and
    // cannot be called through a dead pointer.
    void TearDown() override { SetKeyBlockSource({}); }

    QString PathOf(const QString& name) const { return dir.filePath(name); }
    static QByteArray Name(const QString& path) { return QFile::encodeName(path); }
    void WriteFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // An unreadable file and an empty one both come back as an empty array, so callers compare the
    // result with content known not to be empty.
    QByteArray ReadFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Decrypts through the buffer interface and checks its length prefix.
    bool Decrypt(const QString& path, QByteArray& text)
    {
        // On success the buffer belongs to the caller, hence the delete[] once the text is copied
        // out.
        char* buffer = nullptr;
        if (!DecryptConfigFile(Name(path).constData(), &buffer))
            return false;
        std::uint32_t length = 0;
        // The length is stored lowest byte first. Where char is signed, a byte of 0x80 would widen
        // to 0xFFFFFF80 without the unsigned char step and overwrite the higher bytes of the
        // length.
        for (int i = 0; i < 4; ++i)
            length |= std::uint32_t(static_cast<unsigned char>(buffer[i])) << (8 * i);
        text = QByteArray(buffer + 4, int(length));
        delete[] buffer;
        return true;
    }

    QTemporaryDir dir;
    TKeyBlock block{};
};

// Bit j of mask byte i, counted from the lowest, selects d[8i + j], and the selected bytes are
// joined in that order.
TEST_F(ConfigFileTest, KeyMaterialTakesTheDataBytesSelectedByEachMaskBit)
{
    TKeyBlock b{};
    for (int k = 0; k < CONFIG_FILE_DATA_SIZE; ++k)
        b[CONFIG_FILE_MASK_SIZE + k] = static_cast<std::uint8_t>(200 + k);
    // 5 has bits 0 and 2 set: d[0] = 200 = 0xC8 and d[2] = 202 = 0xCA.
    b[0] = 5;
    EXPECT_EQ(KeyMaterial(b), QByteArray("\xC8\xCA", 2)); // d[0], d[2]
    // 128 is bit 7 of mask byte 1, so the index is 8 + 7 = 15 and d[15] = 215 = 0xD7.
    b[1] = 128;
    EXPECT_EQ(KeyMaterial(b), QByteArray("\xC8\xCA\xD7", 3)); // d[0], d[2], d[15]
    b.fill(0);
    EXPECT_TRUE(KeyMaterial(b).isEmpty());
    // The start, traced: m[0] = 11 has bits 0, 1 and 3, giving 3, 10 and 24 (03 0a 18); m[1] = 48
    // has bits 4 and 5, giving d[12] = 87 and d[13] = 94 (57 5e).
    EXPECT_EQ(KeyMaterial(FixedBlock()).toHex(),
              QByteArray("030a18575e73818f9db2c0c7ced5e3eaf1f8ff1429454c5368767d849299a0c3cadfe610172533"
                         "41484f565d728e9ca3aab1cdd4e9f0fe050c132f5259676e"));
}

TEST_F(ConfigFileTest, FixedBlockAndTextGiveFixedBytes)
{
    WriteFile(PathOf("plain.ini"), kText);
    ASSERT_TRUE(EncryptConfigFile(Name(PathOf("plain.ini")).constData(), Name(PathOf("a.qor")).constData()));
    const QByteArray file = ReadFile(PathOf("a.qor"));
    ASSERT_EQ(file.size(), CONFIG_FILE_TEXT_OFFSET + kText.size());
    EXPECT_EQ(file.left(22), QByteArray("ENCRYPTED_FILE_V_01.01"));
    // The key block follows the header as it is, which lets ReadConfigContainer rebuild the key
    // from the file's bytes alone.
    EXPECT_EQ(0, std::memcmp(file.constData() + 22, block.data(), CONFIG_FILE_BLOCK_SIZE));
    EXPECT_EQ(file.mid(CONFIG_FILE_TEXT_OFFSET).toHex(),
              QByteArray("a6aafe7837c0edd88a4e7896b0b0a9c7d3877097bab8b190613f8e6457a4ed4413890e4194"));
    QByteArray text;
    ASSERT_TRUE(Decrypt(PathOf("a.qor"), text));
    EXPECT_EQ(text, kText);
}

// With no mask bit set the key material is empty and the key is the MD5 of zero bytes. The 0x5A
// data bytes are part of the container but do not enter the key.
TEST_F(ConfigFileTest, EmptyMaskKeysWithTheDigestOfNothing)
{
    block.fill(0x5A);
    for (int i = 0; i < CONFIG_FILE_MASK_SIZE; ++i)
        block[i] = 0;
    EXPECT_EQ(BuildConfigContainer(block, kText).mid(CONFIG_FILE_TEXT_OFFSET).toHex(),
              QByteArray("3e2f9c35f2d046715fde5546f68bc200169d48be46bed4a20f9ef1c4e36c7e398a205e6efe"));
    WriteFile(PathOf("b.qor"), BuildConfigContainer(block, kText));
    QByteArray text;
    ASSERT_TRUE(Decrypt(PathOf("b.qor"), text));
    EXPECT_EQ(text, kText);
}

TEST_F(ConfigFileTest, ChunksOfTheTextFormOneKeyStream)
{
    // 256 bytes: one chunk of 255 and a final one of 1, equal to one pass over the text.
    QByteArray text256;
    for (int k = 0; k < 256; ++k)
        text256.append(static_cast<char>((k * 13 + 1) & 0xFF));
    const QByteArray expected = QByteArray::fromHex(
        "fce7aa1e44cbe5d1b179a14f62545b5e0f53cf26efe58efd1b3a984a6997259ef71a81844b0e207c60c4e26e717edaa7"
        "d26cad2dba6e1ae90256a8da1f3a953180ebeea9837a52dff82707f0e80b5982e4677f8cced7e57c1f9f37f58bcd9df8"
        "25ca9bd33cf2912531c938b87104f0b0368d86b86215c84090a53b76986e219336e746515c7c8623ad07949bd9b93e7d"
        "4e39e5ffc19e937b635a86cd33e2e5edeebc9d7d6f1b10d53684ba3b91833460f5719cbbdd3ce91dfd2fa02188ede918"
        "0e8f6b15dbd287ba0d8f87166d6ec4f54726c50605aa564b75a3f39068172587d54ca918bbc04e0a60f47daed1161757"
        "46dfa641ae62d40de32a4dea17d8bbc4");
    ASSERT_EQ(expected.size(), 256);
    const QByteArray material = KeyMaterial(FixedBlock());
    // The cipher state runs on from one chunk to the next. If it started again, byte 255 would be
    // enciphered with the first byte of the key stream.
    EXPECT_EQ(CipherConfigText(material, text256), expected);
    EXPECT_EQ(CipherConfigText(material, text256.left(255)), expected.left(255));

    // 255 fills one chunk, 256 spills one byte into a second, 511 is 2 * 255 + 1, and 600 ends
    // with a chunk of 90.
    for (int size : {255, 256, 511, 600}) {
        QByteArray text(size, 'x');
        // The remainder runs from 0 to 94, so the characters stay within 0x20 and 0x7E.
        for (int k = 0; k < size; ++k)
            text[k] = static_cast<char>(0x20 + (k * 31) % 95); // INI text: no control characters
        const QString plain = PathOf(QStringLiteral("p%1.ini").arg(size));
        const QString file = PathOf(QStringLiteral("p%1.qor").arg(size));
        WriteFile(plain, text);
        ASSERT_TRUE(EncryptConfigFile(Name(plain).constData(), Name(file).constData())) << size;
        QByteArray back;
        ASSERT_TRUE(Decrypt(file, back)) << size;
        EXPECT_EQ(back, text) << size;
    }
}

TEST_F(ConfigFileTest, EmptyTextGivesTheBareContainer)
{
    WriteFile(PathOf("empty.ini"), QByteArray());
    ASSERT_TRUE(EncryptConfigFile(Name(PathOf("empty.ini")).constData(), Name(PathOf("e.qor")).constData()));
    // 22 bytes of header and 144 of key block, with no text after them.
    EXPECT_EQ(QFileInfo(PathOf("e.qor")).size(), 166);
    QByteArray text("not empty");
    ASSERT_TRUE(Decrypt(PathOf("e.qor"), text));
    EXPECT_TRUE(text.isEmpty());
}

TEST_F(ConfigFileTest, ReaderRefusesWhatIsNoConfigurationFile)
{
    const QByteArray good = BuildConfigContainer(block, kText);
    QByteArray foreignHeader = good;
    foreignHeader.replace(0, 22, QByteArray(22, 'Z'));
    QByteArray garbled = good; // the header, but a block from another file: a garbled text
    // This flips the lowest bit of d[5], which mask byte 0 (11: bits 0, 1 and 3) does not select,
    // so on its own it would leave the key as it was. Setting that mask byte to 0xFF on the next
    // line brings d[5] into the key material.
    garbled[CONFIG_FILE_MASK_SIZE + 22 + 5] = char(garbled[CONFIG_FILE_MASK_SIZE + 22 + 5] ^ 1);
    garbled[22] = char(0xFF);
    // 22 + 2 + 200 = 224 bytes, so header and length both pass. What follows the header is taken
    // as a key block, and the last 58 bytes as a text that does not decipher.
    const QByteArray plainIni = QByteArray(CONFIG_FILE_HEADER) + "\r\n" + QByteArray(200, 'A');
    struct TCase { const char* Name; QByteArray File; };
    // The plain INI case is 8 * 37 = 296 bytes long, so its size is no ground for refusal. The
    // short case is one byte less than a container with an empty text.
    const TCase cases[] = {
        {"foreign header", foreignHeader},
        {"plain INI text", QByteArray("[CONFIGURAZIONE]\r\nTIPO ACCENSIONE=4\r\n").repeated(8)},
        {"header then plain text", plainIni},
        {"wrong key", garbled},
        {"short", good.left(165)},
        {"empty", QByteArray()},
    };
    QByteArray text;
    for (const TCase& c : cases) {
        QString reason;
        EXPECT_FALSE(ReadConfigContainer(c.File, text, &reason)) << c.Name;
        EXPECT_EQ(reason, "not a configuration file") << c.Name;
        WriteFile(PathOf("x.qor"), c.File);
        EXPECT_FALSE(Decrypt(PathOf("x.qor"), text)) << c.Name;
    }
    ASSERT_TRUE(ReadConfigContainer(good, text));
    EXPECT_EQ(text, kText);
    QString reason;
    EXPECT_FALSE(DecryptConfigText(PathOf("missing.qor"), text, &reason));
    EXPECT_EQ(reason, "No such file or directory");
    WriteFile(PathOf("good.qor"), good);
    // The file is a good one, so the null output pointer is what makes the call fail.
    EXPECT_FALSE(DecryptConfigFile(Name(PathOf("good.qor")).constData(), nullptr));
}

TEST_F(ConfigFileTest, FailedWriteLeavesThePreviousFile)
{
    const QByteArray old("previous configuration");
    WriteFile(PathOf("keep.qor"), old);
    // Missing source: nothing happens to the target.
    EXPECT_FALSE(EncryptConfigFile(Name(PathOf("nothing.ini")).constData(), Name(PathOf("keep.qor")).constData()));
    EXPECT_EQ(ReadFile(PathOf("keep.qor")), old);

    // A folder that cannot take the new file: the old one stays as it was.
    QDir(dir.path()).mkdir("locked");
    const QString locked = PathOf("locked/keep.qor");
    WriteFile(locked, old);
    WriteFile(PathOf("plain.ini"), kText);
    // The folder takes no new entries, but the file in it can still be written. A writer that
    // overwrote in place would succeed here, so the failure shows that a new file is made first.
    QFile::setPermissions(PathOf("locked"), QFile::ReadOwner | QFile::ExeOwner);
    const bool written = EncryptConfigFile(Name(PathOf("plain.ini")).constData(), Name(locked).constData());
    // Permissions come back before the checks, so the temporary folder can be removed even when
    // one of them fails.
    QFile::setPermissions(PathOf("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (::geteuid() != 0) {
        EXPECT_FALSE(written);
        EXPECT_EQ(ReadFile(locked), old);
        EXPECT_EQ(QDir(PathOf("locked")).entryList(QDir::Files), QStringList{"keep.qor"});
    } else {
        // Root writes into any folder; a file system that takes no new files stops it too.
        const QByteArray before = ReadFile("/proc/version");
        // ReadFile gives an empty array on failure; without this check two failed reads would
        // compare equal below.
        ASSERT_FALSE(before.isEmpty());
        EXPECT_FALSE(EncryptConfigFile(Name(PathOf("plain.ini")).constData(), "/proc/version"));
        EXPECT_EQ(ReadFile("/proc/version"), before);
    }
}

TEST_F(ConfigFileTest, TextTooLongForAReadableFileIsRefusedBeforeWriting)
{
    // The longest text makes a file of exactly the size the reader takes.
    const QByteArray longest(int(CONFIG_FILE_MAX_TEXT), 'a');
    QString reason;
    ASSERT_TRUE(WriteConfigFile(PathOf("max.qor"), longest, &reason)) << reason.toStdString();
    EXPECT_EQ(QFileInfo(PathOf("max.qor")).size(), CONFIG_FILE_MAX_SIZE);
    QByteArray back;
    ASSERT_TRUE(DecryptConfigText(PathOf("max.qor"), back, &reason)) << reason.toStdString();
    EXPECT_EQ(back, longest);

    // One byte more: refused, and the file there stays.
    const QByteArray old("previous configuration");
    WriteFile(PathOf("keep.qor"), old);
    // The same limit holds in WriteConfigFile and in EncryptConfigFile, which is tried below with
    // a target that does not exist yet and must not appear.
    EXPECT_FALSE(WriteConfigFile(PathOf("keep.qor"), longest + 'a', &reason));
    EXPECT_TRUE(reason.contains(QStringLiteral("larger than"))) << reason.toStdString();
    EXPECT_EQ(ReadFile(PathOf("keep.qor")), old);
    WriteFile(PathOf("long.ini"), longest + 'a');
    EXPECT_FALSE(EncryptConfigFile(Name(PathOf("long.ini")).constData(), Name(PathOf("new.qor")).constData()));
    EXPECT_FALSE(QFileInfo::exists(PathOf("new.qor")));
}

TEST(ConfigFileKeyBlock, DefaultBlockRepeatsWithinOneSecond)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        // The clock is read before and after the two calls. Equal readings prove that both fell
        // within the same second, the condition for equal blocks.
        const std::time_t before = std::time(nullptr);
        TKeyBlock a{}, b{};
        DefaultKeyBlock(a);
        DefaultKeyBlock(b);
        if (std::time(nullptr) != before)
            continue; // crossed a second: try again
        EXPECT_EQ(a, b);
        TKeyBlock zero{};
        // Two untouched blocks would also be equal, so this makes sure that the function fills
        // them.
        EXPECT_NE(a, zero);
        return;
    }
    FAIL() << "could not stay within one second";
}

} // namespace
