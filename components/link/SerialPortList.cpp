/*
 * Loads a library for the length of one call, lets its _GetPortList export fill a text buffer, and
 * parses that text into port entries. ListSerialPorts feeds ParseSerialPortList, and
 * FindSerialPort searches such a list through Names. No state is kept between calls, and the
 * entries own their strings, so they stay valid after the library is released.
 */
#include "SerialPortList.h"

#include "ISerialLink.h"
#include "LibraryLoader.h"

#include <QFileInfo>
#include <QStringList>

#include <vector>

namespace {

// canonicalFilePath resolves symbolic links but gives an empty string for a path that does not
// exist; the path itself then stands in, so two different missing devices do not compare equal.
QString Canonical(const QString& Path)
{
    const QString c = QFileInfo(Path).canonicalFilePath();
    return c.isEmpty() ? Path : c;
}

} // namespace

QString TSerialPortEntry::Description() const
{
    QStringList parts;
    if (!Manufacturer.isEmpty())
        parts << Manufacturer;
    if (!Product.isEmpty() && Product != Manufacturer)
        parts << Product;
    if (parts.isEmpty())
        return Node;
    QString text = parts.join(QLatin1Char(' '));
    if (!SerialNumber.isEmpty())
        text += QStringLiteral(" (%1)").arg(SerialNumber);
    return text;
}

bool TSerialPortEntry::Names(const QString& Device) const
{
    if (Device.isEmpty())
        return false;
    if (Device == Node || Device == StableName)
        return true;
    return Canonical(Device) == Canonical(Node);
}

QString TSerialPortEntry::Line() const
{
    QStringList numbers;
    for (int n : Ports)
        numbers << QString::number(n);
    return QStringList{Node, StableName, Manufacturer, Product, SerialNumber, UsbId, numbers.join(QLatin1Char(','))}
        .join(QLatin1Char('\t'));
}

QList<TSerialPortEntry> ParseSerialPortList(const QString& Text)
{
    QList<TSerialPortEntry> ports;
    for (const QString& line : Text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList f = line.split(QLatin1Char('\t'));
        // Empty fields keep their place in the split, so a port without a manufacturer still has
        // seven fields; a shorter line is skipped.
        if (f.size() < 7 || f[0].isEmpty())
            continue;
        TSerialPortEntry e{f[0], f[1].isEmpty() ? f[0] : f[1], f[2], f[3], f[4], f[5], {}};
        for (const QString& p : f[6].split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const int n = p.toInt(&ok);
            if (ok)
                e.Ports << n;
        }
        ports << e;
    }
    return ports;
}

bool ListSerialPorts(const QString& DllName, QList<TSerialPortEntry>& Ports, QString& Error)
{
    Ports.clear();
    TLibraryModule module;
    if (!module.Load(DllName)) {
        Error = module.ErrorString();
        return false;
    }
    const auto entry = reinterpret_cast<TGetPortList>(module.Resolve("_GetPortList"));
    if (!entry) {
        Error = QStringLiteral("the library has no export _GetPortList");
        module.Release();
        return false;
    }
    // The list can grow between the two calls: ask again with the new length.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int length = entry(nullptr, 0);
        if (length < 0)
            break;
        std::vector<char> buffer(std::size_t(length) + 256);
        const int got = entry(buffer.data(), int(buffer.size()));
        // A length of 100 gives a buffer of 356 bytes, so up to 355 are taken; a result that fills
        // the buffer may be cut short and is asked for again.
        if (got >= 0 && got < int(buffer.size())) {
            Ports = ParseSerialPortList(QString::fromLocal8Bit(buffer.data(), got));
            Error.clear();
            module.Release();
            return true;
        }
    }
    Error = QStringLiteral("the library could not list the ports");
    module.Release();
    return false;
}

// The pointer leads into Ports, so it lasts only while that list lives unchanged.
const TSerialPortEntry* FindSerialPort(const QList<TSerialPortEntry>& Ports, const QString& Device)
{
    for (const TSerialPortEntry& e : Ports)
        if (e.Names(Device))
            return &e;
    return nullptr;
}
