// The serial port through Qt Serial Port, in blocking use: no event loop, every wait is one of
// QSerialPort's waitFor... calls bounded by the deadline.
#include "SerialPort.h"

#include <QFileInfo>
#include <QSerialPort>

#include <algorithm>
#include <cerrno>

namespace SerQor {

namespace {

constexpr int BAUDS[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400};

// Milliseconds left until Deadline, or 0 once it has passed; Write and Read take 0 as the sign to
// stop waiting.
int RemainingMs(TClock::time_point Deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(Deadline - TClock::now()).count();
    if (left <= 0)
        return 0;
    // Rounded up, so that less than a millisecond left still gives a wait: 1500 microseconds give
    // 2499 / 1000 = 2, and 1 microsecond gives 1. Rounding down would end the wait up to a
    // millisecond early.
    return static_cast<int>((left + 999) / 1000);
}

// Errors after which the port cannot be used. Other errors, a timed-out wait among them, are
// cleared by the callers, which then go by the deadline.
bool IsFatal(QSerialPort::SerialPortError Error)
{
    return Error == QSerialPort::ResourceError || Error == QSerialPort::DeviceNotFoundError
           || Error == QSerialPort::NotOpenError;
}

} // namespace

struct TSerialPort::TState
{
    QSerialPort Port;
};

TSerialPort::TSerialPort() : m_state(std::make_unique<TState>()) {}

TSerialPort::~TSerialPort()
{
    Close();
}

const char* TSerialPort::Implementation()
{
    return "Qt Serial Port";
}

bool TSerialPort::IsSupportedBaud(int Baud)
{
    return std::find(std::begin(BAUDS), std::end(BAUDS), Baud) != std::end(BAUDS);
}

bool TSerialPort::IsOpen() const
{
    return m_state->Port.isOpen();
}

bool TSerialPort::Open(const std::string& Device, int Baud)
{
    Close();
    // Stays as the error when the arguments are refused before the device is touched.
    m_openError = EINVAL;
    m_busy = false;
    if (Device.empty() || !IsSupportedBaud(Baud))
        return false;
    QSerialPort& port = m_state->Port;
    const QString name = QString::fromStdString(Device);
    port.setPortName(name);
    if (!port.open(QIODevice::ReadWrite)) {
        switch (port.error()) {
        case QSerialPort::DeviceNotFoundError:
            m_openError = ENOENT;
            break;
        case QSerialPort::PermissionError: {
            // Qt reports a device held by another program and one this user may not open alike.
            const QFileInfo info(name);
            m_busy = info.isReadable() && info.isWritable();
            // A busy device leaves the error at 0, so a caller that tests for EACCES first, as
            // TSerialLink::OpenPort does, goes on to ask Busy().
            m_openError = m_busy ? 0 : EACCES;
            break;
        }
        default:
            m_openError = EIO;
            break;
        }
        port.clearError();
        return false;
    }
    m_openError = 0;
    if (!Configure(Baud)) {
        Close();
        return false;
    }
    return true;
}

// The error is cleared even when nothing is open, because the same QSerialPort object serves the
// next Open.
void TSerialPort::Close()
{
    if (m_state->Port.isOpen())
        m_state->Port.close();
    m_state->Port.clearError();
}

bool TSerialPort::Configure(int Baud)
{
    QSerialPort& port = m_state->Port;
    if (!port.isOpen() || !IsSupportedBaud(Baud))
        return false;
    if (!port.setBaudRate(Baud) || !port.setDataBits(QSerialPort::Data8) || !port.setParity(QSerialPort::NoParity)
        || !port.setStopBits(QSerialPort::OneStop) || !port.setFlowControl(QSerialPort::NoFlowControl))
        return false;
    // Drops bytes waiting in both directions, so input received at the old rate is not taken for
    // an answer at the new one. SetBaud therefore loses pending input too.
    port.clear();
    m_baud = Baud;
    return true;
}

bool TSerialPort::SetBaud(int Baud)
{
    return Configure(Baud);
}

TIoResult TSerialPort::Write(const std::uint8_t* Data, std::size_t Length, TClock::time_point Deadline)
{
    QSerialPort& port = m_state->Port;
    if (!port.isOpen())
        return TIoResult::Gone;
    if (port.write(reinterpret_cast<const char*>(Data), qint64(Length)) != qint64(Length))
        return TIoResult::Gone;
    // write() has only queued the bytes in QSerialPort's own buffer; without an event loop, these
    // waits are what moves them to the device.
    while (port.bytesToWrite() > 0) {
        const int ms = RemainingMs(Deadline);
        if (ms == 0)
            return TIoResult::Timeout;
        if (!port.waitForBytesWritten(ms)) {
            if (IsFatal(port.error()))
                return TIoResult::Gone;
            port.clearError();
        }
    }
    return TIoResult::Ok;
}

TIoResult TSerialPort::Read(std::uint8_t* Buffer, std::size_t Capacity, std::size_t Wanted, std::size_t& Received,
                            TClock::time_point Deadline)
{
    Received = 0;
    QSerialPort& port = m_state->Port;
    if (!port.isOpen())
        return TIoResult::Gone;
    // A Wanted of 0 is raised to 1 and one above Capacity is lowered to it: 300 with a Capacity of
    // 256 waits for 256. Capacity must be at least 1, or the clamp's bounds would be reversed.
    const qint64 wanted = qint64(std::clamp<std::size_t>(std::min(Wanted, Capacity), 1, Capacity));
    while (port.bytesAvailable() < wanted) {
        const int ms = RemainingMs(Deadline);
        // Leaves the loop instead of returning, so that an answer shorter than Wanted is still
        // handed over as Ok.
        if (ms == 0)
            break;
        ++m_readWaits;
        if (!port.waitForReadyRead(ms)) {
            if (IsFatal(port.error()))
                return TIoResult::Gone;
            port.clearError();
        }
    }
    const qint64 n = port.read(reinterpret_cast<char*>(Buffer), qint64(Capacity));
    if (n < 0)
        return TIoResult::Gone;
    Received = static_cast<std::size_t>(n);
    return n > 0 ? TIoResult::Ok : TIoResult::Timeout;
}

std::size_t TSerialPort::Discard()
{
    QSerialPort& port = m_state->Port;
    if (!port.isOpen())
        return 0;
    // Each zero wait moves arrived bytes into QSerialPort's buffer; once one brings nothing new,
    // readAll empties that buffer. The last wait ends in a timeout error, which is cleared
    // afterwards.
    while (port.waitForReadyRead(0)) {
    }
    port.clearError();
    return static_cast<std::size_t>(port.readAll().size());
}

bool TSerialPort::HasHungUp()
{
    QSerialPort& port = m_state->Port;
    if (!port.isOpen())
        return true;
    // Gives QSerialPort a chance to notice a lost device without an event loop. Bytes that arrive
    // meanwhile stay in its buffer for the next Read.
    port.waitForReadyRead(0);
    if (IsFatal(port.error()))
        return true;
    port.clearError();
    return false;
}

} // namespace SerQor
