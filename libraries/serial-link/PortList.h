#pragma once
// The serial adapters a person can choose from, with what identifies each to a person, and
// the devices the port numbers map to now (a pseudo-terminal given by a setting included).
// Exported by the library as text, one port per line, fields separated by TAB:
//   device node, stable name, manufacturer, product, serial number, vendor:product id,
//   port numbers mapped to it (comma separated)
// The stable name is the /dev/serial/by-id link of the adapter when it has one (it survives
// a re-enumeration), else the node itself.
#include "PortSettings.h"

#include <string>
#include <vector>

namespace SerQor {

struct TPortEntry
{
    std::string Node;
    std::string StableName;
    std::string Manufacturer;
    std::string Product;
    std::string SerialNumber;
    std::string UsbId;          // "0403:6001", empty when not a USB device
    std::vector<int> Ports;     // port numbers whose device is this one
};

// ByIdFolder is where the stable links are (/dev/serial/by-id).
std::vector<TPortEntry> ListPorts(const TPortSettings& Settings, const std::string& ByIdFolder = "/dev/serial/by-id");
std::string PortListText(const std::vector<TPortEntry>& Entries);

} // namespace SerQor
