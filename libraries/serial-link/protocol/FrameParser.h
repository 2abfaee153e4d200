#pragma once
// Byte-at-a-time frame parser: a small state machine that hunts for the start byte, collects
// one frame and checks its CRC. It knows nothing of commands or timing; the caller decides
// what a complete frame means and how long to wait for one.
#include "Frame.h"

#include <cstdint>

namespace SerQor {

enum class TParseResult {
    Incomplete,   // more bytes are needed (or the byte was skipped while hunting)
    Complete,     // Frame() holds a frame whose CRC matched
    BadChecksum,  // a whole frame arrived but its CRC did not match; hunting starts again
};

struct TParserCounters
{
    std::uint64_t Frames = 0;        // complete frames
    std::uint64_t BadChecksums = 0;  // frames dropped for their CRC
    std::uint64_t SkippedBytes = 0;  // bytes seen outside any frame
};

class TFrameParser
{
public:
    TParseResult Feed(std::uint8_t Byte);
    // Forget a partly received frame (the counters stay).
    void Reset();

    // The last complete frame; valid after Feed returned Complete, until the next Feed.
    const TFrame& Frame() const { return m_frame; }
    // Bytes still missing from the frame being received, once its length is known; 0 otherwise.
    std::size_t BytesStillNeeded() const;
    bool InFrame() const { return m_state != TState::WaitStart; }
    const TParserCounters& Counters() const { return m_counters; }

private:
    enum class TState { WaitStart, Length, Command, Sequence, Payload, CrcHigh, CrcLow };

    TState m_state = TState::WaitStart;
    std::size_t m_length = 0;
    std::uint16_t m_crc = 0;
    std::uint16_t m_received = 0;
    TFrame m_frame;
    TParserCounters m_counters;
};

} // namespace SerQor
