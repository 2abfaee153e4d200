#pragma once
// Connection > Port...: the serial adapters with what identifies them to a person (maker and
// product, serial number, device, stable name), "automatic" (the first USB adapter), and a
// field for any other device by path (a pseudo-terminal of the simulated unit). The choice is
// a device name to keep: the adapter's stable name, a typed path, or empty for automatic.
#include "SerialPortList.h"

#include <QDialog>
#include <memory>

namespace Ui { class FormPort; }
class TTranslator;

class TFormPort : public QDialog
{
    Q_OBJECT
public:
    TFormPort(const QList<TSerialPortEntry>& Ports, const QString& Current, TTranslator* Translator,
              QWidget* Parent = nullptr);
    ~TFormPort() override;

    // The device to keep: a stable name, a typed path, or empty (automatic).
    QString Choice() const;
    int RowCount() const;
    QString Cell(int Row, int Column) const;
    void SelectRow(int Row);
    void SetTypedDevice(const QString& Path);

private:
    std::unique_ptr<Ui::FormPort> ui;
    QList<TSerialPortEntry> m_ports;
};
