// Connection > Port...: the adapters as a person tells them apart, and the name kept.
#include "FormPort.h"
#include "PortChoice.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs the port dialog on a fixed list of adapters, so no hardware is needed, and checks the
// stored choice separately. The list holds a fully described adapter, one with no manufacturer or
// serial number, and one whose stable name is its device path. The dialog takes the list and the
// kept name, and Choice returns the name to keep, with an empty string meaning automatic. Row 0 is
// the automatic entry, so kPorts[i] is shown in row i + 1.
const QList<TSerialPortEntry> kPorts{
    {"/dev/ttyUSB0", "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "FTDI", "FT232R USB UART",
     "A50285BI", "0403:6001", {4}},
    {"/dev/ttyACM0", "/dev/serial/by-id/usb-Maker_CDC-if00", "", "CDC", "", "1234:5678", {}},
    {"/dev/pts/3", "/dev/pts/3", "", "", "", "", {}},
};

} // namespace

TEST(FormPortTest, ListsEachAdapterAndKeepsItsStableName)
{
    TFormPort dialog(kPorts, QString(), nullptr);
    // Three adapters plus the automatic row; a wrong count ends the test before cells are read
    // from missing rows.
    ASSERT_EQ(dialog.RowCount(), 4);
    EXPECT_EQ(dialog.Cell(0, 0), QStringLiteral("Automatic: the first USB serial adapter"));
    EXPECT_EQ(dialog.Cell(1, 0), QStringLiteral("FTDI FT232R USB UART"));
    EXPECT_EQ(dialog.Cell(1, 1), QStringLiteral("A50285BI"));
    EXPECT_EQ(dialog.Cell(1, 2), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(dialog.Cell(1, 3), kPorts[0].StableName);
    EXPECT_EQ(dialog.Cell(2, 0), QStringLiteral("CDC"));
    EXPECT_EQ(dialog.Cell(3, 2), QStringLiteral("/dev/pts/3"));

    EXPECT_EQ(dialog.Choice(), QString());  // nothing chosen before: automatic
    dialog.SelectRow(1);
    EXPECT_EQ(dialog.Choice(), kPorts[0].StableName);
    dialog.SelectRow(3);
    EXPECT_EQ(dialog.Choice(), QStringLiteral("/dev/pts/3"));
    // A typed device takes over from the selected row, and the blanks around it are trimmed.
    dialog.SetTypedDevice(QStringLiteral(" /dev/pts/9 "));
    EXPECT_EQ(dialog.Choice(), QStringLiteral("/dev/pts/9"));
    // Selecting a row must also clear the typed device, or the old text would still compete with
    // the row.
    dialog.SelectRow(0);
    EXPECT_EQ(dialog.Choice(), QString());
    EXPECT_TRUE(dialog.findChild<QLineEdit*>(QStringLiteral("EditDevice"))->text().isEmpty());
}

// A kept name is matched against the stable name and also the device path: /dev/ttyUSB0 selects
// row 1, and Choice then returns that adapter's stable name. A name that matches neither goes into
// the edit, with no row selected.
TEST(FormPortTest, TheKeptChoiceIsSelectedOrShownAsTyped)
{
    struct TCase { QString Current; int Row; QString Typed; };
    const TCase cases[] = {
        {kPorts[1].StableName, 2, QString()},
        {QStringLiteral("/dev/ttyUSB0"), 1, QString()},
        {QStringLiteral("/dev/serial/by-id/usb-Unplugged-if00"), -1, QStringLiteral("/dev/serial/by-id/usb-Unplugged-if00")},
    };
    for (const TCase& c : cases) {
        TFormPort dialog(kPorts, c.Current, nullptr);
        auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("TablePorts"));
        const QList<QTableWidgetItem*> selected = table->selectedItems();
        // -1 stands for no selection, which keeps first() from being called on an empty list.
        EXPECT_EQ(selected.isEmpty() ? -1 : selected.first()->row(), c.Row) << c.Current.toStdString();
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("EditDevice"))->text(), c.Typed);
        // Accepting without a change keeps what was kept (an unplugged adapter included).
        EXPECT_EQ(dialog.Choice(), c.Row == 1 ? kPorts[0].StableName : c.Current);
    }
}

TEST(FormPortTest, TheKeptChoiceIsReadWithoutWritingTheSettings)
{
    QTemporaryDir settings;
    ASSERT_TRUE(settings.isValid());
    // The path applies to the whole process and to QSettings objects created afterwards, so it
    // must be set before the first read. It keeps the test away from the user's own settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    const QString file = settings.filePath(QStringLiteral("qor srl/ZTD305.conf"));
    // Fresh settings: no choice, and the read leaves no file behind.
    EXPECT_EQ(StoredPortDevice(), QString());
    EXPECT_FALSE(QFileInfo::exists(file));
    StorePortDevice(QStringLiteral("/dev/serial/by-id/usb-FTDI"));
    EXPECT_EQ(StoredPortDevice(), QStringLiteral("/dev/serial/by-id/usb-FTDI"));
    // Puts the usual location back for later tests in this process, before the temporary directory
    // is removed.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}
