/*
 * Turns the command line into a TSimulatorOptions. Each argument is wrapped in a TOptionArgument
 * and offered to one group parser after another until one knows its name; the first failure ends
 * the parsing with a message in Error. The wrapper shares the loop's index, so an option that
 * takes its value from the next argument also moves the loop past it. Options are applied as they
 * are met, so those before a failing one have already changed the result.
 */
#include "SimulatorOptions.h"

#include "UnitControl.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <utility>

namespace UnitSim {

namespace {

// Base 0 lets the prefix choose the base: 0x10 is 16 and 010 is 8. The whole text must be used up,
// so "12ms" fails with 2 of 4 characters read. std::stoll throws on empty or overflowing text,
// which is caught here as a plain failure. Value may have been written even when the result is
// false.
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
    // The text holds two conversions, %s and then %d, filled in that order by the arguments after
    // it; a plain percent sign added to it would have to be doubled.
    std::printf(
        "usage: %s [options]\n"
        "A simulated lambda-probe interface unit on a pseudo-terminal (its device path is the\n"
        "first line printed) or on a given serial device. Commands on standard input or the\n"
        "control FIFO change it while it runs (see docs/serial-link.md, installed as\n"
        "/usr/share/doc/corvina/serial-link.md).\n\n"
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

namespace {

// One option of the command line: its name, and its value from "--name=value" or from the
// next argument.
class TOptionArgument
{
public:
    TOptionArgument(int Argc, char** Argv, int& I) : m_argc(Argc), m_argv(Argv), m_i(I), m_name(Argv[I])
    {
        // Splits at the first equals sign, and only for arguments that begin with two dashes:
        // "--delay=3:200" becomes the name "--delay" and the value "3:200". m_hasValue is kept
        // apart from the value so that an empty one, as in "--save=", still counts as given.
        if (const auto eq = m_name.find('='); m_name.rfind("--", 0) == 0 && eq != std::string::npos) {
            m_value = m_name.substr(eq + 1);
            m_name = m_name.substr(0, eq);
            m_hasValue = true;
        }
    }

    const std::string& Name() const { return m_name; }

    // Gives the attached value if there is one, else uses up the next argument as it stands, so
    // that the lone dash of "--transcript -" can be a value. False means that the command line
    // ended. Call it once per option: without an attached value, a second call would swallow
    // another argument.
    bool Take(std::string& Out)
    {
        if (m_hasValue) {
            Out = m_value;
            return true;
        }
        if (m_i + 1 >= m_argc)
            return false;
        Out = m_argv[++m_i];
        return true;
    }

    bool Number(long long Min, long long Max, long long& Out, std::string& Error)
    {
        std::string text;
        // A missing value and one that is malformed or out of range end in the same message, which
        // states the range.
        if (!Take(text) || !ToNumber(text, Min, Max, Out)) {
            Error = m_name + " needs a number from " + std::to_string(Min) + " to " + std::to_string(Max);
            return false;
        }
        return true;
    }

private:
    int m_argc;
    char** m_argv;
    // A reference to the loop counter of ParseSimulatorOptions, which must outlive this object;
    // Take advances it.
    int& m_i;
    std::string m_name;
    std::string m_value;
    bool m_hasValue = false;
};

// NotThis passes the option on to the next parser, while Done and Failed end the search.
enum class TParsed { NotThis, Done, Failed };

TParsed Result(bool Ok)
{
    return Ok ? TParsed::Done : TParsed::Failed;
}

TParsed ParseSwitch(const std::string& Name, TSimulatorOptions& O)
{
    // Pairs each name with a pointer to the bool it sets, so a new switch needs only an entry
    // here.
    static const std::pair<const char*, bool TSimulatorOptions::*> switches[] = {
        {"--help", &TSimulatorOptions::Help}, {"-h", &TSimulatorOptions::Help},
        {"--version", &TSimulatorOptions::Version}, {"--silent", &TSimulatorOptions::Silent}};
    for (const auto& [name, field] : switches)
        if (Name == name) {
            O.*field = true;
            return TParsed::Done;
        }
    return TParsed::NotThis;
}

TParsed ParsePathOption(TOptionArgument& A, TSimulatorOptions& O, std::string& Error)
{
    struct TPath { const char* Name; std::string TSimulatorOptions::*Field; const char* Needs; };
    static const TPath paths[] = {
        {"--device", &TSimulatorOptions::Device, "a path"},
        {"--load", &TSimulatorOptions::LoadImage, "a file"},
        {"--save", &TSimulatorOptions::SaveImage, "a file"},
        {"--transcript", &TSimulatorOptions::Transcript, "a file or -"},
        {"--control", &TSimulatorOptions::ControlFifo, "a path"},
    };
    for (const TPath& p : paths)
        if (A.Name() == p.Name) {
            if (!A.Take(O.*p.Field))
                Error = A.Name() + " needs " + p.Needs;
            // Success is judged by Error being empty, here and in ParseUnitOption, so the caller
            // must pass Error in empty.
            return Result(Error.empty());
        }
    return TParsed::NotThis;
}

TParsed ParseNumberOption(TOptionArgument& A, TSimulatorOptions& O, std::string& Error)
{
    // Max must fit an int, since the parsed number is narrowed to one after the range check.
    struct TNumber { const char* Name; long long Max; int TSimulatorOptions::*Field; };
    static const TNumber numbers[] = {
        {"--baud", 4000000, &TSimulatorOptions::Baud},
        {"--latency", 600000, &TSimulatorOptions::LatencyMs},
        {"--erase-ms", 600000, &TSimulatorOptions::EraseMs},
    };
    for (const TNumber& d : numbers)
        if (A.Name() == d.Name) {
            long long n = 0;
            if (!A.Number(0, d.Max, n, Error))
                return TParsed::Failed;
            O.*d.Field = static_cast<int>(n);
            return TParsed::Done;
        }
    return TParsed::NotThis;
}

// Needs exactly as many numbers as the record has bytes: a surplus one fails inside the loop
// before it could be stored past the end, and too few fail at the final count. Record may be
// partly overwritten on failure.
bool ParseIdentificationRecord(const std::string& Text, TIdentification& Record)
{
    std::istringstream in(Text);
    std::string part;
    std::size_t k = 0;
    while (std::getline(in, part, ',')) {
        long long b;
        if (k >= Record.size() || !ToNumber(part, 0, 255, b))
            return false;
        Record[k++] = static_cast<std::uint8_t>(b);
    }
    return k == Record.size();
}

// What the unit is: its identification and its engine.
TParsed ParseUnitOption(TOptionArgument& A, TSimulatorOptions& O, std::string& Error)
{
    std::string text;
    if (A.Name() == "--ident") {
        if (!A.Take(text) || !ParseIdentificationMode(text, O.Identification))
            Error = "--ident is compatible, extended, incompatible or none";
    } else if (A.Name() == "--ident-record") {
        if (!A.Take(text))
            Error = "--ident-record needs six bytes";
        else if (!ParseIdentificationRecord(text, O.Record))
            Error = "--ident-record needs six bytes 0-255, comma separated";
        O.CustomRecord = true;
    } else if (A.Name() == "--engine") {
        if (!A.Take(text) || (text != "running" && text != "stopped"))
            Error = "--engine is running or stopped";
        O.EngineRunning = text == "running";
    } else {
        return TParsed::NotThis;
    }
    return Result(Error.empty());
}

// The faults of the answers.
TParsed ParseFaultOption(TOptionArgument& A, TSimulatorOptions& O, std::string& Error)
{
    long long n = 0;
    if (A.Name() == "--drop" || A.Name() == "--corrupt") {
        // Answers are numbered from 1, so 0 is refused. Each use appends, which makes the option
        // repeatable.
        if (!A.Number(1, 1LL << 40, n, Error))
            return TParsed::Failed;
        (A.Name() == "--drop" ? O.Drop : O.Corrupt).push_back(static_cast<std::uint64_t>(n));
    } else if (A.Name() == "--silent-after") {
        if (!A.Number(1, 1LL << 40, n, Error))
            return TParsed::Failed;
        O.SilentAfter = static_cast<std::uint64_t>(n);
    } else if (A.Name() == "--delay") {
        std::string text;
        long long at, ms;
        // A missing value and a value without a colon both give npos, so one test covers them
        // before the text is cut. "5:200" gives answer 5 and 200 ms.
        const auto colon = A.Take(text) ? text.find(':') : std::string::npos;
        if (colon == std::string::npos || !ToNumber(text.substr(0, colon), 1, 1LL << 40, at)
            || !ToNumber(text.substr(colon + 1), 0, 600000, ms)) {
            Error = "--delay needs N:MS";
            return TParsed::Failed;
        }
        O.Delay.emplace_back(static_cast<std::uint64_t>(at), static_cast<int>(ms));
    } else {
        return TParsed::NotThis;
    }
    return TParsed::Done;
}

TParsed ParseOption(TOptionArgument& A, TSimulatorOptions& O, std::string& Error)
{
    // The order of the parsers does not matter to the result: their names do not overlap, and each
    // takes a value only after it has recognised the name.
    TParsed r = ParseSwitch(A.Name(), O);
    if (r == TParsed::NotThis)
        r = ParsePathOption(A, O, Error);
    if (r == TParsed::NotThis)
        r = ParseNumberOption(A, O, Error);
    if (r == TParsed::NotThis)
        r = ParseUnitOption(A, O, Error);
    if (r == TParsed::NotThis)
        r = ParseFaultOption(A, O, Error);
    return r;
}

} // namespace

bool ParseSimulatorOptions(int Argc, char** Argv, TSimulatorOptions& O, std::string& Error)
{
    // Starts at 1 to skip the program's name. The index may also advance inside the body, when an
    // option takes the next argument as its value.
    for (int i = 1; i < Argc; ++i) {
        TOptionArgument argument(Argc, Argv, i);
        switch (ParseOption(argument, O, Error)) {
        case TParsed::Done:
            break;
        case TParsed::Failed:
            return false;
        case TParsed::NotThis:
            Error = "unknown option " + argument.Name();
            return false;
        }
    }
    return true;
}

} // namespace UnitSim
