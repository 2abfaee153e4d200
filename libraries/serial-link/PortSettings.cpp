/*
 * Resolves port numbers to device paths and reads the timing settings. Setting looks in the
 * environment and then the INI file, and IntSetting adds number parsing and a range check with a
 * default. DeviceForPort runs the environment step itself so that the program's choice can come
 * between the two sources, and falls back to built-in names or a folder scan. The environment is
 * passed in as a function, so lookups need not touch the real process.
 */
#include "PortSettings.h"

#include <QSettings>
#include <QString>

#include <dirent.h>
#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace SerQor {

TPortSettings::TPortSettings(std::string IniPath, TEnvironment Environment, std::string DeviceFolder)
    : m_iniPath(std::move(IniPath)), m_environment(std::move(Environment)), m_deviceFolder(std::move(DeviceFolder))
{
}

TPortSettings TPortSettings::ForProcess()
{
    auto env = [](const std::string& Name) -> std::optional<std::string> {
        const char* v = std::getenv(Name.c_str());
        if (!v)
            return std::nullopt;
        return std::string(v);
    };
    // Without a known folder the INI path stays empty, which makes Setting skip the file.
    const std::string folder = LibraryFolder();
    return TPortSettings(folder.empty() ? std::string() : folder + "/SerQorDL.ini", env);
}

std::optional<std::string> TPortSettings::Setting(const std::string& EnvName, const std::string& IniKey) const
{
    if (m_environment && !EnvName.empty()) {
        // A variable that is set but empty counts as not set, so the INI file still applies.
        if (auto v = m_environment(EnvName); v && !v->empty())
            return v;
    }
    if (m_iniPath.empty())
        return std::nullopt;
    QSettings ini(QString::fromStdString(m_iniPath), QSettings::IniFormat);
    const QVariant v = ini.value(QString::fromStdString(IniKey));
    if (!v.isValid() || v.toString().isEmpty())
        return std::nullopt;
    return v.toString().toStdString();
}

int TPortSettings::IntSetting(const std::string& EnvName, const std::string& IniKey, int Default, int Min, int Max) const
{
    const auto text = Setting(EnvName, IniKey);
    if (!text)
        return Default;
    char* end = nullptr;
    const long v = std::strtol(text->c_str(), &end, 10);
    // The whole text must be a number in range: "250" is taken, while "250ms", "" and values
    // outside the limits give the default. A number too large for long is clamped by strtol and
    // then fails the range check.
    if (end == text->c_str() || *end != '\0' || v < Min || v > Max)
        return Default;
    return static_cast<int>(v);
}

std::string TPortSettings::DeviceForPort(int Port, const std::string& Chosen) const
{
    if (Port < 0 || Port > USB_PORT)
        return {};
    const std::string n = std::to_string(Port);
    if (m_environment) {
        if (auto v = m_environment("SERQORDL_PORT" + n); v && !v->empty())
            return *v;
    }
    if (!Chosen.empty())
        return Chosen;
    // The empty environment name limits this lookup to the INI file; the environment was already
    // asked above, ahead of the program's choice.
    if (auto v = Setting({}, "Ports/Port" + n))
        return *v;
    if (Port < COM_PORT_COUNT)
        return m_deviceFolder + "/ttyS" + n;
    // Only the USB port gets here. The folder is scanned on each call, so an adapter plugged in
    // later is found, and the result is empty when there is none.
    return FirstUsbSerialDevice(m_deviceFolder);
}

int TPortSettings::TurnaroundMs() const
{
    return IntSetting("SERQORDL_TURNAROUND_MS", "Link/TurnaroundMs", DEFAULT_TURNAROUND_MS, 1, 60000);
}

int TPortSettings::Baud(bool Alternate) const
{
    return Alternate ? IntSetting("SERQORDL_ALTERNATE_BAUD", "Link/AlternateBaud", DEFAULT_ALTERNATE_BAUD, 50, 4000000)
                     : IntSetting("SERQORDL_STANDARD_BAUD", "Link/StandardBaud", DEFAULT_STANDARD_BAUD, 50, 4000000);
}

std::string FirstUsbSerialDevice(const std::string& Folder)
{
    DIR* dir = opendir(Folder.c_str());
    if (!dir)
        return {};
    // Best number per prefix; ttyUSB wins over ttyACM.
    const char* prefixes[] = {"ttyUSB", "ttyACM"};
    // LONG_MAX stands for no device found with that prefix.
    long best[2] = {LONG_MAX, LONG_MAX};
    while (dirent* e = readdir(dir)) {
        for (int p = 0; p < 2; ++p) {
            const std::size_t len = std::strlen(prefixes[p]);
            // A bare prefix without a number is skipped, as strtol would otherwise read it as 0.
            if (std::strncmp(e->d_name, prefixes[p], len) != 0 || e->d_name[len] == '\0')
                continue;
            char* end = nullptr;
            const long n = std::strtol(e->d_name + len, &end, 10);
            // Compared as numbers, because the folder order is arbitrary and a text order would
            // put ttyUSB10 before ttyUSB2. Names with anything behind the digits are ignored.
            if (*end == '\0' && n >= 0 && n < best[p])
                best[p] = n;
        }
    }
    closedir(dir);
    for (int p = 0; p < 2; ++p)
        if (best[p] != LONG_MAX)
            return Folder + "/" + prefixes[p] + std::to_string(best[p]);
    return {};
}

std::string LibraryFolder()
{
    // Looking up the address of a function in this library yields the file it was loaded from, not
    // the program's own.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&LibraryFolder), &info) || !info.dli_fname)
        return {};
    std::string path = info.dli_fname;
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

} // namespace SerQor
