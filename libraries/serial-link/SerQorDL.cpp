// The library's exports, with C linkage, looked up by name by the program.
#include "ISerialLink.h"
#include "LinkStatistics.h"
#include "TSerialLink.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr FILE_VERSION_DATA LIBRARY_VERSION{5, 0, 0, 0};

} // namespace

#define SERQORDL_EXPORT extern "C" __attribute__((visibility("default")))

SERQORDL_EXPORT ISerialLink* _CreateClassInstance()
{
    return new (std::nothrow) SerQor::TSerialLink();
}

SERQORDL_EXPORT void _DestroyClassInstance(ISerialLink* Link)
{
    delete static_cast<SerQor::TSerialLink*>(Link);
}

SERQORDL_EXPORT bool _GetDLLVersion(FILE_VERSION_DATA* Version)
{
    if (!Version)
        return false;
    *Version = LIBRARY_VERSION;
    return true;
}

// The device the link last tried to open, for the program's messages: copied into Buffer
// (Size bytes, NUL-terminated, cut if longer); returns the device path's full length, 0 when
// there is none.
SERQORDL_EXPORT int _GetLinkDevice(ISerialLink* Link, char* Buffer, int Size)
{
    if (!Link)
        return 0;
    const std::string device = static_cast<SerQor::TSerialLink*>(Link)->Device();
    if (Buffer && Size > 0) {
        const std::size_t n = std::min(device.size(), static_cast<std::size_t>(Size - 1));
        std::memcpy(Buffer, device.data(), n);
        Buffer[n] = '\0';
    }
    return static_cast<int>(device.size());
}

SERQORDL_EXPORT bool _GetLinkStatistics(ISerialLink* Link, TLinkStatistics* Statistics)
{
    if (!Link || !Statistics)
        return false;
    *Statistics = static_cast<SerQor::TSerialLink*>(Link)->Statistics();
    return true;
}
