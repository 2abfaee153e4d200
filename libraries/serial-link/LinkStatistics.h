#pragma once
// Counters of one link object, for diagnostics and benchmarks. Exported by the library as
//   extern "C" bool _GetLinkStatistics(ISerialLink* Link, TLinkStatistics* Statistics);
// (not part of ISerialLink; the program does not use it).
#include <cstdint>

struct TLinkStatistics
{
    std::uint64_t Exchanges;        // request/answer exchanges started
    std::uint64_t Attempts;         // requests sent, retries included
    std::uint64_t Retries;          // attempts after the first of an exchange
    std::uint64_t Timeouts;         // attempts that ended without an answer
    std::uint64_t BadChecksums;     // frames dropped for their CRC
    std::uint64_t StaleFrames;      // well-formed frames that answered an earlier request
    std::uint64_t DiscardedBytes;   // bytes thrown away outside an expected answer
    std::uint64_t BytesSent;
    std::uint64_t BytesReceived;
    std::uint64_t ReadWaits;        // waits on the line for answer bytes (each one a wake-up)
};

extern "C" {
using TGetLinkStatistics = bool (*)(class ISerialLink*, TLinkStatistics*);
}
