#pragma once
// The exchange layer: sends one request frame and waits for the answer that echoes its
// command and sequence number, with deadlines derived from the baud rate and bounded
// retries. It tells the layer above when the unit seems gone: the device hung up, or
// LOST_AFTER_TIMEOUTS attempts in a row went unanswered.
#include "FrameParser.h"
#include "LinkStatistics.h"
#include "LinkTranscript.h"
#include "SerialPort.h"

#include <cstdint>
#include <string>
#include <vector>

namespace SerQor {

// Attempts per exchange (the first plus the retries). Every request is idempotent, so writes
// are retried as reads are.
constexpr int MAX_ATTEMPTS = 3;
// Attempts, best effort, for the goodbye to the unit on Disconnect.
constexpr int CLOSE_ATTEMPTS = 1;
// Unanswered attempts in a row after which the unit counts as gone.
constexpr int LOST_AFTER_TIMEOUTS = 3;
// Line time of request and answer is stretched by this factor for the answer deadline ...
constexpr double WIRE_TIME_ALLOWANCE = 1.5;
// ... and the unit's turnaround (a setting, TPortSettings::TurnaroundMs) is added to it.
// Answer bytes expected when a request's answer length is not known in advance.
constexpr std::size_t DEFAULT_ANSWER_DATA_BYTES = 16;

struct TExchangeResult
{
    int Status = 0;                       // SL_* code
    std::vector<std::uint8_t> Data;       // the answer's data after the unit status byte
};

class TLinkSession
{
public:
    bool Open(const std::string& Device, int Baud, int TurnaroundMs);
    void Close();
    bool IsOpen() const { return m_port.IsOpen(); }
    int OpenError() const { return m_port.OpenError(); }
    // The last Open failed because another program holds the device.
    bool PortBusy() const { return m_port.Busy(); }
    bool SetBaud(int Baud) { return m_port.SetBaud(Baud); }

    // One exchange. ExpectedData is the number of answer data bytes expected (for the
    // deadline only; a longer answer is still taken).
    TExchangeResult Exchange(std::uint8_t Command, const std::vector<std::uint8_t>& Payload,
                             std::size_t ExpectedData, int Attempts = MAX_ATTEMPTS);

    // The unit stopped answering or the device went away since the last ResetLoss().
    bool Lost() const { return m_lost; }
    void ResetLoss();
    bool CheckHangup();

    const TLinkStatistics& Statistics() const { return m_stats; }

    // The support transcript of every exchange (LinkTranscript.h); an empty Path stops it.
    bool SetTranscript(const std::string& Path, std::int64_t MaxBytes);
    // An event line in the transcript, when one is recorded.
    void Note(const std::string& Text);

private:
    enum class TAttempt { Answered, Timeout, BadChecksum, Gone };
    TAttempt Attempt(std::uint8_t Command, const std::vector<std::uint8_t>& Payload,
                     std::size_t ExpectedData, TFrame& Answer);
    TAttempt ReceiveAnswer(std::uint8_t Command, const std::vector<std::uint8_t>& Payload,
                           std::size_t ExpectedData, TFrame& Answer);
    TClock::duration WireTime(std::size_t Bytes) const;

    TSerialPort m_port;
    TFrameParser m_parser;
    int m_turnaroundMs = 100;
    std::uint8_t m_sequence = 0;
    int m_timeoutsInRow = 0;
    bool m_lost = false;
    TLinkStatistics m_stats{};
    TLinkTranscript m_transcript;
    std::vector<std::uint8_t> m_received;  // an attempt's bytes, for the transcript
};

} // namespace SerQor
