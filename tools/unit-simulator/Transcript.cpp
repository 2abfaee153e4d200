/*
 * Writes timestamped lines to the file chosen by Open; until Open has set one, Frame and Event do
 * nothing.
 */
#include "Transcript.h"

namespace UnitSim {

TTranscript::~TTranscript()
{
    if (m_own && m_file)
        std::fclose(m_file);
}

bool TTranscript::Open(const std::string& Path)
{
    if (Path.empty())
        return true;
    // Standard error is borrowed: m_own stays false, so the destructor does not close it.
    if (Path == "-") {
        m_file = stderr;
        return true;
    }
    m_file = std::fopen(Path.c_str(), "w");
    m_own = m_file != nullptr;
    return m_file != nullptr;
}

double TTranscript::Seconds() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
}

void TTranscript::Frame(const char* Direction, const std::vector<std::uint8_t>& Bytes, const std::string& Note)
{
    if (!m_file)
        return;
    std::fprintf(m_file, "%10.4f %s", Seconds(), Direction);
    for (std::uint8_t b : Bytes)
        std::fprintf(m_file, " %02x", b);
    std::fprintf(m_file, "  %s\n", Note.c_str());
    // Flushed line by line, so the record can be followed live and survives an abrupt end.
    std::fflush(m_file);
}

void TTranscript::Event(const std::string& Text)
{
    if (!m_file)
        return;
    std::fprintf(m_file, "%10.4f -- %s\n", Seconds(), Text.c_str());
    std::fflush(m_file);
}

} // namespace UnitSim
