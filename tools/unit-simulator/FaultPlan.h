#pragma once
// Faults the simulated line and unit can show, chosen by answer number (1 = the first answer
// the unit gives after starting): drop an answer, corrupt one byte of it, delay it; a fixed
// extra latency for every answer; silence (as if unplugged), at once or after n answers.
#include <cstdint>
#include <map>
#include <set>

namespace UnitSim {

struct TFaultDecision
{
    bool Drop = false;
    bool Corrupt = false;
    int DelayMs = 0;
};

struct TFaultCounters
{
    std::uint64_t Answers = 0;    // answers due (those dropped included)
    std::uint64_t Dropped = 0;
    std::uint64_t Corrupted = 0;
    std::uint64_t Delayed = 0;
};

class TFaultPlan
{
public:
    void DropAnswer(std::uint64_t Number) { m_drop.insert(Number); }
    void CorruptAnswer(std::uint64_t Number) { m_corrupt.insert(Number); }
    void DelayAnswer(std::uint64_t Number, int Ms) { m_delay[Number] = Ms; }
    void SetLatency(int Ms) { m_latencyMs = Ms; }
    void SetSilent(bool Silent) { m_silent = Silent; }
    void SilentAfter(std::uint64_t Answers) { m_silentAfter = Answers; }
    bool Silent() const { return m_silent; }

    // The number the next answer will have.
    std::uint64_t NextAnswer() const { return m_counters.Answers + 1; }
    // What happens to the answer due now; counts it.
    TFaultDecision Next();
    const TFaultCounters& Counters() const { return m_counters; }

private:
    std::set<std::uint64_t> m_drop;
    std::set<std::uint64_t> m_corrupt;
    std::map<std::uint64_t, int> m_delay;
    int m_latencyMs = 0;
    bool m_silent = false;
    std::uint64_t m_silentAfter = 0;
    TFaultCounters m_counters;
};

// Flips the bits of one byte inside the frame (after the start byte), so the receiver's
// CRC check fails.
void CorruptFrame(std::uint8_t* Frame, std::size_t Length);

} // namespace UnitSim
