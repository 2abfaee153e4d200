#pragma once
// The simulator's command line (see PrintUsage for the list).
#include "UnitEmulator.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace UnitSim {

struct TSimulatorOptions
{
    std::string Device;              // empty: a new pseudo-terminal
    int Baud = 0;                    // pacing; 0 = as fast as the line takes bytes
    TIdentificationMode Identification = TIdentificationMode::Compatible;
    bool CustomRecord = false;
    TIdentification Record{};
    bool EngineRunning = true;
    std::vector<std::uint64_t> Drop;
    std::vector<std::uint64_t> Corrupt;
    std::vector<std::pair<std::uint64_t, int>> Delay;
    int LatencyMs = 0;
    bool Silent = false;
    std::uint64_t SilentAfter = 0;
    int EraseMs = DEFAULT_ERASE_MS;
    std::string LoadImage;
    std::string SaveImage;
    std::string Transcript;
    std::string ControlFifo;
    bool Help = false;
    bool Version = false;
};

// False with a message on a bad command line.
bool ParseSimulatorOptions(int Argc, char** Argv, TSimulatorOptions& Options, std::string& Error);
void PrintUsage(const char* Program);

} // namespace UnitSim
