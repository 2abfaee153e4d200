#pragma once
// The requests the host sends and the answers the unit gives, as frame payloads (Frame.h).
//
// Every answer repeats the request's command with ANSWER_BIT set and its sequence number;
// its payload starts with a unit status byte (TUnitStatus), followed by the data of a
// successful read. Values on the line are little-endian, one or two bytes wide.
//
//   command          request payload                                   answer data (status 0)
//   IDENTIFY   0x01  -                                                 6-byte identification record
//   OPEN       0x02  -                                                 -
//   CLOSE      0x03  -                                                 -
//   READ_MEM   0x10  address(2) width(1)                               value(width)
//   WRITE_MEM  0x11  address(2) width(1) value(width)                  -
//   READ_ITEM  0x20  code(1) flags(1) row(2) col(1) count(1)           count values(width each)
//   WRITE_ITEM 0x21  code(1) flags(1) row(2) col(1) count(1) values    -
//   READ_PKT   0x30  code(1)                                           the packet bytes
//
// Item flags: bit 0 two-byte values, bit 1 linear addressing (row is an element index and
// col is ignored); otherwise the first value is at (row, col) of the datum's table and the
// values follow in row order. Every write carries its address or code and the value, so the
// unit may receive it twice without harm: the host retries writes like reads.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace SerQor {

enum TCommand : std::uint8_t {
    CMD_IDENTIFY = 0x01,
    CMD_OPEN = 0x02,
    CMD_CLOSE = 0x03,
    CMD_READ_MEMORY = 0x10,
    CMD_WRITE_MEMORY = 0x11,
    CMD_READ_ITEM = 0x20,
    CMD_WRITE_ITEM = 0x21,
    CMD_READ_PACKET = 0x30,
};
constexpr std::uint8_t ANSWER_BIT = 0x80;

enum TUnitStatus : std::uint8_t {
    US_OK = 0,
    US_NOT_DEFINED = 1,   // no such address or code
    US_REFUSED = 2,       // the request is understood but not allowed (width, value)
    US_BUSY = 3,          // the unit is erasing its memory
    US_MALFORMED = 4,     // the payload does not fit the command
};

constexpr std::size_t IDENTIFICATION_LENGTH = 6;
constexpr std::uint8_t ITEM_FLAG_TWO_BYTES = 0x01;
constexpr std::uint8_t ITEM_FLAG_LINEAR = 0x02;

struct TMemoryRequest
{
    std::uint16_t Address = 0;
    std::uint8_t Width = 1;       // 1 or 2
    std::uint16_t Value = 0;      // writes only
    bool operator==(const TMemoryRequest&) const = default;
};

struct TItemRequest
{
    std::uint8_t Code = 0;
    std::uint8_t Width = 1;       // 1 or 2
    bool Linear = false;
    std::uint16_t Row = 0;
    std::uint8_t Col = 0;
    std::uint8_t Count = 1;
    std::vector<std::uint16_t> Values;  // writes only: Count values
    bool operator==(const TItemRequest&) const = default;
};

struct TAnswer
{
    std::uint8_t Status = US_OK;
    std::vector<std::uint8_t> Data;
    bool operator==(const TAnswer&) const = default;
};

// Encoders return an empty payload when the message cannot be expressed (bad width, count
// or a payload longer than a frame holds); decoders return false on a payload that does not
// fit the command.
std::vector<std::uint8_t> EncodeMemoryRequest(const TMemoryRequest& Request, bool Write);
bool DecodeMemoryRequest(const std::vector<std::uint8_t>& Payload, bool Write, TMemoryRequest& Request);
std::vector<std::uint8_t> EncodeItemRequest(const TItemRequest& Request, bool Write);
bool DecodeItemRequest(const std::vector<std::uint8_t>& Payload, bool Write, TItemRequest& Request);
std::vector<std::uint8_t> EncodeAnswer(const TAnswer& Answer);
bool DecodeAnswer(const std::vector<std::uint8_t>& Payload, TAnswer& Answer);

void PutValue(std::vector<std::uint8_t>& Bytes, std::uint16_t Value, std::uint8_t Width);
std::uint16_t GetValue(const std::uint8_t* Bytes, std::uint8_t Width);

// Short names for transcripts ("READ_MEM", "IDENTIFY", ...; "0x42" when unknown).
std::string CommandName(std::uint8_t Command);

} // namespace SerQor
