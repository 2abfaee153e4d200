#pragma once
// A serial device opened raw, 8 data bits, no parity, one stop bit, no flow control, at a
// given baud rate; reads and writes wait up to a deadline, never in sleep loops.
//
// This is the link's one platform-specific piece, with two implementations behind the same
// class: SerialPortTermios.cpp (termios and poll, POSIX) and SerialPortQt.cpp (Qt Serial Port
// in blocking use, any platform Qt supports). CORVINA_SERIAL_PORT chooses at configure time.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace SerQor {

using TClock = std::chrono::steady_clock;

enum class TIoResult {
    Ok,
    Timeout,   // the deadline passed first
    Gone,      // the device hung up or failed: it is no longer usable
};

class TSerialPort
{
public:
    TSerialPort();
    ~TSerialPort();
    TSerialPort(const TSerialPort&) = delete;
    TSerialPort& operator=(const TSerialPort&) = delete;

    // Opens and configures the device; false when it cannot be opened, is not a terminal or
    // the baud rate is not one the system offers. Busy() then tells whether another program
    // holds the device's lock.
    bool Open(const std::string& Device, int Baud);
    bool Busy() const { return m_busy; }
    void Close();
    bool IsOpen() const;
    // The system's error number of the last Open that failed (0 after a successful one).
    int OpenError() const { return m_openError; }
    bool SetBaud(int Baud);
    int Baud() const { return m_baud; }

    TIoResult Write(const std::uint8_t* Data, std::size_t Length, TClock::time_point Deadline);
    // Waits until Wanted bytes (at least one, at most Capacity) are waiting or the deadline
    // passed, then takes what is there; Received holds the count. Timeout only when nothing
    // came at all. Waiting for the whole expected length keeps the caller from waking at each
    // byte of a slow line.
    TIoResult Read(std::uint8_t* Buffer, std::size_t Capacity, std::size_t Wanted, std::size_t& Received,
                   TClock::time_point Deadline);
    // Reads and throws away whatever is waiting, without blocking; returns the count.
    std::size_t Discard();
    // True when the device has hung up (checked without waiting).
    bool HasHungUp();

    static bool IsSupportedBaud(int Baud);
    // How often Read has waited on the line so far (each wait ends in a wake-up).
    std::uint64_t ReadWaits() const { return m_readWaits; }

    // The implementation's name ("termios", "Qt Serial Port"), for the support transcript.
    static const char* Implementation();

private:
    struct TState;
    bool Configure(int Baud);
    bool SetMinimum(std::size_t Wanted);

    std::unique_ptr<TState> m_state;
    int m_openError = 0;
    int m_baud = 0;
    std::uint64_t m_readWaits = 0;
    bool m_busy = false;
};

} // namespace SerQor
