/*
 * Parses one text command at a time and applies it to the shared unit state, returning a reply
 * line. Most commands act at once on the emulator or the fault plan; "after" only stores its text
 * under an answer number. RunDueCommands later feeds the stored text back through
 * RunControlCommand, so a deferred command follows the same rules as a direct one.
 */
#include "UnitControl.h"

#include "MemoryImage.h"

#include <sstream>

namespace UnitSim {

namespace {

// Reads an optional number: with no word left, Value becomes Default and the range is not checked.
// False means a malformed or out-of-range word.
bool ParseCount(std::istringstream& In, long long& Value, long long Default, long long Min, long long Max)
{
    std::string word;
    if (!(In >> word)) {
        Value = Default;
        return true;
    }
    try {
        std::size_t used = 0;
        // Base 0 accepts decimal, 0x hex and leading-zero octal: "0x10" is 16 and "010" is 8.
        // Comparing used with the length refuses "12x"; stoll throws on non-numbers and overflow,
        // which the catch turns into false.
        Value = std::stoll(word, &used, 0);
        return used == word.size() && Value >= Min && Value <= Max;
    } catch (...) {
        return false;
    }
}

// Fails on a missing word, then hands the word to ParseCount in a stream of its own, so the
// default there is never used.
bool ParseRequired(std::istringstream& In, long long& Value, long long Min, long long Max)
{
    std::string word;
    if (!(In >> word))
        return false;
    std::istringstream one(word);
    return ParseCount(one, Value, 0, Min, Max);
}

} // namespace

bool ParseIdentificationMode(const std::string& Text, TIdentificationMode& Mode)
{
    if (Text == "compatible") Mode = TIdentificationMode::Compatible;
    else if (Text == "extended") Mode = TIdentificationMode::Extended;
    else if (Text == "incompatible") Mode = TIdentificationMode::Incompatible;
    else if (Text == "none") Mode = TIdentificationMode::None;
    else return false;
    return true;
}

// Words beyond those a command reads are ignored, yet the reply repeats the whole line as given.
std::string RunControlCommand(TUnitState& State, const std::string& Line)
{
    std::istringstream in(Line);
    std::string command;
    if (!(in >> command))
        return "error empty command";
    const std::string ok = "ok " + Line;
    long long n = 0, ms = 0, address = 0, value = 0;

    if (command == "silent" || command == "unplug") {
        State.Faults.SetSilent(true);
    } else if (command == "back" || command == "plug") {
        State.Faults.SetSilent(false);
    } else if (command == "drop" || command == "corrupt") {
        if (!ParseCount(in, n, 1, 1, 1000000))
            return "error " + command + " [n]: n is a positive number";
        // Counts from the next answer, which is n = 1: if that is number 7, "drop 3" marks number
        // 9.
        const std::uint64_t at = State.Faults.NextAnswer() + static_cast<std::uint64_t>(n) - 1;
        if (command == "drop")
            State.Faults.DropAnswer(at);
        else
            State.Faults.CorruptAnswer(at);
    } else if (command == "delay") {
        if (!ParseRequired(in, ms, 0, 600000) || !ParseCount(in, n, 1, 1, 1000000))
            return "error delay <ms> [n]";
        State.Faults.DelayAnswer(State.Faults.NextAnswer() + static_cast<std::uint64_t>(n) - 1, static_cast<int>(ms));
    } else if (command == "latency") {
        if (!ParseRequired(in, ms, 0, 600000))
            return "error latency <ms>";
        State.Faults.SetLatency(static_cast<int>(ms));
    } else if (command == "reset") {
        State.Unit.ResetMemory();
    } else if (command == "ident") {
        std::string mode;
        TIdentificationMode m;
        if (!(in >> mode) || !ParseIdentificationMode(mode, m))
            return "error ident compatible|extended|incompatible|none";
        State.Unit.SetIdentification(m);
    } else if (command == "engine") {
        std::string mode;
        in >> mode;
        // A missing word leaves mode empty, so it is refused here as well.
        if (mode != "running" && mode != "stopped")
            return "error engine running|stopped";
        State.Unit.Engine().SetRunning(mode == "running");
    } else if (command == "peek") {
        if (!ParseRequired(in, address, 0, MEMORY_SIZE - 1))
            return "error peek <address 0-255>";
        return ok + " " + std::to_string(State.Unit.Memory()[static_cast<std::size_t>(address)]);
    } else if (command == "poke") {
        if (!ParseRequired(in, address, 0, MEMORY_SIZE - 1) || !ParseRequired(in, value, 0, 255))
            return "error poke <address 0-255> <value 0-255>";
        // Stores straight into memory, past the emulator's write path, so poking the erase order
        // starts no erase.
        State.Unit.Memory()[static_cast<std::size_t>(address)] = static_cast<std::uint8_t>(value);
    } else if (command == "save" || command == "load") {
        std::string path, error;
        if (!(in >> path))
            return "error " + command + " <file>";
        const bool done = command == "save" ? SaveMemoryImage(path, State.Unit.Memory(), error)
                                            : LoadMemoryImage(path, State.Unit.Memory(), error);
        if (!done)
            return "error " + error;
    } else if (command == "stats") {
        const TFaultCounters& c = State.Faults.Counters();
        return ok + " requests=" + std::to_string(State.Requests) + " answers=" + std::to_string(c.Answers)
               + " dropped=" + std::to_string(c.Dropped) + " corrupted=" + std::to_string(c.Corrupted)
               + " bad_frames=" + std::to_string(State.BadFrames);
    } else if (command == "quit") {
        State.Quit = true;
    } else if (command == "after") {
        std::string rest;
        if (!ParseRequired(in, n, 1, 1000000) || !std::getline(in >> std::ws, rest) || rest.empty())
            return "error after <n> <command>";
        // The stored command is not checked until it runs, so a mistake in it shows up only in the
        // later reply. With next answer 7, "after 5 silent" waits under key 11.
        State.Pending.emplace(State.Faults.NextAnswer() + static_cast<std::uint64_t>(n) - 1, rest);
    } else {
        return "error unknown command " + command;
    }
    return ok;
}

std::vector<std::string> RunDueCommands(TUnitState& State, std::uint64_t Answered)
{
    std::vector<std::string> replies;
    while (!State.Pending.empty() && State.Pending.begin()->first <= Answered) {
        // Copied and removed before it runs, because the command may itself be an "after" that
        // changes Pending. Commands under the same number run in the order they were added.
        const std::string line = State.Pending.begin()->second;
        State.Pending.erase(State.Pending.begin());
        replies.push_back(RunControlCommand(State, line));
    }
    return replies;
}

} // namespace UnitSim
