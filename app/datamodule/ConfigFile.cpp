#include "ConfigFile.h"

#include "LittleEndian.h"

#include <QFile>
#include <QSaveFile>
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

bool EncryptConfigFile(const char* Source, const char* Target)
{
    if (!Source || !Target)
        return false;
    QFile source(QString::fromLocal8Bit(Source));
    if (!source.exists() || !source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return false;
    source.close();

    QSaveFile target(QString::fromLocal8Bit(Target));
    if (!target.open(QIODevice::WriteOnly))
        return false;
    const QByteArray container = BuildConfigContainer(NewKeyBlock(), text);
    if (target.write(container) != container.size()) {
        target.cancelWriting();
        return false;
    }
    return target.commit();
}

bool DecryptConfigText(const QString& Path, QByteArray& Text)
{
    QFile file(Path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(CONFIG_FILE_TEXT_OFFSET);
    if (head.size() < CONFIG_FILE_TEXT_OFFSET)
        return false; // too short to hold the key block: nothing can be deciphered
    // The header text is not compared: a foreign header only gives a garbled text.
    TKeyBlock block;
    std::memcpy(block.data(), head.constData() + CONFIG_FILE_HEADER_SIZE, CONFIG_FILE_BLOCK_SIZE);
    QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    arcfour_ctx rc4;
    InitCipher(rc4, KeyMaterial(block));
    CipherChunks(rc4, text.data(), text.size());
    Text = std::move(text);
    return true;
}

bool DecryptConfigFile(const char* Path, char** Buffer)
{
    if (!Path || !Buffer)
        return false;
    QByteArray text;
    if (!DecryptConfigText(QString::fromLocal8Bit(Path), text))
        return false;
    char* block = NewLengthPrefixedBlock(text, false);
    if (!block)
        return false;
    *Buffer = block;
    return true;
}
