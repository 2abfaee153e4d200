/*
 * Builds the list of serial devices and renders it as text. ListPorts first indexes the stable
 * links by the node they resolve to, then makes an entry for each adapter Qt reports, and last
 * attaches port numbers from the settings. Paths are compared in canonical form throughout, so a
 * link and its node count as the same device. PortListText only formats the finished entries.
 */
#include "PortList.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>

namespace SerQor {

namespace {

// Qt returns an empty canonical path for something that does not exist; the given path is kept
// then, so that unrelated missing paths do not compare equal.
QString Canonical(const QString& Path)
{
    const QString c = QFileInfo(Path).canonicalFilePath();
    return c.isEmpty() ? Path : c;
}

// A tab or line break inside a manufacturer or product text would shift the columns, so each
// becomes a space.
std::string Field(const QString& Text)
{
    // Fields are TAB separated, one port per line.
    QString t = Text;
    t.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t.trimmed().toStdString();
}

// Padded to four digits: 0x403 gives "0403".
QString HexId(quint16 Id)
{
    return QStringLiteral("%1").arg(Id, 4, 16, QLatin1Char('0'));
}

} // namespace

std::vector<TPortEntry> ListPorts(const TPortSettings& Settings, const std::string& ByIdFolder)
{
    // Stable names by the node they point at.
    QHash<QString, QString> byId;
    const QDir folder(QString::fromStdString(ByIdFolder));
    // Links to device nodes are listed only with the System filter. When two links lead to one
    // node, the later name in sort order replaces the earlier.
    for (const QFileInfo& link : folder.entryInfoList(QDir::Files | QDir::System, QDir::Name))
        byId.insert(Canonical(link.absoluteFilePath()), link.absoluteFilePath());

    std::vector<TPortEntry> entries;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        TPortEntry e;
        e.Node = Field(info.systemLocation());
        e.StableName = Field(byId.value(Canonical(info.systemLocation()), info.systemLocation()));
        e.Manufacturer = Field(info.manufacturer());
        e.Product = Field(info.description());
        e.SerialNumber = Field(info.serialNumber());
        if (info.hasVendorIdentifier() && info.hasProductIdentifier())
            e.UsbId = Field(HexId(info.vendorIdentifier()) + QLatin1Char(':') + HexId(info.productIdentifier()));
        entries.push_back(std::move(e));
    }
    // What each port number maps to; a device no adapter list shows (a pseudo-terminal, a
    // setting naming a stable link) is added as it is named.
    for (int port = 0; port <= USB_PORT; ++port) {
        const std::string device = Settings.DeviceForPort(port);
        // Ports mapped to a device that is not present now are left out.
        if (device.empty() || !QFileInfo::exists(QString::fromStdString(device)))
            continue;
        const QString canonical = Canonical(QString::fromStdString(device));
        auto it = std::find_if(entries.begin(), entries.end(), [&](const TPortEntry& e) {
            return Canonical(QString::fromStdString(e.Node)) == canonical;
        });
        if (it == entries.end()) {
            TPortEntry e;
            e.Node = Field(QString::fromStdString(device));
            e.StableName = e.Node;
            entries.push_back(std::move(e));
            // Adding to the vector may move its storage, so the iterator is taken anew.
            it = entries.end() - 1;
        }
        // One device can serve several ports: if 0 and 4 both resolve to it, its last field reads
        // "0,4".
        it->Ports.push_back(port);
    }
    return entries;
}

std::string PortListText(const std::vector<TPortEntry>& Entries)
{
    std::string text;
    for (const TPortEntry& e : Entries) {
        std::string ports;
        for (int p : e.Ports)
            ports += (ports.empty() ? "" : ",") + std::to_string(p);
        // Empty fields still get their tab, so every line has seven columns in fixed order.
        for (const std::string* f : {&e.Node, &e.StableName, &e.Manufacturer, &e.Product, &e.SerialNumber, &e.UsbId})
            text += *f + '\t';
        text += ports + '\n';
    }
    return text;
}

} // namespace SerQor
