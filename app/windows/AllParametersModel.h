#pragma once
// Every configuration parameter of the catalogue as a table: name, value with its unit,
// limits, raw value, and for a flag byte the column where its bits are ticked. The value is
// edited in place through the parameter itself; a value outside its limits is refused, not
// clamped, so the installer sees that it did not go in.

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

#include "QorNumber.h"
class TSerialDataModule;
class TTranslator;

class TAllParametersModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum TColumn { colName, colValue, colLimits, colRaw, colBits, colCount };

    explicit TAllParametersModel(TSerialDataModule* DataModule, QObject* Parent = nullptr);
    ~TAllParametersModel() override;

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;

    TQorNumber* Parameter(int Row) const { return m_parameters.value(Row).data(); }
    int RowOf(const QString& Name) const;
    // A flag byte: its bits are ticked one by one.
    static bool IsFlagByte(const TQorNumber* Parameter);
    // The command items are orders to the unit, not settings: shown, never edited here.
    static bool IsCommand(const TQorNumber* Parameter);
    // Rows whose name or file key holds Text (any case); every row for an empty text.
    bool Matches(int Row, const QString& Text) const;

    // The column titles in the current language.
    void SetTranslator(TTranslator* Translator);

signals:
    // A typed value was not taken: not a number, outside the limits, or refused by the unit.
    void Refused(const QString& Parameter, const QString& Text);

private:
    TSerialDataModule* m_dm = nullptr;
    TTranslator* m_translator = nullptr;
    QList<QPointer<TQorNumber>> m_parameters; // the data module owns them
};
