/*
 * Builds and opens the encrypted configuration container. Writing draws a key block, derives the
 * key material from it, ciphers the text and hands the whole container to the file writer; reading
 * takes the block back out of the file, derives the same key and runs the same cipher. RC4 is
 * symmetric, so one routine serves both directions, provided each run starts from a freshly keyed
 * state. The replaceable key block source is the only state shared between calls, and a mutex
 * guards it.
 */
#include "ConfigFile.h"

#include "LittleEndian.h"
#include "RegularFileReader.h"
#include "SafeFileWriter.h"

#include <QFile>
#include <QString>

#include <nettle/arcfour.h>
#include <nettle/md5.h>

#include <cstring>
#include <ctime>
#include <mutex>
#include <new>
#include <random>

namespace {

std::mutex g_sourceMutex;
TKeyBlockSource g_source;

TKeyBlock NewKeyBlock()
{
    TKeyBlockSource source;
    {
        // Copied under the lock and called after it is released, so a source may itself call
        // SetKeyBlockSource without a deadlock.
        std::lock_guard<std::mutex> lock(g_sourceMutex);
        source = g_source;
    }
    TKeyBlock block{};
    if (source)
        source(block);
    else
        DefaultKeyBlock(block);
    return block;
}

// RC4 keyed with MD5(material), ready to cipher.
void InitCipher(arcfour_ctx& Rc4, const QByteArray& Material)
{
    md5_ctx md5;
    md5_init(&md5);
    md5_update(&md5, static_cast<size_t>(Material.size()),
               reinterpret_cast<const uint8_t*>(Material.constData()));
    uint8_t key[MD5_DIGEST_SIZE];
    md5_digest(&md5, sizeof key, key);
    arcfour_set_key(&Rc4, sizeof key, key);
}

// Ciphers Data in place, chunk by chunk, the key stream running on across chunks.
void CipherChunks(arcfour_ctx& Rc4, char* Data, qsizetype Size)
{
    qsizetype pos = 0;
    // The last chunk is left to the call after the loop: 600 bytes go as 255, 255 and 90, and 510
    // as 255 and 255. An empty text ends in a single call of length 0.
    while (Size - pos > CONFIG_FILE_CHUNK) {
        arcfour_crypt(&Rc4, CONFIG_FILE_CHUNK, reinterpret_cast<uint8_t*>(Data + pos),
                      reinterpret_cast<const uint8_t*>(Data + pos));
        pos += CONFIG_FILE_CHUNK;
    }
    arcfour_crypt(&Rc4, static_cast<size_t>(Size - pos), reinterpret_cast<uint8_t*>(Data + pos),
                  reinterpret_cast<const uint8_t*>(Data + pos));
}

} // namespace

void SetKeyBlockSource(TKeyBlockSource Source)
{
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    g_source = std::move(Source);
}

void DefaultKeyBlock(TKeyBlock& Block)
{
    // Seeded with the time in seconds: the key material travels in the file itself, so the
    // generator only has to vary from file to file.
    std::minstd_rand generator(static_cast<std::minstd_rand::result_type>(std::time(nullptr)));
    for (auto& b : Block)
        b = static_cast<std::uint8_t>(generator() % 256);
}

QByteArray KeyMaterial(const TKeyBlock& Block)
{
    QByteArray material;
    // With Block[0] = 5, bits 0 and 2 select Block[16] and Block[18]; bit 0 of Block[1] would
    // select Block[24]. A mask of zeros gives empty material, which InitCipher still hashes into a
    // key.
    for (int i = 0; i < CONFIG_FILE_MASK_SIZE; ++i)
        for (int j = 0; j < 8; ++j)
            if (Block[i] & (1u << j))
                material.append(static_cast<char>(Block[CONFIG_FILE_MASK_SIZE + 8 * i + j]));
    return material;
}

QByteArray CipherConfigText(const QByteArray& Material, const QByteArray& Text)
{
    arcfour_ctx rc4;
    InitCipher(rc4, Material);
    QByteArray out = Text;
    out.detach();
    CipherChunks(rc4, out.data(), out.size());
    return out;
}

QByteArray BuildConfigContainer(const TKeyBlock& Block, const QByteArray& Text)
{
    QByteArray file(CONFIG_FILE_HEADER, CONFIG_FILE_HEADER_SIZE);
    file.append(reinterpret_cast<const char*>(Block.data()), CONFIG_FILE_BLOCK_SIZE);
    file.append(CipherConfigText(KeyMaterial(Block), Text));
    return file;
}

