#include "QorMsConnection.h"

#include <tuple>

namespace {
constexpr std::uint32_t MinBusMajor = 1, MinBusMinor = 4;
} // namespace

TQorMsConnection::TQorMsConnection(QObject* Owner)
    : TQorConnection(QStringLiteral("QorMsBus.dll"), Owner)
{
}

TQorMsConnection::~TQorMsConnection()
{
    // Here, while this class's DoUnloadLink still applies; the base destructor would use its own.
    UnloadDll();
}

bool TQorMsConnection::ControllaVersioneDll()
{
    TFileVersionData v;
    if (!ReadLibraryVersion(&v))
        return false;
    return std::tie(v.Major, v.Minor) >= std::tie(MinBusMajor, MinBusMinor);
}

void TQorMsConnection::DoUnloadLink()
{
    // This bus library's link needs no farewell before it is destroyed.
}
