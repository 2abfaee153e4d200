#pragma once
// The serial ports the communication library offers, as the port dialog, the status bars and
// corvina-cli show them (the library's _GetPortList export, read and parsed).
#include <QList>
#include <QString>

struct TSerialPortEntry
{
    QString Node;          // /dev/ttyUSB0
    QString StableName;    // /dev/serial/by-id/... when the adapter has one, else the node
    QString Manufacturer;
    QString Product;
    QString SerialNumber;
    QString UsbId;         // vendor:product, empty when not USB
    QList<int> Ports;      // port numbers that map to it now

    // What a person recognises it by: manufacturer and product (and serial number), else the
    // node.
    QString Description() const;
    // Whether Device (a node or a stable name, as stored) names this port.
    bool Names(const QString& Device) const;
    // The entry as the library lists it: its fields TAB separated, the port numbers comma
    // separated (what corvina-cli ports prints).
    QString Line() const;
};

// Parses the library's list text (one port per line, TAB separated fields).
QList<TSerialPortEntry> ParseSerialPortList(const QString& Text);

// Asks the library file DllName (the system's name, as TQorConnection takes it) for the list;
// false with Error when the library or its export is missing.
bool ListSerialPorts(const QString& DllName, QList<TSerialPortEntry>& Ports, QString& Error);

// The entry Device names in Ports, or null.
const TSerialPortEntry* FindSerialPort(const QList<TSerialPortEntry>& Ports, const QString& Device);
