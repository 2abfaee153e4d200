// The in-memory INI reader over any block: it never reads outside the block, and what it
// parsed, written out and parsed again, gives the same content (sections, lines, values).

#include "FuzzCheck.h"
#include "MemIniData.h"

#include <QStringList>

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    // The first 4 bytes as the length field, as they come: a length beyond the block is refused.
    char* block = new char[Size ? Size : 1];
    if (Size)
        std::memcpy(block, Data, Size);
    QStringList first;
    {
        TMemIniData ini(&block, qsizetype(Size));
        ini.GetStrings(first);
        QStringList sections;
        ini.ReadSections(sections);
        for (const QString& s : sections) {
            QStringList idents;
            ini.ReadSection(s, idents);
            for (const QString& k : idents)
                if (!k.isEmpty()) {
                    FUZZ_CHECK(ini.ValueExists(s, k));
                    const QString v = ini.ReadString(s, k, QStringLiteral("\x01"));
                    FUZZ_CHECK(v != QStringLiteral("\x01"));
                }
        }
        FUZZ_CHECK(ini.UpdateFile());
    }
    QStringList second;
    {
        std::uint32_t length = 0;
        std::memcpy(&length, block, 4);
        TMemIniData again(&block, qsizetype(length) + 5);
        again.GetStrings(second);
    }
    delete[] block;
    FUZZ_CHECK(first == second);
    return 0;
}
