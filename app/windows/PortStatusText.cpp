/*
 * Joins the port's name with the description found in a fresh listing of the serial ports. A
 * device the listing does not hold is shown by its own name, and without a connection or device
 * the port's name stands alone.
 */
#include "PortStatusText.h"

#include "FormMain.h"
#include "QorConnection.h"
#include "SerialPortList.h"

QString PortStatusText(const TQorConnection* Connection, int Port)
{
    const QString text = QStringLiteral("PORT: ") + TFormMain::PortName(Port);
    const QString device = Connection ? Connection->PortDevice() : QString();
    if (device.isEmpty())
        return text;
    QList<TSerialPortEntry> ports;
    QString error;
    ListSerialPorts(Connection->DllName(), ports, error);
    const TSerialPortEntry* entry = FindSerialPort(ports, device);
    return text + QStringLiteral(" - ") + (entry ? entry->Description() : device);
}
