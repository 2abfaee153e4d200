/*
 * Builds and checks blocks that start with a 32-bit little-endian length; the reader returns that
 * length only once it is known to fit the given size.
 */
#include "LittleEndian.h"

#include <cstring>
#include <limits>
#include <new>

namespace {
constexpr qint64 PrefixSize = 4;
}

char* NewLengthPrefixedBlock(const QByteArray& Text, bool Terminated)
{
    const qint64 extra = PrefixSize + (Terminated ? 1 : 0);
    if (Text.size() > std::numeric_limits<qint32>::max() - extra)
        return nullptr;
    char* block = new (std::nothrow) char[std::size_t(Text.size() + extra)];
    if (!block)
        return nullptr;
    // The prefix counts the text alone: "abc" with a terminator stores 3 in a block of 8 bytes.
    qToLittleEndian<quint32>(quint32(Text.size()), block);
    std::memcpy(block + PrefixSize, Text.constData(), std::size_t(Text.size()));
    if (Terminated)
        block[PrefixSize + Text.size()] = '\0';
    return block;
}

qint64 LengthPrefixOf(const char* Block, qint64 Size)
{
    if (!Block || Size < PrefixSize)
        return -1;
    const qint32 length = qFromLittleEndian<qint32>(Block);
    if (length < 0 || length > Size - PrefixSize)
        return -1;
    return length;
}
