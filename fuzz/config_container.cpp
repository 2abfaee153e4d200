// The configuration file container reader: any bytes either are refused or give a text that,
// wrapped again with the file's own key block, gives the same bytes back.

#include "ConfigFile.h"
#include "FuzzCheck.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const QByteArray file(reinterpret_cast<const char*>(Data), qsizetype(Size));
    QByteArray text;
    QString reason;
    if (!ReadConfigContainer(file, text, &reason)) {
        FUZZ_CHECK(reason == QLatin1String("not a configuration file"));
        return 0;
    }
    FUZZ_CHECK(file.size() >= CONFIG_FILE_TEXT_OFFSET);
    FUZZ_CHECK(text.size() == file.size() - CONFIG_FILE_TEXT_OFFSET);
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        FUZZ_CHECK(u >= 0x20 || u == '\t' || u == '\r' || u == '\n');
    }
    TKeyBlock block;
    std::memcpy(block.data(), file.constData() + CONFIG_FILE_HEADER_SIZE, CONFIG_FILE_BLOCK_SIZE);
    FUZZ_CHECK(BuildConfigContainer(block, text) == file);
    return 0;
}
