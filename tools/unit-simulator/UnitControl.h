#pragma once
// Commands that change the simulated unit while it runs, one per line, from standard input
// or the control FIFO. Each is answered with one line on standard output: "ok <command>"
// (with its result, for peek and stats) or "error <reason>".
//
//   silent | unplug          stop answering, as if the cable were pulled
//   back | plug              answer again
//   drop [n]                 drop the n-th answer from now (default 1: the next one)
//   corrupt [n]              corrupt one byte of the n-th answer from now
//   delay <ms> [n]           delay the n-th answer from now by ms
//   latency <ms>             delay every answer by ms (0: none)
//   reset                    memory back to the factory contents
//   ident compatible|extended|incompatible|none
//   engine running|stopped
//   peek <address>           "ok peek <address> <value>"
//   poke <address> <value>   set a memory byte (any address)
//   save <file> | load <file>  the 256-byte memory image
//   stats                    "ok stats requests=.. answers=.. dropped=.. corrupted=.. bad_frames=.."
//   quit                     end the simulator
//   after <n> <command>      run the command once the n-th answer from now has been given
//                            (e.g. "after 5 silent", "after 5 reset", "after 5 quit": the
//                            device then hangs up); its reply goes to the transcript only
#include "FaultPlan.h"
#include "UnitEmulator.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace UnitSim {

struct TUnitState
{
    TUnitEmulator Unit;
    TFaultPlan Faults;
    std::uint64_t Requests = 0;
    std::uint64_t BadFrames = 0;
    bool Quit = false;
    // Commands waiting for an answer number ("after").
    std::multimap<std::uint64_t, std::string> Pending;
};

bool ParseIdentificationMode(const std::string& Text, TIdentificationMode& Mode);

// Runs one command line; returns the reply line (without the line feed).
std::string RunControlCommand(TUnitState& State, const std::string& Line);

// Runs the commands of "after" that were waiting for answers up to Answered, in their order;
// returns their reply lines.
std::vector<std::string> RunDueCommands(TUnitState& State, std::uint64_t Answered);

} // namespace UnitSim
