// Which device stands behind a port number, and how the library's setting overrides it.
#include "PortSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace SerQor;

namespace {

// Each test gets its own folder, removed with the fixture, and a map in place of the process
// environment. The real devices and variables of the machine therefore can't influence the
// results.
struct TFixture
{
    QTemporaryDir dir;
    std::map<std::string, std::string> env;

    std::string Path(const char* Name) const { return QDir(dir.path()).filePath(Name).toStdString(); }
    // An empty file is enough, as the search goes by name. The parent folder must already exist,
    // so tests make "dev" first.
    void Touch(const char* Name) const
    {
        QFile f(QString::fromStdString(Path(Name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The file is closed when f goes out of scope, so the text is on disk before Settings reads
    // it.
    void WriteIni(const char* Text) const
    {
        QFile f(QString::fromStdString(Path("SerQorDL.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Text);
    }
    TPortSettings Settings() const
    {
        // The lambda holds a pointer to the fixture, which must outlive the settings object. A
        // missing name gives nullopt, which differs from a variable that is present but empty.
        auto lookup = [this](const std::string& Name) -> std::optional<std::string> {
            auto it = env.find(Name);
            if (it == env.end())
                return std::nullopt;
            return it->second;
        };
        return TPortSettings(Path("SerQorDL.ini"), lookup, Path("dev"));
    }
};

} // namespace

TEST(PortSettingsTest, PortNumbersMapToTheSerialDevicesAndTheFirstUsbAdapter)
{
    TFixture f;
    ASSERT_TRUE(QDir(f.dir.path()).mkdir("dev"));
    f.Touch("dev/ttyACM0");
    // By text order ttyUSB10 would come before ttyUSB2; the expected result shows that the numbers
    // are compared as numbers.
    f.Touch("dev/ttyUSB10");
    f.Touch("dev/ttyUSB2");
    const TPortSettings s = f.Settings();
    for (int port = 0; port < 4; ++port)
        EXPECT_EQ(s.DeviceForPort(port), f.Path("dev") + "/ttyS" + std::to_string(port));
    EXPECT_EQ(s.DeviceForPort(4), f.Path("dev") + "/ttyUSB2");
    EXPECT_EQ(s.DeviceForPort(5), "");
    EXPECT_EQ(s.DeviceForPort(-1), "");
}

TEST(PortSettingsTest, UsbAdapterSearch)
{
    struct TCase { std::vector<const char*> Files; const char* Expected; };
    // The lowest number wins within a kind, but ttyUSB7 beats ttyACM0 because USB names come first
    // regardless of number. Names without a proper number are ignored.
    const TCase cases[] = {
        {{"ttyACM3", "ttyACM1"}, "ttyACM1"},
        {{"ttyACM0", "ttyUSB7"}, "ttyUSB7"},
        {{"ttyUSB", "ttyUSBx", "ttyS0"}, ""},
        {{}, ""},
    };
    for (const TCase& c : cases) {
        QTemporaryDir dir;
        for (const char* name : c.Files) {
            QFile file(QDir(dir.path()).filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        const std::string expected = *c.Expected ? dir.path().toStdString() + "/" + c.Expected : "";
        EXPECT_EQ(FirstUsbSerialDevice(dir.path().toStdString()), expected);
    }
    EXPECT_EQ(FirstUsbSerialDevice("/no/such/folder"), "");
}

TEST(PortSettingsTest, TheIniFileOverridesTheDefaultAndTheEnvironmentOverridesBoth)
{
    TFixture f;
    // Each setting has a different source: port 4 is in both places and takes the environment's
    // value, port 1 and the standard rate come from the file, and port 0 is in neither and falls
    // to the default.
    f.WriteIni("[Ports]\nPort4=/dev/pts/40\nPort1=/dev/ttyUSB9\n[Link]\nTurnaroundMs=250\nStandardBaud=9600\n");
    f.env["SERQORDL_PORT4"] = "/dev/pts/7";
    f.env["SERQORDL_ALTERNATE_BAUD"] = "115200";
    const TPortSettings s = f.Settings();
    EXPECT_EQ(s.DeviceForPort(4), "/dev/pts/7");
    EXPECT_EQ(s.DeviceForPort(1), "/dev/ttyUSB9");
    EXPECT_EQ(s.DeviceForPort(0), f.Path("dev") + "/ttyS0");
    EXPECT_EQ(s.TurnaroundMs(), 250);
    EXPECT_EQ(s.Baud(false), 9600);
    EXPECT_EQ(s.Baud(true), 115200);
}

TEST(PortSettingsTest, UnusableNumbersFallBackToTheDefaults)
{
    TFixture f;
    f.WriteIni("[Link]\nTurnaroundMs=fast\nStandardBaud=-5\n");
    f.env["SERQORDL_PORT4"] = "";  // empty: not set
    // One trailing letter makes the whole value unusable; the leading 57600 is not used.
    f.env["SERQORDL_ALTERNATE_BAUD"] = "57600x";
    const TPortSettings s = f.Settings();
    EXPECT_EQ(s.TurnaroundMs(), DEFAULT_TURNAROUND_MS);
    EXPECT_EQ(s.Baud(false), DEFAULT_STANDARD_BAUD);
    EXPECT_EQ(s.Baud(true), DEFAULT_ALTERNATE_BAUD);
    EXPECT_EQ(s.DeviceForPort(4), "");  // no USB adapter in an empty folder
}

TEST(PortSettingsTest, TheProgramsChoiceComesBelowTheEnvironmentAndAboveTheIniFile)
{
    // A null Env or Ini means that the source is left out altogether. The cases remove the sources
    // from the top down, so each shows the next one taking over.
    struct TCase { const char* Env; const char* Ini; const char* Chosen; const char* Expected; };
    const TCase cases[] = {
        {"/dev/pts/7", "/dev/ttyUSB5", "/dev/serial/by-id/usb-A", "/dev/pts/7"},
        {nullptr, "/dev/ttyUSB5", "/dev/serial/by-id/usb-A", "/dev/serial/by-id/usb-A"},
        {nullptr, "/dev/ttyUSB5", "", "/dev/ttyUSB5"},
        {nullptr, nullptr, "/dev/serial/by-id/usb-A", "/dev/serial/by-id/usb-A"},
        {nullptr, nullptr, "", "dev/ttyUSB0"},
    };
    for (const TCase& c : cases) {
        // A new fixture for each case keeps one case's ini file and variables out of the next.
        TFixture f;
        ASSERT_TRUE(QDir(f.dir.path()).mkdir("dev"));
        f.Touch("dev/ttyUSB0");
        if (c.Ini)
            f.WriteIni((std::string("[Ports]\nPort4=") + c.Ini + "\n").c_str());
        if (c.Env)
            f.env["SERQORDL_PORT4"] = c.Env;
        // An expected name without a leading slash lies in the fixture's folder, whose path is
        // known only at run time; the others are compared as written.
        const std::string expected = c.Expected[0] == '/' ? c.Expected : f.Path(c.Expected);
        EXPECT_EQ(f.Settings().DeviceForPort(4, c.Chosen), expected) << c.Chosen;
        // The choice is for its own port only (the caller passes each port's own).
        EXPECT_EQ(f.Settings().DeviceForPort(0), f.Path("dev") + "/ttyS0");
    }
}
