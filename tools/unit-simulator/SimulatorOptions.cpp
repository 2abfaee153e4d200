#include "SimulatorOptions.h"

#include "UnitControl.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace UnitSim {

namespace {

bool ToNumber(const std::string& Text, long long Min, long long Max, long long& Value)
{
    try {
        std::size_t used = 0;
        Value = std::stoll(Text, &used, 0);
        return used == Text.size() && Value >= Min && Value <= Max;
    } catch (...) {
        return false;
    }
}

} // namespace

void PrintUsage(const char* Program)
{
    std::printf(
        "usage: %s [options]\n"
        "A simulated lambda-probe interface unit on a pseudo-terminal (its device path is the\n"
        "first line printed) or on a given serial device. Commands on standard input or the\n"
        "control FIFO change it while it runs (see docs/serial-link.md).\n\n"
        "  --device PATH           use this serial device instead of a new pseudo-terminal\n"
        "  --baud N                pace bytes as a line at N baud would (default 0: no pacing)\n"
        "  --ident MODE            compatible (default), extended, incompatible, none\n"
        "  --ident-record B,B,B,B,B,B  answer identification with these six bytes\n"
        "  --engine MODE           running (default) or stopped\n"
        "  --drop N                drop the N-th answer (repeatable)\n"
        "  --corrupt N             corrupt one byte of the N-th answer (repeatable)\n"
        "  --delay N:MS            delay the N-th answer by MS milliseconds (repeatable)\n"
        "  --latency MS            delay every answer by MS milliseconds\n"
        "  --silent                start silent (as if unplugged)\n"
        "  --silent-after N        go silent after the N-th answer\n"
        "  --erase-ms MS           time the erase order keeps the unit busy (default %d)\n"
        "  --load FILE             start from this 256-byte memory image\n"
        "  --save FILE             write the memory image there when ending\n"
        "  --transcript FILE       record every exchange (- for standard error)\n"
        "  --control FIFO          also read commands from this FIFO (created if missing)\n"
        "  --help                  this text\n"
        "  --version               the version\n"
        "Signals: SIGUSR1 toggles silence, SIGUSR2 resets the memory, SIGINT/SIGTERM end.\n",
        Program, DEFAULT_ERASE_MS);
}

bool ParseSimulatorOptions(int Argc, char** Argv, TSimulatorOptions& O, std::string& Error)
{
    for (int i = 1; i < Argc; ++i) {
        std::string name = Argv[i];
        std::string value;
        bool hasValue = false;
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasValue = true;
        }
        auto take = [&](std::string& Out) {
            if (hasValue) {
                Out = value;
                return true;
            }
            if (i + 1 >= Argc)
                return false;
            Out = Argv[++i];
            return true;
        };
        auto number = [&](long long Min, long long Max, long long& Out) {
            std::string text;
            if (!take(text) || !ToNumber(text, Min, Max, Out)) {
                Error = name + " needs a number from " + std::to_string(Min) + " to " + std::to_string(Max);
                return false;
            }
            return true;
        };
        long long n = 0;
        if (name == "--help" || name == "-h") {
            O.Help = true;
        } else if (name == "--version") {
            O.Version = true;
        } else if (name == "--device") {
            if (!take(O.Device)) { Error = "--device needs a path"; return false; }
        } else if (name == "--baud") {
            if (!number(0, 4000000, n)) return false;
            O.Baud = static_cast<int>(n);
        } else if (name == "--ident") {
            std::string mode;
            if (!take(mode) || !ParseIdentificationMode(mode, O.Identification)) {
                Error = "--ident is compatible, extended, incompatible or none";
                return false;
            }
        } else if (name == "--ident-record") {
            std::string text;
            if (!take(text)) { Error = "--ident-record needs six bytes"; return false; }
            std::istringstream in(text);
            std::string part;
            std::size_t k = 0;
            while (std::getline(in, part, ',')) {
                long long b;
                if (k >= O.Record.size() || !ToNumber(part, 0, 255, b)) { k = 99; break; }
                O.Record[k++] = static_cast<std::uint8_t>(b);
            }
            if (k != O.Record.size()) { Error = "--ident-record needs six bytes 0-255, comma separated"; return false; }
            O.CustomRecord = true;
        } else if (name == "--engine") {
            std::string mode;
            if (!take(mode) || (mode != "running" && mode != "stopped")) {
                Error = "--engine is running or stopped";
                return false;
            }
            O.EngineRunning = mode == "running";
        } else if (name == "--drop" || name == "--corrupt") {
            if (!number(1, 1LL << 40, n)) return false;
            (name == "--drop" ? O.Drop : O.Corrupt).push_back(static_cast<std::uint64_t>(n));
        } else if (name == "--delay") {
            std::string text;
            long long at, ms;
            const auto colon = take(text) ? text.find(':') : std::string::npos;
            if (colon == std::string::npos || !ToNumber(text.substr(0, colon), 1, 1LL << 40, at)
                || !ToNumber(text.substr(colon + 1), 0, 600000, ms)) {
                Error = "--delay needs N:MS";
                return false;
            }
            O.Delay.emplace_back(static_cast<std::uint64_t>(at), static_cast<int>(ms));
        } else if (name == "--latency") {
            if (!number(0, 600000, n)) return false;
            O.LatencyMs = static_cast<int>(n);
        } else if (name == "--silent") {
            O.Silent = true;
        } else if (name == "--silent-after") {
            if (!number(1, 1LL << 40, n)) return false;
            O.SilentAfter = static_cast<std::uint64_t>(n);
        } else if (name == "--erase-ms") {
            if (!number(0, 600000, n)) return false;
            O.EraseMs = static_cast<int>(n);
        } else if (name == "--load") {
            if (!take(O.LoadImage)) { Error = "--load needs a file"; return false; }
        } else if (name == "--save") {
            if (!take(O.SaveImage)) { Error = "--save needs a file"; return false; }
        } else if (name == "--transcript") {
            if (!take(O.Transcript)) { Error = "--transcript needs a file or -"; return false; }
        } else if (name == "--control") {
            if (!take(O.ControlFifo)) { Error = "--control needs a path"; return false; }
        } else {
            Error = "unknown option " + name;
            return false;
        }
    }
    return true;
}

} // namespace UnitSim
