/*
 * Turns a TFrame into its line bytes in one pass, refusing a payload whose size would not fit the
 * single length byte.
 */
#include "Frame.h"

#include "Crc16.h"

namespace SerQor {

std::vector<std::uint8_t> EncodeFrame(const TFrame& Frame)
{
    if (Frame.Payload.size() > FRAME_MAX_PAYLOAD)
        return {};
    std::vector<std::uint8_t> bytes;
    bytes.reserve(EncodedFrameSize(Frame.Payload.size()));
    bytes.push_back(FRAME_START);
    bytes.push_back(static_cast<std::uint8_t>(Frame.Payload.size()));
    bytes.push_back(Frame.Command);
    bytes.push_back(Frame.Sequence);
    bytes.insert(bytes.end(), Frame.Payload.begin(), Frame.Payload.end());
    // The start byte is skipped, so the sum begins at the length byte, as it does in TFrameParser.
    const std::uint16_t crc = Crc16(bytes.data() + 1, bytes.size() - 1);
    bytes.push_back(static_cast<std::uint8_t>(crc >> 8));
    bytes.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    return bytes;
}

} // namespace SerQor
