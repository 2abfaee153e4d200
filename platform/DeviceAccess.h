#pragma once
// Why a serial device cannot be opened by this user, in words the installer can act on.

#include <QString>

// The name of the group that owns Device, as the system reports it; empty when the device
// or its group cannot be looked up.
QString DeviceGroupName(const QString& Device);

// "Permission denied on DEVICE: the user USER must belong to the group GROUP ..." with the
// command that adds the user, when the device's group may read and write it; otherwise that
// the user may not open the device.
QString DeviceAccessDeniedText(const QString& Device);
