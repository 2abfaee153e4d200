#pragma once
// What a writer to a C stream wrote (an item's WriteToHCFFile, say), read back from a
// temporary file.

#include <cstdio>
#include <functional>
#include <string>

// Write's own result goes to Result when given.
std::string WrittenText(const std::function<bool(std::FILE*)>& Write, bool* Result = nullptr);
