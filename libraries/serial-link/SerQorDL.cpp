// The library's exports, with C linkage, looked up by name by the program.
#include "ISerialLink.h"
#include "LinkStatistics.h"
#include "TSerialLink.h"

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

SERQORDL_EXPORT bool _GetLinkStatistics(ISerialLink* Link, TLinkStatistics* Statistics)
{
    if (!Link || !Statistics)
        return false;
    *Statistics = static_cast<SerQor::TSerialLink*>(Link)->Statistics();
    return true;
}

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
