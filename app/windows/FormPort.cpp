/*
 * Offers the serial ports as table rows, below a first row for the automatic choice, next to a
 * text field for a device that is not listed. The constructor marks the current device in one of
 * the two, and the signal handlers keep them exclusive afterwards. Choice() asks the field first
 * and the table second. Table row r stands for port r - 1 of the dialog's own list, a shift that
 * the constructor and Choice() must keep alike.
 */
#include "FormPort.h"

#include "ui_FormPort.h"

#include "ProgramTexts.h"

#include <QPushButton>
#include <QTableWidgetItem>

TFormPort::TFormPort(const QList<TSerialPortEntry>& Ports, const QString& Current, TTranslator* Translator,
                     QWidget* Parent)
    : QDialog(Parent), ui(std::make_unique<Ui::FormPort>()), m_ports(Ports)
{
    ui->setupUi(this);
    setWindowTitle(SupportText(Translator, stPortCaption));
    ui->TablePorts->setHorizontalHeaderLabels({SupportText(Translator, stAdapter), SupportText(Translator, stSerialNumber),
                                               SupportText(Translator, stDevice), SupportText(Translator, stStableName)});
    ui->LabelDevice->setText(SupportText(Translator, stOtherDevice));
    ui->ButtonsPort->button(QDialogButtonBox::Cancel)->setText(BackupText(Translator, btCancel));

    // Row 0: automatic; then one row per port.
    ui->TablePorts->setRowCount(int(m_ports.size()) + 1);
    ui->TablePorts->setItem(0, 0, new QTableWidgetItem(SupportText(Translator, stAutomaticPort)));
    // An empty Current selects the automatic row at once. Otherwise -1 means not found yet, and
    // the loop keeps the first port that answers to the name.
    int selected = Current.isEmpty() ? 0 : -1;
    for (int i = 0; i < m_ports.size(); ++i) {
        const TSerialPortEntry& p = m_ports[i];
        const int row = i + 1;
        // The trim removes the blank that join leaves when one part is empty: "Maker" without a
        // product gives "Maker " and then "Maker".
        ui->TablePorts->setItem(row, 0, new QTableWidgetItem(p.Manufacturer.isEmpty() && p.Product.isEmpty()
                                                                 ? QString()
                                                                 : QStringList{p.Manufacturer, p.Product}.join(QLatin1Char(' ')).trimmed()));
        ui->TablePorts->setItem(row, 1, new QTableWidgetItem(p.SerialNumber));
        ui->TablePorts->setItem(row, 2, new QTableWidgetItem(p.Node));
        auto* stable = new QTableWidgetItem(p.StableName);
        stable->setToolTip(p.StableName);
        ui->TablePorts->setItem(row, 3, stable);
        if (selected < 0 && p.Names(Current))
            selected = row;
    }
    // The stable name, long, takes what is left (shortened in its middle).
    for (int c = 0; c < 3; ++c)
        ui->TablePorts->resizeColumnToContents(c);
    if (selected >= 0)
        ui->TablePorts->selectRow(selected);
    else
        ui->EditDevice->setText(Current);  // a device that is not there now, or typed before

    ui->TablePorts->setAccessibleName(windowTitle());
    ui->EditDevice->setAccessibleName(ui->LabelDevice->text());
    // A typed device and a chosen row exclude each other.
    connect(ui->EditDevice, &QLineEdit::textEdited, this, [this](const QString& Text) {
        if (!Text.isEmpty())
            ui->TablePorts->clearSelection();
    });
    connect(ui->TablePorts, &QTableWidget::itemSelectionChanged, this, [this] {
        // clearSelection() raises this signal too; without the test it would erase the device just
        // typed.
        if (!ui->TablePorts->selectedItems().isEmpty())
            ui->EditDevice->clear();
    });
    connect(ui->TablePorts, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });
    connect(ui->ButtonsPort, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->ButtonsPort, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TFormPort::~TFormPort() = default;

// With two ports, row 2 gives the stable name of m_ports[1]; row 0 or no selection gives an empty
// string, which means automatic. Text of blanks only does not count as typed.
QString TFormPort::Choice() const
{
    const QString typed = ui->EditDevice->text().trimmed();
    if (!typed.isEmpty())
        return typed;
    const QList<QTableWidgetItem*> selected = ui->TablePorts->selectedItems();
    const int row = selected.isEmpty() ? 0 : selected.first()->row();
    return row >= 1 && row <= m_ports.size() ? m_ports[row - 1].StableName : QString();
}

// Counts the automatic row too, so it is one more than the number of ports.
int TFormPort::RowCount() const
{
    return ui->TablePorts->rowCount();
}

QString TFormPort::Cell(int Row, int Column) const
{
    // Cells never filled, such as columns 1 to 3 of the automatic row, have no item and read as
    // empty.
    const QTableWidgetItem* item = ui->TablePorts->item(Row, Column);
    return item ? item->text() : QString();
}

void TFormPort::SelectRow(int Row)
{
    ui->TablePorts->selectRow(Row);
}

void TFormPort::SetTypedDevice(const QString& Path)
{
    ui->EditDevice->setText(Path);
    // setText() does not raise textEdited, so the row has to be deselected here.
    ui->TablePorts->clearSelection();
}
