#pragma once
// The configuration file container: a 22-byte text header, a 144-byte key block (16 mask bytes
// and 128 data bytes) and the RC4 cipher text of the INI text. The RC4 key is the MD5 digest of
// the key material: the data bytes whose bits are set in the mask bytes, in order.
//
//   offset 0    "ENCRYPTED_FILE_V_01.01"
//   offset 22   m[0..15]
//   offset 38   d[0..127], group i = d[8i .. 8i+7], bit j of m[i] selects d[8i+j]
//   offset 166  RC4(MD5(key material), INI text), as long as the text

#include "RegularFileReader.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

constexpr char CONFIG_FILE_HEADER[] = "ENCRYPTED_FILE_V_01.01";
constexpr int CONFIG_FILE_HEADER_SIZE = 22;
constexpr int CONFIG_FILE_MASK_SIZE = 16;
constexpr int CONFIG_FILE_DATA_SIZE = 128;
constexpr int CONFIG_FILE_BLOCK_SIZE = CONFIG_FILE_MASK_SIZE + CONFIG_FILE_DATA_SIZE; // 144
constexpr int CONFIG_FILE_TEXT_OFFSET = CONFIG_FILE_HEADER_SIZE + CONFIG_FILE_BLOCK_SIZE; // 166
constexpr int CONFIG_FILE_CHUNK = 255; // the text is ciphered in chunks of this size

// No configuration file comes near this size (a real one holds about 2 KB); larger files are
// refused before they are read.
constexpr qint64 CONFIG_FILE_MAX_SIZE = 1024 * 1024;
// The longest text a file of that size holds: a longer one would give a file nothing reads.
constexpr qint64 CONFIG_FILE_MAX_TEXT = CONFIG_FILE_MAX_SIZE - CONFIG_FILE_TEXT_OFFSET;

using TKeyBlock = std::array<std::uint8_t, CONFIG_FILE_BLOCK_SIZE>;

// Why a file was refused, for the headline of the message (the reason text gives details).
enum class TConfigFileFault {
    None,
    NotRead,          // missing, not allowed, a read error
    NotPlainFile,     // a FIFO, a folder, a device
    TooLarge,
    NotConfiguration, // too short, or not the container's header
    NotDecrypted,     // the header, but the text does not decipher
};

// The refusal of a file that could not be read, in the configuration file's terms.
TConfigFileFault ConfigFileFault(TReadFault Fault);

// Fills the key block of a new file. The default seeds a pseudo-random generator with the
// current time in seconds, so two files written within one second carry the same block.
using TKeyBlockSource = std::function<void(TKeyBlock&)>;
void SetKeyBlockSource(TKeyBlockSource Source); // an empty function restores the default
void DefaultKeyBlock(TKeyBlock& Block);

// The key material selected by the mask bytes of a block (0 to 128 bytes).
QByteArray KeyMaterial(const TKeyBlock& Block);

// RC4 with the key MD5(key material) over Text, in chunks of 255 bytes (one key stream).
QByteArray CipherConfigText(const QByteArray& KeyMaterial, const QByteArray& Text);

// The whole container for a text and a block.
QByteArray BuildConfigContainer(const TKeyBlock& Block, const QByteArray& Text);

// The whole container for a text with a new key block (from the key block source).
QByteArray NewConfigContainer(const QByteArray& Text);

// The text inside the container bytes File. False, with Reason "not a configuration file", when
// File is shorter than the header and key block, does not begin with the header text, or
// deciphers to something that is no INI text (control characters other than tab, CR and LF:
// what a wrong key or foreign data gives).
bool ReadConfigContainer(const QByteArray& File, QByteArray& Text, QString* Reason = nullptr,
                         TConfigFileFault* Fault = nullptr);
// The same, deciphering File where it lies (File is left empty or as it was).
bool ReadConfigContainer(QByteArray&& File, QByteArray& Text, QString* Reason = nullptr,
                         TConfigFileFault* Fault = nullptr);

// Writes the container for Text to Path with a new key block, built whole in memory (no plain
// text reaches the disk) and put in place by WriteFileReplacing: a failure leaves an existing
// file as it was. A text longer than CONFIG_FILE_MAX_TEXT is refused before anything is
// written. Reason says what failed.
bool WriteConfigFile(const QString& Path, const QByteArray& Text, QString* Reason = nullptr);

// Writes the container Target from the plain INI file Source (read as ReadRegularFile reads,
// at most CONFIG_FILE_MAX_SIZE bytes). False when Source cannot be read or Target written.
bool EncryptConfigFile(const char* Source, const char* Target);

// Reads the container Path. On success *Buffer is a new char[] block (free with delete[]):
// the text length L as a 32-bit little-endian integer, then the L bytes of the text.
// False when Buffer is null or the read fails as DecryptConfigText fails.
bool DecryptConfigFile(const char* Path, char** Buffer);

// The same read into a byte array holding only the text. Only a regular file of at most
// CONFIG_FILE_MAX_SIZE bytes is read; False with Reason (the system's reason, "not a regular
// file ...", "larger than ...", "not a configuration file") otherwise.
bool DecryptConfigText(const QString& Path, QByteArray& Text, QString* Reason = nullptr,
                       TConfigFileFault* Fault = nullptr);
