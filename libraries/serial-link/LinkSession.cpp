/*
 * Carries requests to the unit over the serial port and turns each outcome into an SL_* status.
 * Exchange runs the retry loop; each round goes through Attempt, which wraps ReceiveAnswer and
 * records the result in the transcript. ReceiveAnswer clears old input, writes the frame, then
 * feeds received bytes to the parser until a matching answer, a checksum failure, a timeout or a
 * hang-up. The parser, the sequence number and the counters are shared by all exchanges, so these
 * calls must not overlap on one session.
 */
#include "LinkSession.h"

#include "ISerialLink.h"
#include "ProtocolMessages.h"
#include "WireTime.h"

#include <algorithm>

namespace SerQor {

namespace {

// A unit that reports a malformed request yields the same code as an answer damaged on its way
// here, but only the latter is retried, because Exchange returns on any matching answer.
int StatusFromUnit(std::uint8_t UnitStatus)
{
    switch (UnitStatus) {
    case US_OK: return SL_OK;
    case US_NOT_DEFINED: return SL_NOT_DEFINED;
    case US_MALFORMED: return SL_BAD_CHECKSUM;
    default: return SL_REFUSED;  // refused or busy
    }
}

} // namespace

bool TLinkSession::Open(const std::string& Device, int Baud, int TurnaroundMs)
{
    m_turnaroundMs = TurnaroundMs;
    // Half a frame left from an earlier connection would otherwise swallow the first bytes of the
    // new one.
    m_parser.Reset();
    ResetLoss();
    const bool opened = m_port.Open(Device, Baud);
    if (m_transcript.IsOpen())
        m_transcript.Event((opened ? "opened " : "could not open ") + Device + " at " + std::to_string(Baud) +
                           " baud (" + TSerialPort::Implementation() + ")");
    return opened;
}

void TLinkSession::Close()
{
    // Tested before the port is closed, so closing an already closed session leaves no event.
    if (m_port.IsOpen() && m_transcript.IsOpen())
        m_transcript.Event("port closed");
    m_port.Close();
    m_parser.Reset();
}

bool TLinkSession::SetTranscript(const std::string& Path, std::int64_t MaxBytes)
{
    return m_transcript.Open(Path, MaxBytes);
}

void TLinkSession::Note(const std::string& Text)
{
    if (m_transcript.IsOpen())
        m_transcript.Event(Text);
}

// The counter must go with the flag: with two timeouts left over, a single new one would mark the
// unit lost again.
void TLinkSession::ResetLoss()
{
    m_lost = false;
    m_timeoutsInRow = 0;
}

// The flag is only ever raised here. Once set it stays set, even with the port closed, until
// ResetLoss.
bool TLinkSession::CheckHangup()
{
    if (m_port.IsOpen() && m_port.HasHungUp())
        m_lost = true;
    return m_lost;
}

TClock::duration TLinkSession::WireTime(std::size_t Bytes) const
{
    const auto us = static_cast<std::int64_t>(WireTimeMicroseconds(Bytes, m_port.Baud()) * WIRE_TIME_ALLOWANCE);
    return std::chrono::microseconds(us);
}

TLinkSession::TAttempt TLinkSession::Attempt(std::uint8_t Command, const std::vector<std::uint8_t>& Payload,
                                             std::size_t ExpectedData, TFrame& Answer)
{
    // Filled only while a transcript is open, and emptied here so that a retry does not log the
    // bytes of the attempt before it.
    m_received.clear();
    // The counter runs over the life of the session, so the note reports the difference: 7 before
    // and 9 after gives 2 skipped.
    const std::uint64_t staleBefore = m_stats.StaleFrames;
    const TAttempt result = ReceiveAnswer(Command, Payload, ExpectedData, Answer);
    if (!m_transcript.IsOpen())
        return result;
    std::string note;
    switch (result) {
    case TAttempt::Answered:
        note = CommandName(Answer.Command) + " #" + std::to_string(Answer.Sequence) + " status " +
               std::to_string(Answer.Payload.empty() ? -1 : Answer.Payload[0]);
        break;
    case TAttempt::Timeout: note = "no answer in time"; break;
    case TAttempt::BadChecksum: note = "bad checksum"; break;
    case TAttempt::Gone: note = "the device went away"; break;
    }
    if (m_stats.StaleFrames != staleBefore)
        note += ", " + std::to_string(m_stats.StaleFrames - staleBefore) + " stale frame(s) skipped";
    if (m_received.empty())
        m_transcript.Event(note);
    else
        m_transcript.Frame("RX", m_received, note);
    return result;
}

TLinkSession::TAttempt TLinkSession::ReceiveAnswer(std::uint8_t Command, const std::vector<std::uint8_t>& Payload,
                                                   std::size_t ExpectedData, TFrame& Answer)
{
    // Whatever is waiting now belongs to an earlier exchange.
    const std::size_t stale = m_port.Discard();
    m_stats.DiscardedBytes += stale;
    m_stats.BytesReceived += stale;
    m_parser.Reset();
    if (stale && m_transcript.IsOpen())
        m_transcript.Event(std::to_string(stale) + " byte(s) from earlier thrown away");

    // Each attempt, retries included, gets a new number, so a late answer to the first try cannot
    // pass for the answer to the second. The byte wraps from 255 to 0.
    const std::uint8_t sequence = ++m_sequence;
    const std::vector<std::uint8_t> request = EncodeFrame({Command, sequence, Payload});
    const auto turnaround = std::chrono::milliseconds(m_turnaroundMs);
    const auto start = TClock::now();
    ++m_stats.Attempts;
    // The write has a deadline of its own, covering the request's line time and the turnaround, so
    // a blocked line cannot hang the exchange.
    switch (m_port.Write(request.data(), request.size(), start + WireTime(request.size()) + turnaround)) {
    case TIoResult::Ok: break;
    case TIoResult::Timeout: return TAttempt::Timeout;
    case TIoResult::Gone: return TAttempt::Gone;
    }
    m_stats.BytesSent += request.size();
    if (m_transcript.IsOpen())
        m_transcript.Frame("TX", request, CommandName(Command) + " #" + std::to_string(sequence));

    // The extra byte is the unit status that precedes the data in every answer.
    const std::size_t answerBytes = EncodedFrameSize(1 + ExpectedData);
    // Counted from before the write, so the time spent sending is part of the allowance. Both
    // directions share one stretched line time, and the turnaround is added once, unstretched.
    auto deadline = start + WireTime(request.size() + answerBytes) + turnaround;
    std::uint8_t buffer[512];
    // Wait for a whole answer at once: the shortest one until its length byte is known, then
    // exactly the bytes still due.
    std::size_t wanted = std::min(answerBytes, EncodedFrameSize(1));
    for (;;) {
        std::size_t received = 0;
        const TIoResult r = m_port.Read(buffer, sizeof buffer, wanted, received, deadline);
        // Copied rather than added, because the port keeps the running total itself.
        m_stats.ReadWaits = m_port.ReadWaits();
        if (r == TIoResult::Gone)
            return TAttempt::Gone;
        if (r == TIoResult::Timeout)
            return TAttempt::Timeout;
        m_stats.BytesReceived += received;
        if (m_transcript.IsOpen())
            m_received.insert(m_received.end(), buffer, buffer + received);
        for (std::size_t i = 0; i < received; ++i) {
            // The parser's count is cumulative; only what this one byte added is carried over to
            // the statistics.
            const std::size_t skippedBefore = m_parser.Counters().SkippedBytes;
            const TParseResult p = m_parser.Feed(buffer[i]);
            m_stats.DiscardedBytes += m_parser.Counters().SkippedBytes - skippedBefore;
            if (p == TParseResult::BadChecksum) {
                ++m_stats.BadChecksums;
                // The rest of the buffer is given up, since the next attempt starts with a cleared
                // port and parser. With 20 bytes received and the failure at index 11, 8 are
                // counted.
                m_stats.DiscardedBytes += received - i - 1;
                return TAttempt::BadChecksum;
            }
            if (p != TParseResult::Complete)
                continue;
            const TFrame& f = m_parser.Frame();
            // An answer echoes the command with ANSWER_BIT set, along with the sequence number. An
            // empty payload is rejected because the first byte has to hold the unit status.
            if (f.Command == (Command | ANSWER_BIT) && f.Sequence == sequence && !f.Payload.empty()) {
                Answer = f;
                m_stats.DiscardedBytes += received - i - 1;
                return TAttempt::Answered;
            }
            // A frame that does not match ends nothing: the loop goes on with the bytes behind it,
            // and the deadline is not restarted for it.
            ++m_stats.StaleFrames;
            m_stats.DiscardedBytes += EncodedFrameSize(f.Payload.size());
        }
        // A longer answer than expected is still waited for, at the line's pace.
        if (const std::size_t needed = m_parser.BytesStillNeeded()) {
            const auto late = TClock::now() + WireTime(needed) + turnaround;
            // The deadline only moves later. A short remainder never cuts the time already
            // granted.
            if (late > deadline)
                deadline = late;
            wanted = needed;
        } else {
            // Inside a frame with no known remainder, one byte is enough to go on. Between frames,
            // the shortest possible answer is awaited.
            wanted = m_parser.InFrame() ? 1 : EncodedFrameSize(1);
        }
    }
}

TExchangeResult TLinkSession::Exchange(std::uint8_t Command, const std::vector<std::uint8_t>& Payload,
                                       std::size_t ExpectedData, int Attempts)
{
    TExchangeResult result;
    // A closed port is refused before any counter moves, so Exchanges counts only those that could
    // be sent.
    if (!m_port.IsOpen()) {
        result.Status = SL_NOT_CONNECTED;
        return result;
    }
    ++m_stats.Exchanges;
    // Also the result when Attempts is zero or less and nothing is sent.
    result.Status = SL_TIMEOUT;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        if (attempt > 0)
            ++m_stats.Retries;
        TFrame answer;
        switch (Attempt(Command, Payload, ExpectedData, answer)) {
        case TAttempt::Answered: {
            // Any matching answer proves the unit is alive, even one that refuses the request.
            m_timeoutsInRow = 0;
            TAnswer a;
            DecodeAnswer(answer.Payload, a);
            result.Status = StatusFromUnit(a.Status);
            // Data is handed over only on success; with any other status the result's Data stays
            // empty.
            if (result.Status == SL_OK)
                result.Data = std::move(a.Data);
            return result;
        }
        // A vanished device is not retried, since the remaining attempts would use the same dead
        // port.
        case TAttempt::Gone:
            m_lost = true;
            result.Status = SL_NO_DEVICE;
            return result;
        // The last failure decides the status: a timeout followed by a bad checksum returns
        // SL_BAD_CHECKSUM. The timeout count is left as it is, because a damaged frame is not a
        // matching answer.
        case TAttempt::BadChecksum:
            result.Status = SL_BAD_CHECKSUM;
            break;
        case TAttempt::Timeout:
            ++m_stats.Timeouts;
            result.Status = SL_TIMEOUT;
            // The count carries over between exchanges. After two timeouts in one exchange, the
            // first timeout of the next reaches three and ends it with its retries unused.
            if (++m_timeoutsInRow >= LOST_AFTER_TIMEOUTS) {
                m_lost = true;
                return result;
            }
            break;
        }
    }
    return result;
}

} // namespace SerQor
