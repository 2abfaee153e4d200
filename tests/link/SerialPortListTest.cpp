// The library's port list as the program reads it, and how an adapter is named to a person.
#include "SerialPortList.h"

#include "LibraryLoader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(SerialPortListTest, LinesBecomeEntriesAndBrokenLinesAreSkipped)
{
    // A line has seven fields parted by tabs: node, stable name, maker, product, serial number,
    // USB id and port numbers. Of these five lines three become entries; the one without tabs and
    // the one without a node are dropped.
    const QString text = QStringLiteral(
        "/dev/ttyUSB1\t/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0\tFTDI\tFT232R USB UART\tA50285BI\t0403:6001\t4\n"
        "/dev/pts/3\t/dev/pts/3\t\t\t\t\t4,2\n"
        "no fields here\n"
        "\t\t\t\t\t\t\n"
        "/dev/ttyS0\t\t\t\t\t\t\n");
    const QList<TSerialPortEntry> ports = ParseSerialPortList(text);
    ASSERT_EQ(ports.size(), 3);
    EXPECT_EQ(ports[0].StableName, QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"));
    EXPECT_EQ(ports[0].UsbId, QStringLiteral("0403:6001"));
    EXPECT_EQ(ports[0].Ports, QList<int>{4});
    EXPECT_EQ(ports[1].Ports, (QList<int>{4, 2}));
    EXPECT_EQ(ports[2].StableName, QStringLiteral("/dev/ttyS0"));  // no stable name: the node
    EXPECT_TRUE(ports[2].Ports.isEmpty());
    // The line form is what came in.
    EXPECT_EQ(ports[0].Line() + QLatin1Char('\n'), text.section(QLatin1Char('\n'), 0, 0) + QLatin1Char('\n'));
}

TEST(SerialPortListTest, AnAdapterIsDescribedByMakerProductAndSerialNumber)
{
    struct TCase { const char* Manufacturer; const char* Product; const char* Serial; const char* Expected; };
    // Equal maker and product are written once, and an empty serial number leaves out the
    // brackets. A serial number alone does not describe an adapter, so the last case falls back to
    // the node.
    const TCase cases[] = {
        {"FTDI", "FT232R USB UART", "A50285BI", "FTDI FT232R USB UART (A50285BI)"},
        {"Prolific", "Prolific", "", "Prolific"},
        {"", "USB2.0-Serial", "", "USB2.0-Serial"},
        {"", "", "123", "/dev/ttyUSB0"},
    };
    for (const TCase& c : cases) {
        TSerialPortEntry e;
        e.Node = QStringLiteral("/dev/ttyUSB0");
        e.Manufacturer = QLatin1String(c.Manufacturer);
        e.Product = QLatin1String(c.Product);
        e.SerialNumber = QLatin1String(c.Serial);
        EXPECT_EQ(e.Description(), QLatin1String(c.Expected));
    }
}

TEST(SerialPortListTest, AStoredStableNameFindsTheAdapterUnderItsNewNode)
{
    QTemporaryDir dir;
    const QString node = dir.filePath(QStringLiteral("ttyUSB1"));
    // Creates an empty file; the temporary object closes it at the end of the statement.
    QFile(node).open(QIODevice::WriteOnly);
    const QString stable = dir.filePath(QStringLiteral("usb-Maker_Adapter-if00"));
    ASSERT_TRUE(QFile::link(node, stable));
    // The list made before the stable name existed knows only the node.
    const QList<TSerialPortEntry> ports{{node, node, {}, {}, {}, {}, {4}}};
    // The result points into the list itself, so it is compared by address and lasts only as long
    // as the list.
    EXPECT_EQ(FindSerialPort(ports, stable), &ports[0]);
    EXPECT_EQ(FindSerialPort(ports, node), &ports[0]);
    EXPECT_EQ(FindSerialPort(ports, dir.filePath(QStringLiteral("ttyUSB0"))), nullptr);
    EXPECT_EQ(FindSerialPort(ports, QString()), nullptr);
}

TEST(SerialPortListTest, ALookAtThePortsLeavesTheProgramsHandleOfTheLibraryUsable)
{
    // The connection holds the library; the port list loads it again for a moment.
    TLibraryModule held;
    ASSERT_TRUE(held.Load(QStringLiteral("TestSerialLink.dll"))) << held.ErrorString().toStdString();
    ASSERT_NE(held.Resolve("_CreateClassInstance"), nullptr);
    // Each look loads and releases the library once. If a release also took the hold of this
    // handle, the export could no longer be resolved afterwards; the second round shows that the
    // count stays even.
    for (int look = 0; look < 2; ++look) {
        QList<TSerialPortEntry> ports;
        QString error;
        ListSerialPorts(QStringLiteral("TestSerialLink.dll"), ports, error);
        EXPECT_NE(held.Resolve("_CreateClassInstance"), nullptr) << look;
    }
}
