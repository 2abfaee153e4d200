// The library's exports, with C linkage, looked up by name by the program.
#include "ISerialLink.h"
#include "LinkStatistics.h"
#include "TSerialLink.h"

#include <new>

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

SERQORDL_EXPORT bool _SetConnectionCallback(ISerialLink* Link, TConnectionCallback Callback, void* Context)
{
    if (!Link)
        return false;
    static_cast<SerQor::TSerialLink*>(Link)->SetConnectionCallback(Callback, Context);
    return true;
}
