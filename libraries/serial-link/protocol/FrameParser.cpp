/*
 * Rebuilds frames from single bytes: Feed takes one step through the states per byte, updating
 * m_crc as it goes, and compares it with the two received CRC bytes at the end. The frame under
 * construction is the same object that Frame() returns, so the next frame's length byte already
 * empties its payload.
 */
#include "FrameParser.h"

#include "Crc16.h"

namespace SerQor {

void TFrameParser::Reset()
{
    m_state = TState::WaitStart;
}

std::size_t TFrameParser::BytesStillNeeded() const
{
    switch (m_state) {
    // Counts command, sequence, payload and two CRC bytes; a 3-byte payload gives 7 here, and 4
    // once one payload byte has arrived.
    case TState::Command: return m_length + 4;
    case TState::Sequence: return m_length + 3;
    case TState::Payload: return m_length - m_frame.Payload.size() + 2;
    case TState::CrcHigh: return 2;
    case TState::CrcLow: return 1;
    default: return 0;
    }
}

TParseResult TFrameParser::Feed(std::uint8_t Byte)
{
    switch (m_state) {
    case TState::WaitStart:
        if (Byte == FRAME_START)
            m_state = TState::Length;
        else
            ++m_counters.SkippedBytes;
        return TParseResult::Incomplete;
    case TState::Length:
        m_length = Byte;
        m_crc = Crc16(&Byte, 1);
        m_frame.Payload.clear();
        m_frame.Payload.reserve(m_length);
        m_state = TState::Command;
        return TParseResult::Incomplete;
    case TState::Command:
        m_frame.Command = Byte;
        m_crc = Crc16(&Byte, 1, m_crc);
        m_state = TState::Sequence;
        return TParseResult::Incomplete;
    case TState::Sequence:
        m_frame.Sequence = Byte;
        m_crc = Crc16(&Byte, 1, m_crc);
        // An empty payload must skip the Payload state, which leaves only after storing a byte.
        m_state = m_length ? TState::Payload : TState::CrcHigh;
        return TParseResult::Incomplete;
    case TState::Payload:
        m_frame.Payload.push_back(Byte);
        m_crc = Crc16(&Byte, 1, m_crc);
        if (m_frame.Payload.size() == m_length)
            m_state = TState::CrcHigh;
        return TParseResult::Incomplete;
    case TState::CrcHigh:
        m_received = static_cast<std::uint16_t>(Byte << 8);
        m_state = TState::CrcLow;
        return TParseResult::Incomplete;
    case TState::CrcLow:
        m_received |= Byte;
        // Set before the comparison, so a good and a bad frame both return to hunting; the bytes
        // of a bad frame are not searched again for a start byte.
        m_state = TState::WaitStart;
        if (m_received != m_crc) {
            ++m_counters.BadChecksums;
            return TParseResult::BadChecksum;
        }
        ++m_counters.Frames;
        return TParseResult::Complete;
    }
    return TParseResult::Incomplete;
}

} // namespace SerQor
