#pragma once
// The serial adapter the installer chose (Connection > Port...), kept in the user's settings
// by its stable name so that a re-enumeration of the adapters keeps it; it is the device of
// port 4. Empty: none chosen (the library's own mapping, the first USB adapter).
#include <QString>

class TQorConnection;

QString StoredPortDevice();
void StorePortDevice(const QString& Device);
// Gives Connection the stored choice (or Override, when not empty) as port 4's device.
void ApplyPortChoice(TQorConnection* Connection, const QString& Override = QString());
