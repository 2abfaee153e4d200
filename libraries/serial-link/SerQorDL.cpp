// The library's exports, with C linkage, looked up by name by the program.
#include "ISerialLink.h"
#include "LinkStatistics.h"
#include "PortList.h"
#include "TSerialLink.h"

#include <cstring>
#include <new>
#include <string>

namespace {

constexpr FILE_VERSION_DATA LIBRARY_VERSION{5, 0, 0, 0};

} // namespace

#define SERQORDL_EXPORT extern "C" __attribute__((visibility("default")))

// Returns null when memory runs out. The object must be released with _DestroyClassInstance, so
// that it is freed by the library that allocated it.
SERQORDL_EXPORT ISerialLink* _CreateClassInstance()
{
    return new (std::nothrow) SerQor::TSerialLink();
}

SERQORDL_EXPORT void _DestroyClassInstance(ISerialLink* Link)
{
    // The casts here and below are unchecked: Link must come from _CreateClassInstance and not be
    // destroyed yet. Null is harmless for this call.
    delete static_cast<SerQor::TSerialLink*>(Link);
}

SERQORDL_EXPORT bool _GetDLLVersion(FILE_VERSION_DATA* Version)
{
    if (!Version)
        return false;
    *Version = LIBRARY_VERSION;
    return true;
}

SERQORDL_EXPORT bool _GetLinkStatistics(ISerialLink* Link, TLinkStatistics* Statistics)
{
    if (!Link || !Statistics)
        return false;
    *Statistics = static_cast<SerQor::TSerialLink*>(Link)->Statistics();
    return true;
}

// Returns the length without the terminator, whether or not the text fitted, so a call with a null
// Buffer asks for the size. The text is never cut: "/dev/ttyUSB0" has 12 characters and needs a
// Capacity of 13, and with 12 the caller gets an empty string and the result 12.
SERQORDL_EXPORT int _GetPortDevice(ISerialLink* Link, char* Buffer, int Capacity)
{
    if (!Link)
        return -1;
    const std::string device = static_cast<SerQor::TSerialLink*>(Link)->PortDevice();
    const int length = static_cast<int>(device.size());
    if (Buffer && Capacity > length) {
        std::memcpy(Buffer, device.c_str(), device.size() + 1);
    } else if (Buffer && Capacity > 0) {
        Buffer[0] = '\0';
    }
    return length;
}

SERQORDL_EXPORT bool _SetConnectionCallback(ISerialLink* Link, TConnectionCallback Callback, void* Context)
{
    if (!Link)
        return false;
    static_cast<SerQor::TSerialLink*>(Link)->SetConnectionCallback(Callback, Context);
    return true;
}

SERQORDL_EXPORT bool _SetPortDevice(ISerialLink* Link, int Port, const char* Device)
{
    if (!Link)
        return false;
    // Building the string can throw, and an exception must not cross the C interface into the
    // program; it is reported as false.
    try {
        // A null Device becomes an empty string, since std::string must not be built from a null
        // pointer.
        return static_cast<SerQor::TSerialLink*>(Link)->SetPortDevice(Port, Device ? Device : "");
    } catch (...) {
        return false;
    }
}

// Needs no link object and uses the same size convention as _GetPortDevice, with -1 for a failure.
// The ports are listed afresh on each call, so the text may have grown since a size query; compare
// the second result with Capacity too.
SERQORDL_EXPORT int _GetPortList(char* Buffer, int Capacity)
{
    try {
        const std::string text = SerQor::PortListText(SerQor::ListPorts(SerQor::TPortSettings::ForProcess()));
        const int length = static_cast<int>(text.size());
        if (Buffer && Capacity > length)
            std::memcpy(Buffer, text.c_str(), text.size() + 1);
        else if (Buffer && Capacity > 0)
            Buffer[0] = '\0';
        return length;
    } catch (...) {
        return -1;
    }
}

SERQORDL_EXPORT bool _SetTranscript(ISerialLink* Link, const char* Path, long long MaxBytes)
{
    if (!Link)
        return false;
    try {
        return static_cast<SerQor::TSerialLink*>(Link)->SetTranscript(Path ? Path : "", MaxBytes);
    } catch (...) {
        return false;
    }
}
