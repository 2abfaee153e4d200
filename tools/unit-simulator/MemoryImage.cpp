/*
 * Reads and writes the whole memory as one raw block, replacing the caller's memory or the old
 * file only once the new content is complete.
 */
#include "MemoryImage.h"

#include <cstdio>

namespace UnitSim {

bool LoadMemoryImage(const std::string& Path, TMemory& Memory, std::string& Error)
{
    std::FILE* f = std::fopen(Path.c_str(), "rb");
    if (!f) {
        Error = "cannot open " + Path;
        return false;
    }
    TMemory image{};
    const std::size_t n = std::fread(image.data(), 1, image.size(), f);
    // Trying for one byte more tells a longer file from one of exactly the right size.
    const bool extra = std::fgetc(f) != EOF;
    std::fclose(f);
    if (n != image.size() || extra) {
        Error = Path + " is not a " + std::to_string(MEMORY_SIZE) + "-byte memory image";
        return false;
    }
    Memory = image;
    return true;
}

bool SaveMemoryImage(const std::string& Path, const TMemory& Memory, std::string& Error)
{
    const std::string temporary = Path + ".tmp";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) {
        Error = "cannot write " + Path;
        return false;
    }
    const bool ok = std::fwrite(Memory.data(), 1, Memory.size(), f) == Memory.size();
    // Buffered bytes may reach the file only at fclose, so its result counts too. It comes first
    // in the condition so that the file is closed even after a short write.
    if (std::fclose(f) != 0 || !ok || std::rename(temporary.c_str(), Path.c_str()) != 0) {
        std::remove(temporary.c_str());
        Error = "cannot write " + Path;
        return false;
    }
    return true;
}

} // namespace UnitSim
