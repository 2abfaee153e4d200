#pragma once
// A table of RowCount rows of ColCount raw values of one kind, all sharing the item's mask,
// length, sign and conversion. The unit addresses it by serial code (how depends on the
// shape: one value, one row, one column, or rows), or element by element by memory address
// (ByAddress: element (r, c) at Address + (r x ColCount + c) x DataLength, row after row).
//
// The column count travels in bits 12-19 of the code word; listeners are told of a change of
// dimensions with WM_CHANGEDATADIM (wParam columns, lParam rows).

#include "QorTable.h"

#include <cstdint>
#include <vector>

enum TMatrixType { mtSingle = 0, mtVector = 1, mtMatrix = 2 };

class TQorMatrix : public TQorTable
{
    Q_OBJECT
    Q_PROPERTY(int ColCount READ ColCount WRITE SetColCount)
    Q_PROPERTY(int RowCount READ RowCount WRITE SetRowCount)
    // Derived from the counts: both above 1 a matrix, both 1 a single value, else a vector.
    Q_PROPERTY(TMatrixType Type READ Type WRITE SetType)
    // "(rows cols d...)" row after row; values beyond the dimensions are ignored, a
    // malformed text is ignored.
    Q_PROPERTY(QString DefaultValue READ DefaultValueText WRITE SetDefaultValueText)

public:
    using TRows = TRawRows;

    explicit TQorMatrix(QObject* Owner = nullptr, int SerialCode = 0);

    // Whole table: Values[r][c]. A failed read leaves the previous values and gives false.
    bool GetData(double** Values);
    bool SetData(double** Values);
    bool SetEcuData(int** Raw);
    bool SetDataInEcu(int** Raw);
    // One row.
    bool GetData(double* Row, int r);
    bool SetData(double* Row, int r);
    // One element.
    bool GetData(double* Value, int r, int c);
    bool SetData(double Value, int r, int c);
    double GetDouble(int r, int c);
    bool SetDouble(int r, int c, double v) { return SetData(v, r, c); }
    int GetInt(int r, int c); // user value + 0.5, truncated toward zero
    bool SetInt(int r, int c, int v) { return SetData(double(v), r, c); }

    int RawValue(int r, int c) const { return InTable(r, c) ? FValues[std::size_t(r)][std::size_t(c)] : 0; }
    const TRows& RawValues() const { return FValues; }

    double GetDefValue(int r, int c) const;
    void SetDefValue(int r, int c, double v);

    QString FileKey(int r, int c) const;
    int ElementAddress(int r, int c) const { return FAddress + (r * FColCount + c) * FDataLength; }

    // Virtual operations.
    bool Download() override;
    bool WriteToHCFFile(FILE* F) override;

    // Properties. Values <= 0 and the current value are ignored; the value is taken AND 0xFF
    // (a result of 0 is ignored). A change clears values and defaults.
    void SetColCount(int Value);
    void SetRowCount(int Value);
    TMatrixType Type() const;
    // Reshapes (mtVector: 1 x 5 unless already a vector; mtMatrix: at least 4 x 5) and clears
    // values and defaults; the code word keeps its column bits.
    void SetType(TMatrixType Value);
    QString DefaultValueText() const;
    void SetDefaultValueText(const QString& Text);

private:
    bool IsOneRow() const { return FRowCount == 1 && FColCount > 1; }
    bool IsOneColumn() const { return FColCount == 1 && FRowCount > 1; }
    bool ReadFromUnit(TRawRows& Into, int& Status) override;
    QString ElementKey(int r, int c) const override;
    bool WriteRawValues(TRawRows& Raw) override;
    // Writes rows First..Last of Raw by the table's shape and addressing (link lock held).
    bool WriteRows(ISerialLink* Link, const TRows& Raw, int First, int Last);
    bool WriteRowsInEcu(const TRows& Raw, int First, int Last);
    void ConvertAll(double** Values);

};
