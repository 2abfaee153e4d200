#pragma once
// The memory image file: the unit's 256 bytes, raw, address 0 first.
#include "FactoryMemory.h"

#include <string>

namespace UnitSim {

bool LoadMemoryImage(const std::string& Path, TMemory& Memory, std::string& Error);
bool SaveMemoryImage(const std::string& Path, const TMemory& Memory, std::string& Error);

} // namespace UnitSim
