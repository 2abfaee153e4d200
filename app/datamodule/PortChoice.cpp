#include "PortChoice.h"

#include "QorConnection.h"
#include "QorRegistryData.h"

namespace {

constexpr int USB_PORT = 4;

void Prepare(TQorRegistryData& Registry)
{
    Registry.SetKeyName(QStringLiteral("software\\qor srl\\ZTD305"));
    Registry.SetStringDataList({QStringLiteral("PortDevice=")});
    Registry.LoadData();
}

} // namespace

QString StoredPortDevice()
{
    TQorRegistryData registry;
    Prepare(registry);
    const QString device = registry.GetStringData(QStringLiteral("PortDevice"));
    // A read: nothing saved on destruction (the default would be written, and the start would
    // wait for the disk).
    registry.SetKeyName(QString());
    return device;
}

void StorePortDevice(const QString& Device)
{
    TQorRegistryData registry;
    Prepare(registry);
    registry.SetStringData(QStringLiteral("PortDevice"), Device);
    registry.SaveData();
}

void ApplyPortChoice(TQorConnection* Connection, const QString& Override)
{
    if (Connection)
        Connection->SetPortDevice(USB_PORT, Override.isEmpty() ? StoredPortDevice() : Override);
}
