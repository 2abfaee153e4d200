/*
 * Decides the fate of each answer as it falls due: Next numbers the answers from 1 and uses up
 * what was planned for that number.
 */
#include "FaultPlan.h"

namespace UnitSim {

TFaultDecision TFaultPlan::Next()
{
    const std::uint64_t n = ++m_counters.Answers;
    TFaultDecision d;
    d.Drop = m_drop.erase(n) > 0;
    d.Corrupt = m_corrupt.erase(n) > 0;
    d.DelayMs = m_latencyMs;
    if (auto it = m_delay.find(n); it != m_delay.end()) {
        d.DelayMs += it->second;
        m_delay.erase(it);
    }
    // An answer chosen for both faults counts as dropped only.
    if (d.Drop)
        ++m_counters.Dropped;
    else if (d.Corrupt)
        ++m_counters.Corrupted;
    if (d.DelayMs > 0)
        ++m_counters.Delayed;
    // Clearing the threshold makes this happen once, so a later SetSilent(false) lasts.
    if (m_silentAfter && n >= m_silentAfter) {
        m_silent = true;
        m_silentAfter = 0;
    }
    return d;
}

void CorruptFrame(std::uint8_t* Frame, std::size_t Length)
{
    if (Length < 2)
        return;
    // The last payload byte if there is one, else the CRC's low byte.
    const std::size_t at = Length >= 7 ? Length - 3 : Length - 1;
    Frame[at] ^= 0x5A;
}

} // namespace UnitSim
