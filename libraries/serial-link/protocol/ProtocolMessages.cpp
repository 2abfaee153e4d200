/*
 * Converts between request or answer structs and the payload bytes that frames carry. Encoders and
 * decoders come in pairs that share PutValue and GetValue, so both sides agree on byte order and
 * width. The Write flag is not part of the payload: the caller takes it from the command and must
 * pass the same meaning on both sides. Decoders demand the exact length, so missing and surplus
 * bytes are both refused.
 */
#include "ProtocolMessages.h"

#include "Frame.h"

#include <cstdio>

namespace SerQor {

namespace {

bool ValidWidth(std::uint8_t Width) { return Width == 1 || Width == 2; }

} // namespace

// 0x1234 goes out as 34 12 at width 2; any other width sends the low byte alone, so callers check
// the width first.
void PutValue(std::vector<std::uint8_t>& Bytes, std::uint16_t Value, std::uint8_t Width)
{
    Bytes.push_back(static_cast<std::uint8_t>(Value & 0xFF));
    if (Width == 2)
        Bytes.push_back(static_cast<std::uint8_t>(Value >> 8));
}

// Reads Width bytes without a bounds check; the decoders compare the payload size before calling
// it.
std::uint16_t GetValue(const std::uint8_t* Bytes, std::uint8_t Width)
{
    return Width == 2 ? static_cast<std::uint16_t>(Bytes[0] | (Bytes[1] << 8)) : Bytes[0];
}

std::vector<std::uint8_t> EncodeMemoryRequest(const TMemoryRequest& Request, bool Write)
{
    if (!ValidWidth(Request.Width))
        return {};
    std::vector<std::uint8_t> p;
    PutValue(p, Request.Address, 2);
    p.push_back(Request.Width);
    if (Write)
        PutValue(p, Request.Value, Request.Width);
    return p;
}

bool DecodeMemoryRequest(const std::vector<std::uint8_t>& Payload, bool Write, TMemoryRequest& Request)
{
    if (Payload.size() < 3 || !ValidWidth(Payload[2]))
        return false;
    // A width-2 write takes 3 + 2 = 5 bytes, while a read takes 3 whatever its width.
    const std::size_t expected = 3u + (Write ? Payload[2] : 0u);
    if (Payload.size() != expected)
        return false;
    // Clears a Value left over from earlier use, since a read does not set it; until here a
    // refused payload has left Request untouched.
    Request = {};
    Request.Address = GetValue(Payload.data(), 2);
    Request.Width = Payload[2];
    if (Write)
        Request.Value = GetValue(Payload.data() + 3, Request.Width);
    return true;
}

std::vector<std::uint8_t> EncodeItemRequest(const TItemRequest& Request, bool Write)
{
    if (!ValidWidth(Request.Width) || Request.Count == 0)
        return {};
    if (Write && Request.Values.size() != Request.Count)
        return {};
    std::vector<std::uint8_t> p;
    p.push_back(Request.Code);
    p.push_back(static_cast<std::uint8_t>((Request.Width == 2 ? ITEM_FLAG_TWO_BYTES : 0)
                                          | (Request.Linear ? ITEM_FLAG_LINEAR : 0)));
    PutValue(p, Request.Row, 2);
    p.push_back(Request.Col);
    p.push_back(Request.Count);
    if (Write)
        for (std::uint16_t v : Request.Values)
            PutValue(p, v, Request.Width);
    // The answer to a read must fit a frame as well: status byte plus the values.
    const std::size_t answer = 1u + std::size_t(Request.Count) * Request.Width;
    // At width 2 a read may ask for 127 values (1 + 254 = 255); a write also carries the 6-byte
    // head, so it stops at 124 (6 + 248 = 254).
    if (p.size() > FRAME_MAX_PAYLOAD || answer > FRAME_MAX_PAYLOAD)
        return {};
    return p;
}

bool DecodeItemRequest(const std::vector<std::uint8_t>& Payload, bool Write, TItemRequest& Request)
{
    if (Payload.size() < 6)
        return false;
    const std::uint8_t flags = Payload[1];
    // Unknown flag bits are refused rather than ignored, because they could change the meaning of
    // the other fields.
    if (flags & ~(ITEM_FLAG_TWO_BYTES | ITEM_FLAG_LINEAR))
        return false;
    // Decoded into a local, so Request keeps its old contents on every failure path.
    TItemRequest r;
    r.Code = Payload[0];
    r.Width = (flags & ITEM_FLAG_TWO_BYTES) ? 2 : 1;
    r.Linear = (flags & ITEM_FLAG_LINEAR) != 0;
    r.Row = GetValue(Payload.data() + 2, 2);
    r.Col = Payload[4];
    r.Count = Payload[5];
    if (r.Count == 0)
        return false;
    const std::size_t expected = 6u + (Write ? std::size_t(r.Count) * r.Width : 0u);
    if (Payload.size() != expected)
        return false;
    if (Write)
        for (std::size_t i = 0; i < r.Count; ++i)
            r.Values.push_back(GetValue(Payload.data() + 6 + i * r.Width, r.Width));
    Request = std::move(r);
    return true;
}

std::vector<std::uint8_t> EncodeAnswer(const TAnswer& Answer)
{
    // The status byte takes one place, which leaves 254 for data.
    if (Answer.Data.size() + 1 > FRAME_MAX_PAYLOAD)
        return {};
    std::vector<std::uint8_t> p;
    p.reserve(Answer.Data.size() + 1);
    p.push_back(Answer.Status);
    p.insert(p.end(), Answer.Data.begin(), Answer.Data.end());
    return p;
}

bool DecodeAnswer(const std::vector<std::uint8_t>& Payload, TAnswer& Answer)
{
    if (Payload.empty())
        return false;
    Answer.Status = Payload[0];
    Answer.Data.assign(Payload.begin() + 1, Payload.end());
    return true;
}

std::string CommandName(std::uint8_t Command)
{
    const bool answer = Command & ANSWER_BIT;
    const char* name = nullptr;
    switch (Command & ~ANSWER_BIT) {
    case CMD_IDENTIFY: name = "IDENTIFY"; break;
    case CMD_OPEN: name = "OPEN"; break;
    case CMD_CLOSE: name = "CLOSE"; break;
    case CMD_READ_MEMORY: name = "READ_MEM"; break;
    case CMD_WRITE_MEMORY: name = "WRITE_MEM"; break;
    case CMD_READ_ITEM: name = "READ_ITEM"; break;
    case CMD_WRITE_ITEM: name = "WRITE_ITEM"; break;
    case CMD_READ_PACKET: name = "READ_PKT"; break;
    // Returns the whole byte, answer bit included: 0xC2 gives "0xC2" and not "0x42+ANSWER".
    default: {
        char text[8];
        std::snprintf(text, sizeof text, "0x%02X", Command);
        return text;
    }
    }
    return answer ? std::string(name) + "+ANSWER" : std::string(name);
}

} // namespace SerQor
