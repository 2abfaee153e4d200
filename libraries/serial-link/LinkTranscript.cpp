/*
 * Appends time-stamped lines to a log file and rotates it by size. Frame and Event build a line
 * and pass it to Write, which does the rotation, stamping and flushing. An open file handle is the
 * sole sign of recording, so without one the calls do nothing.
 */
#include "LinkTranscript.h"

#include <QDateTime>

#include <algorithm>
#include <cstdio>

namespace SerQor {

TLinkTranscript::~TLinkTranscript()
{
    Close();
}

bool TLinkTranscript::Open(const std::string& Path, std::int64_t MaxBytes)
{
    Close();
    if (Path.empty())
        return true;
    m_file = std::fopen(Path.c_str(), "ab");
    if (!m_file)
        return false;
    m_path = Path;
    // A limit too small for a line would rotate at every line.
    m_maxBytes = std::max<std::int64_t>(MaxBytes, 4096);
    // The position right after opening for append is not guaranteed to be the end, and ftell must
    // return the existing size for the limit to hold.
    std::fseek(m_file, 0, SEEK_END);
    m_size = std::ftell(m_file);
    return true;
}

void TLinkTranscript::Close()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

void TLinkTranscript::Write(const std::string& Line)
{
    if (!m_file)
        return;
    // An empty file is never rotated, so a single line longer than the limit is still written.
    if (m_size > 0 && m_size + std::int64_t(Line.size()) > m_maxBytes) {
        std::fclose(m_file);
        const std::string old = m_path + ".1";
        std::remove(old.c_str());
        std::rename(m_path.c_str(), old.c_str());
        m_file = std::fopen(m_path.c_str(), "wb");
        m_size = 0;
        // If the new file cannot be created, the handle stays null and recording stops until the
        // next Open.
        if (!m_file)
            return;
    }
    const std::string stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz ")).toStdString();
    std::fputs(stamp.c_str(), m_file);
    std::fputs(Line.c_str(), m_file);
    // Lines reach the system at once and survive a crash of the program.
    std::fflush(m_file);
    m_size += std::int64_t(stamp.size() + Line.size());
}

void TLinkTranscript::Frame(const char* Direction, const std::uint8_t* Bytes, std::size_t Length, const std::string& Note)
{
    if (!m_file)
        return;
    std::string line = Direction;
    // A space, two hex digits and the terminator.
    char hex[4];
    for (std::size_t i = 0; i < Length; ++i) {
        std::snprintf(hex, sizeof hex, " %02x", Bytes[i]);
        line += hex;
    }
    Write(line + "  " + Note + "\n");
}

void TLinkTranscript::Event(const std::string& Text)
{
    Write("-- " + Text + "\n");
}

} // namespace SerQor