QByteArray NewConfigContainer(const QByteArray& Text)
{
    return BuildConfigContainer(NewKeyBlock(), Text);
}

bool WriteConfigFile(const QString& Path, const QByteArray& Text, QString* Reason)
{
    if (Text.size() > CONFIG_FILE_MAX_TEXT) {
        if (Reason)
            *Reason = QStringLiteral("the text is larger than %1 bytes (%2 bytes)").arg(CONFIG_FILE_MAX_TEXT).arg(Text.size());
        return false;
    }
    return WriteFileReplacing(Path, NewConfigContainer(Text), Reason);
}

bool EncryptConfigFile(const char* Source, const char* Target)
{
    if (!Source || !Target)
        return false;
    QByteArray text;
    // The read limit is that of a whole container, so a source of 1048411 to 1048576 bytes is read
    // here but then refused by WriteConfigFile.
    if (!ReadRegularFile(QFile::decodeName(Source), CONFIG_FILE_MAX_SIZE, text))
        return false;
    return WriteConfigFile(QFile::decodeName(Target), text);
}

bool ReadConfigContainer(QByteArray&& File, QByteArray& Text, QString* Reason, TConfigFileFault* Fault)
{
    const auto refuse = [Reason, Fault](TConfigFileFault Kind) {
        if (Reason)
            *Reason = QStringLiteral("not a configuration file");
        if (Fault)
            *Fault = Kind;
        return false;
    };
    // A file of exactly 166 bytes with the right header passes and holds an empty text.
    if (File.size() < CONFIG_FILE_TEXT_OFFSET
        || !File.startsWith(QByteArrayView(CONFIG_FILE_HEADER, CONFIG_FILE_HEADER_SIZE)))
        return refuse(TConfigFileFault::NotConfiguration);
    TKeyBlock block;
    // The block must be copied out before File is moved from and its first 166 bytes are removed.
    std::memcpy(block.data(), File.constData() + CONFIG_FILE_HEADER_SIZE, CONFIG_FILE_BLOCK_SIZE);
    // Deciphered where it lies: a file as large as allowed is held once, not twice.
    QByteArray text = std::move(File);
    text.remove(0, CONFIG_FILE_TEXT_OFFSET);
    arcfour_ctx rc4;
    InitCipher(rc4, KeyMaterial(block));
    CipherChunks(rc4, text.data(), text.size());
    for (const char c : std::as_const(text)) {
        // Unsigned, because bytes from 0x80 up would be negative in a signed char and count as
        // control characters.
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && u != '\t' && u != '\r' && u != '\n') || u == 0x7F)
            return refuse(TConfigFileFault::NotDecrypted);
    }
    // Text is assigned only after the scan, so a refused file leaves the caller's value unchanged.
    Text = std::move(text);
    if (Fault)
        *Fault = TConfigFileFault::None;
    return true;
}

bool ReadConfigContainer(const QByteArray& File, QByteArray& Text, QString* Reason, TConfigFileFault* Fault)
{
    // The copy shares its bytes with File until the first change detaches it, so the caller's
    // array stays intact.
    return ReadConfigContainer(QByteArray(File), Text, Reason, Fault);
}

TConfigFileFault ConfigFileFault(TReadFault Fault)
{
    switch (Fault) {
    case TReadFault::NotRegular: return TConfigFileFault::NotPlainFile;
    case TReadFault::TooLarge: return TConfigFileFault::TooLarge;
    case TReadFault::None:
    case TReadFault::CannotRead: break;
    }
    return TConfigFileFault::NotRead;
}

bool DecryptConfigText(const QString& Path, QByteArray& Text, QString* Reason, TConfigFileFault* Fault)
{
    QByteArray file;
    TReadFault read = TReadFault::None;
    if (!ReadRegularFile(Path, CONFIG_FILE_MAX_SIZE, file, Reason, &read)) {
        if (Fault)
            *Fault = ConfigFileFault(read);
        return false;
    }
    // The move selects the in-place overload, which sets Fault on success as well as on refusal.
    return ReadConfigContainer(std::move(file), Text, Reason, Fault);
}

// On false *Buffer keeps its old value, so there is no new block to free.
bool DecryptConfigFile(const char* Path, char** Buffer)
{
    if (!Path || !Buffer)
        return false;
    QByteArray text;
    if (!DecryptConfigText(QFile::decodeName(Path), text))
        return false;
    char* block = NewLengthPrefixedBlock(text, false);
    if (!block)
        return false;
    *Buffer = block;
    return true;
}
