#pragma once
// One frame on the line, in both directions:
//
//   START  LENGTH  COMMAND  SEQUENCE  PAYLOAD[LENGTH]  CRC-HI  CRC-LO
//
// START is 0xA5; LENGTH counts the payload bytes only (0..255); the CRC (Crc16.h) covers
// LENGTH, COMMAND, SEQUENCE and the payload and is sent high byte first. An answer carries
// the request's command with ANSWER_BIT set and the request's sequence number, so the host
// can tell the answer to this request from a late answer to an earlier one.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace SerQor {

constexpr std::uint8_t FRAME_START = 0xA5;
constexpr std::size_t FRAME_OVERHEAD = 6;      // start, length, command, sequence, 2 CRC bytes
constexpr std::size_t FRAME_MAX_PAYLOAD = 255;

struct TFrame
{
    std::uint8_t Command = 0;
    std::uint8_t Sequence = 0;
    std::vector<std::uint8_t> Payload;

    bool operator==(const TFrame&) const = default;
};

// The frame's bytes; empty when the payload is longer than FRAME_MAX_PAYLOAD.
std::vector<std::uint8_t> EncodeFrame(const TFrame& Frame);

constexpr std::size_t EncodedFrameSize(std::size_t PayloadLength)
{
    return PayloadLength + FRAME_OVERHEAD;
}

} // namespace SerQor
