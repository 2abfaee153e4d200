#pragma once
// The record of every exchange: one line per frame or event, with the time since start,
// the direction, the bytes in hex and a short description.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace UnitSim {

class TTranscript
{
public:
    ~TTranscript();
    // "-" writes to standard error; an empty name records nothing.
    bool Open(const std::string& Path);
    void Frame(const char* Direction, const std::vector<std::uint8_t>& Bytes, const std::string& Note);
    void Event(const std::string& Text);

private:
    double Seconds() const;

    std::FILE* m_file = nullptr;
    bool m_own = false;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

} // namespace UnitSim
