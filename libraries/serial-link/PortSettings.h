#pragma once
// Which serial device stands behind each port number, and the link's timing settings.
//
// Port numbers: 0-3 are COM1-COM4 (/dev/ttyS0../dev/ttyS3), 4 is USB (the first
// /dev/ttyUSB<n>, else the first /dev/ttyACM<n>, lowest number first). The library's own
// setting overrides any of them, the environment first, then the device the program chose
// for the port (_SetPortDevice), then the INI file SerQorDL.ini in the library's folder:
//
//   environment                 SerQorDL.ini           default
//   SERQORDL_PORT<n>=<device>   [Ports] Port<n>=...    as above
//   SERQORDL_TURNAROUND_MS=<ms> [Link] TurnaroundMs=   100   (unit's answer latency allowance)
//   SERQORDL_STANDARD_BAUD=<b>  [Link] StandardBaud=   19200 (SelectStandardMode)
//   SERQORDL_ALTERNATE_BAUD=<b> [Link] AlternateBaud=  57600 (SelectAlternateMode)
//
// Settings are read again each time a port is opened.
#include <functional>
#include <optional>
#include <string>

namespace SerQor {

constexpr int COM_PORT_COUNT = 4;
constexpr int USB_PORT = 4;
constexpr int DEFAULT_TURNAROUND_MS = 100;
constexpr int DEFAULT_STANDARD_BAUD = 19200;
constexpr int DEFAULT_ALTERNATE_BAUD = 57600;

class TPortSettings
{
public:
    using TEnvironment = std::function<std::optional<std::string>(const std::string& Name)>;

    TPortSettings(std::string IniPath, TEnvironment Environment, std::string DeviceFolder = "/dev");
    // The settings of this process: its environment and SerQorDL.ini beside the library.
    static TPortSettings ForProcess();

    // The device of a port number; empty when the number maps to none. Chosen is the
    // program's choice for the port (empty: none), below the environment, above the INI file.
    std::string DeviceForPort(int Port, const std::string& Chosen = {}) const;
    int TurnaroundMs() const;
    int Baud(bool Alternate) const;

private:
    std::optional<std::string> Setting(const std::string& EnvName, const std::string& IniKey) const;
    int IntSetting(const std::string& EnvName, const std::string& IniKey, int Default, int Min, int Max) const;

    std::string m_iniPath;
    TEnvironment m_environment;
    std::string m_deviceFolder;
};

// The first USB serial adapter in Folder: ttyUSB<n> before ttyACM<n>, lowest n first.
std::string FirstUsbSerialDevice(const std::string& Folder);

// The folder that holds this library's file.
std::string LibraryFolder();

} // namespace SerQor
