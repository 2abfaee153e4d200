#pragma once
// The support transcript: every exchange with the unit, one line per frame or event, with the
// local time, the direction (TX to the unit, RX from it, -- an event), the bytes in hex and
// what the library made of them. The file is rotated by size: once it would pass its limit it
// becomes FILE.1 (replacing an older one) and a new FILE begins.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace SerQor {

constexpr std::int64_t DEFAULT_TRANSCRIPT_BYTES = 1024 * 1024;

class TLinkTranscript
{
public:
    TLinkTranscript() = default;
    ~TLinkTranscript();
    TLinkTranscript(const TLinkTranscript&) = delete;
    TLinkTranscript& operator=(const TLinkTranscript&) = delete;

    // Starts recording to Path (appending); an empty Path stops. False when the file cannot be
    // opened (nothing is recorded then).
    bool Open(const std::string& Path, std::int64_t MaxBytes = DEFAULT_TRANSCRIPT_BYTES);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }

    void Frame(const char* Direction, const std::uint8_t* Bytes, std::size_t Length, const std::string& Note);
    void Frame(const char* Direction, const std::vector<std::uint8_t>& Bytes, const std::string& Note)
    {
        Frame(Direction, Bytes.data(), Bytes.size(), Note);
    }
    void Event(const std::string& Text);

private:
    void Write(const std::string& Line);

    std::FILE* m_file = nullptr;
    std::string m_path;
    std::int64_t m_maxBytes = DEFAULT_TRANSCRIPT_BYTES;
    std::int64_t m_size = 0;
};

} // namespace SerQor
