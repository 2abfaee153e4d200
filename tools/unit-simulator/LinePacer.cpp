/*
 * Paces output by sleeping until each byte's due time and then writing that byte alone. Due times
 * are counted from a start that AnswerStart can place in the past, so that the simulator's own
 * lateness does not add to the answer's.
 */
#include "LinePacer.h"

#include "WireTime.h"

#include <cerrno>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace UnitSim {

namespace {

constexpr int BLOCKED_LINE_MS = 1000;

bool WriteAll(int Fd, const std::uint8_t* Data, std::size_t Length)
{
    std::size_t done = 0;
    while (done < Length) {
        const ssize_t n = ::write(Fd, Data + done, Length - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        // A full or interrupted line is no failure: poll waits up to BLOCKED_LINE_MS for room,
        // then the write is tried again.
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        pollfd p{Fd, POLLOUT, 0};
        if (::poll(&p, 1, BLOCKED_LINE_MS) <= 0)
            return false;
    }
    return true;
}

} // namespace

void WaitForLine(std::chrono::steady_clock::time_point Start, std::size_t Bytes, int Baud)
{
    if (Baud > 0)
        std::this_thread::sleep_until(Start + std::chrono::microseconds(SerQor::WireTimeMicroseconds(Bytes, Baud)));
}

bool PacedWrite(int Fd, const std::uint8_t* Data, std::size_t Length, int Baud)
{
    return PacedWrite(Fd, Data, Length, Baud, std::chrono::steady_clock::now());
}

std::chrono::steady_clock::time_point AnswerStart(std::chrono::steady_clock::time_point RequestEnd,
                                                  std::chrono::steady_clock::time_point Now, int Baud)
{
    if (Baud <= 0)
        return Now;
    const auto byte = std::chrono::microseconds(SerQor::WireTimeMicroseconds(1, Baud));
    // At 9600 baud a byte lasts about 1.04 ms: waking 0.8 ms late still counts from RequestEnd, 3
    // ms late counts from Now.
    return Now <= RequestEnd + byte ? RequestEnd : Now;
}

bool PacedWrite(int Fd, const std::uint8_t* Data, std::size_t Length, int Baud,
                std::chrono::steady_clock::time_point Start)
{
    if (Baud <= 0)
        return WriteAll(Fd, Data, Length);
    const auto start = Start;
    for (std::size_t i = 0; i < Length; ++i) {
        // Each due time is counted from the one start, so oversleeping on one byte does not push
        // back the rest.
        WaitForLine(start, i + 1, Baud);
        if (!WriteAll(Fd, Data + i, 1))
            return false;
    }
    return true;
}

} // namespace UnitSim
