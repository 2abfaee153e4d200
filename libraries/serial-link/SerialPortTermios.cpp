// The serial port on POSIX: termios and poll.
#include "SerialPort.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

namespace SerQor {

namespace {

struct TBaudEntry { int Baud; speed_t Speed; };
// termios takes the B constants, which need not equal the rate in numbers, so a rate is supported
// only if it is listed here.
constexpr TBaudEntry BAUDS[] = {
    {1200, B1200}, {2400, B2400}, {4800, B4800}, {9600, B9600}, {19200, B19200},
    {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400},
};

// Speed is set only when the result is true.
bool SpeedFor(int Baud, speed_t& Speed)
{
    for (const auto& e : BAUDS)
        if (e.Baud == Baud) {
            Speed = e.Speed;
            return true;
        }
    return false;
}

int RemainingMs(TClock::time_point Deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(Deadline - TClock::now()).count();
    if (left <= 0)
        return 0;
    // Rounded up to whole milliseconds for poll(): 300 microseconds left give 1299 / 1000 = 1.
    // Rounded down they would give 0, and a wait would end before its deadline.
    return static_cast<int>((left + 999) / 1000);
}

bool IsHangup(short Revents) { return Revents & (POLLHUP | POLLERR | POLLNVAL); }

} // namespace

struct TSerialPort::TState
{
    // Negative means closed; the other methods test this before they touch the device.
    int Fd = -1;
    // The device's settings as last set; VMIN in it is what poll() waits for.
    termios Settings{};
};

TSerialPort::TSerialPort() : m_state(std::make_unique<TState>()) {}

TSerialPort::~TSerialPort()
{
    Close();
}

const char* TSerialPort::Implementation()
{
    return "termios";
}

bool TSerialPort::IsOpen() const
{
    return m_state->Fd >= 0;
}

bool TSerialPort::IsSupportedBaud(int Baud)
{
    speed_t s;
    return SpeedFor(Baud, s);
}

bool TSerialPort::Open(const std::string& Device, int Baud)
{
    Close();
    m_openError = EINVAL;
    m_busy = false;
    if (Device.empty() || !IsSupportedBaud(Baud))
        return false;
    // O_NOCTTY keeps the line from becoming the process's controlling terminal. O_NONBLOCK keeps
    // open() from waiting for a carrier and makes reads and writes return at once, which Read,
    // Write and Discard depend on. O_CLOEXEC keeps a started program from inheriting the
    // descriptor and, with it, the lock.
    const int fd = ::open(Device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_openError = errno;
        return false;
    }
    m_openError = 0;
    // One program per port: a second one would steal half of every answer.
    if (!isatty(fd) || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Taken before close(), which may change errno. EWOULDBLOCK comes from flock when another
        // open descriptor holds the lock.
        m_busy = errno == EWOULDBLOCK;
        ::close(fd);
        return false;
    }
    // From here on Close() owns the descriptor; closing it also gives up the lock.
    m_state->Fd = fd;
    if (!Configure(Baud)) {
        Close();
        return false;
    }
    return true;
}

void TSerialPort::Close()
{
    if (m_state->Fd >= 0) {
        ::close(m_state->Fd);
        m_state->Fd = -1;
    }
}

bool TSerialPort::Configure(int Baud)
{
    speed_t speed;
    if (m_state->Fd < 0 || !SpeedFor(Baud, speed))
        return false;
    termios t{};
    if (tcgetattr(m_state->Fd, &t) != 0)
        return false;
    // Turns off echo, line editing, signal characters and character translation, so that binary
    // bytes pass unchanged.
    cfmakeraw(&t);
    t.c_cflag &= ~(PARENB | CSTOPB | CSIZE | CRTSCTS);
    // CLOCAL ignores the modem control lines, so a cable without them works; CREAD turns the
    // receiver on.
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    if (tcsetattr(m_state->Fd, TCSANOW, &t) != 0)
        return false;
    // Bytes still queued in either direction belong to the old settings and are dropped.
    tcflush(m_state->Fd, TCIOFLUSH);
    // Kept only after the device took the settings, since SetMinimum compares against this copy to
    // decide whether a change is needed.
    m_state->Settings = t;
    m_baud = Baud;
    return true;
}

bool TSerialPort::SetBaud(int Baud)
{
    return Configure(Baud);
}

// Writes first and polls only when the device takes no more, so the deadline matters only once the
// output queue is full. Ok means the system accepted every byte, not that the last one has left
// the line.
TIoResult TSerialPort::Write(const std::uint8_t* Data, std::size_t Length, TClock::time_point Deadline)
{
    if (m_state->Fd < 0)
        return TIoResult::Gone;
    std::size_t done = 0;
    while (done < Length) {
        const ssize_t n = ::write(m_state->Fd, Data + done, Length - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        // These three errors mean "try again", so the loop goes on to wait for room; any other
        // error ends the write.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return TIoResult::Gone;
        pollfd p{m_state->Fd, POLLOUT, 0};
        const int ms = RemainingMs(Deadline);
        if (ms == 0)
            return TIoResult::Timeout;
        const int r = ::poll(&p, 1, ms);
        if (r < 0 && errno != EINTR)
            return TIoResult::Gone;
        if (r > 0 && IsHangup(p.revents))
            return TIoResult::Gone;
    }
    return TIoResult::Ok;
}

bool TSerialPort::SetMinimum(std::size_t Wanted)
{
    // With VTIME 0, the terminal's poll() reports input only once VMIN bytes wait, so the
    // caller sleeps through a slow answer instead of waking at every byte.
    const auto minimum = static_cast<cc_t>(std::clamp<std::size_t>(Wanted, 1, 255));
    termios& t = m_state->Settings;
    // Reads that want the same length in a row need no further tcsetattr call. The clamp above
    // turns a Wanted of 0 into 1 and 300 into 255, the most the one-byte VMIN holds.
    if (t.c_cc[VMIN] == minimum)
        return true;
    t.c_cc[VMIN] = minimum;
    return tcsetattr(m_state->Fd, TCSANOW, &t) == 0;
}

TIoResult TSerialPort::Read(std::uint8_t* Buffer, std::size_t Capacity, std::size_t Wanted, std::size_t& Received,
                            TClock::time_point Deadline)
{
    Received = 0;
    const int fd = m_state->Fd;
    if (fd < 0)
        return TIoResult::Gone;
    if (!SetMinimum(std::min(Wanted, Capacity)))
        return TIoResult::Gone;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        ++m_readWaits;
        // With the deadline already passed this is a poll of 0 milliseconds, so even a late Read
        // collects what has arrived.
        const int r = ::poll(&p, 1, RemainingMs(Deadline));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return TIoResult::Gone;
        }
        // A hangup reported together with input does not end the read yet: the bytes that came
        // before it are delivered first.
        if (r > 0 && !(p.revents & POLLIN) && IsHangup(p.revents))
            return TIoResult::Gone;
        // Readable, or the deadline passed: take what is there (the descriptor does not block).
        const ssize_t n = ::read(fd, Buffer, Capacity);
        if (n > 0) {
            Received = static_cast<std::size_t>(n);
            return TIoResult::Ok;
        }
        // With VMIN at least 1 and a non-blocking descriptor, an empty line gives EAGAIN; a read
        // of 0 bytes therefore means the device has hung up.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            return TIoResult::Gone;
        // Reached only when the read found nothing. If 10 bytes were wanted and 4 came by the
        // deadline, poll returns 0 but the read above takes the 4 and reports Ok.
        if (r == 0)
            return TIoResult::Timeout;
    }
}

std::size_t TSerialPort::Discard()
{
    if (m_state->Fd < 0)
        return 0;
    std::size_t total = 0;
    std::uint8_t buffer[256];
    for (;;) {
        const ssize_t n = ::read(m_state->Fd, buffer, sizeof buffer);
        // An empty queue and a failed device both end the loop; HasHungUp tells them apart.
        if (n <= 0)
            break;
        total += static_cast<std::size_t>(n);
    }
    return total;
}

bool TSerialPort::HasHungUp()
{
    if (m_state->Fd < 0)
        return true;
    pollfd p{m_state->Fd, POLLIN, 0};
    if (::poll(&p, 1, 0) < 0)
        return errno != EINTR;
    return IsHangup(p.revents);
}

} // namespace SerQor
