#pragma once
// The little-endian fields of our binary formats (resources in library files, pictures, text
// blocks), read and written through <QtEndian>, and the text blocks that carry their length
// in a 32-bit prefix (the decrypted configuration text, the INI data in memory).

#include <QByteArray>
#include <QtEndian>
#include <QtGlobal>

inline quint16 GetLE16(const char* p) { return qFromLittleEndian<quint16>(p); }
inline quint32 GetLE32(const char* p) { return qFromLittleEndian<quint32>(p); }
inline quint64 GetLE64(const char* p) { return qFromLittleEndian<quint64>(p); }

template <typename T> void AppendLE(QByteArray& b, T v)
{
    char raw[sizeof(T)];
    qToLittleEndian<T>(v, raw);
    b.append(raw, sizeof raw);
}
inline void PutLE16(QByteArray& b, quint16 v) { AppendLE(b, v); }
inline void PutLE32(QByteArray& b, quint32 v) { AppendLE(b, v); }
inline void PutLE64(QByteArray& b, quint64 v) { AppendLE(b, v); }

// A block from new[]: the text's length (32 bits), the text, then a zero byte when
// Terminated. Null when the text is too long for the prefix or memory runs out.
char* NewLengthPrefixedBlock(const QByteArray& Text, bool Terminated);
// The length a block of Size bytes states in its prefix; -1 when the block is shorter than
// the prefix or the length is negative or runs beyond the block.
qint64 LengthPrefixOf(const char* Block, qint64 Size);
