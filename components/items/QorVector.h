#pragma once
// A row of raw values of one kind, all sharing the item's mask, length, sign and conversion.
// The unit addresses it as a whole by serial code (vtSingle), as one row or one column of a
// matrix that it addresses by code (vtMatrixRow, vtMatrixCol), or element by element by
// memory address (ByAddress: element i at Address + i x DataLength).
//
// The dimension (ArrayDimension, at most 255) travels in bits 12-19 of the code word.

#include "QorTable.h"

#include <cstdint>
#include <vector>

enum TVectorType { vtSingle = 0, vtMatrixRow = 1, vtMatrixCol = 2 };

class TQorVector : public TQorTable
{
    Q_OBJECT
    Q_PROPERTY(int ArrayDimension READ ArrayDimension WRITE SetArrayDimension)
    // Derived from the indexes: ColIndex >= 0 a matrix column, else RowIndex >= 0 a matrix
    // row, else a vector of its own.
    Q_PROPERTY(TVectorType Type READ Type WRITE SetType)
    // "(n d1 .. dn)"; values beyond the dimension are ignored, a malformed text is ignored.
    Q_PROPERTY(QString DefaultValue READ DefaultValueText WRITE SetDefaultValueText)

public:
    explicit TQorVector(QObject* Owner = nullptr, int SerialCode = 0);

    // All values in user units. A failed read leaves the previous values, and gives false.
    bool GetData(double* Values);
    // One value; false (and 0) for an index beyond the dimension.
    bool GetData(double* Value, unsigned i);
    // All values from user units (masked bits merged per element), written at once.
    bool SetData(const double* Values);
    // All values as raw values; a partial mask re-reads and merges, and writes nothing when
    // that read fails.
    bool SetEcuData(const int* Raw);
    // One element, written alone.
    bool SetData(double Value, unsigned i);
    // The write of raw values.
    bool SetDataInEcu(const int* Raw);

    int RawValue(int i) const { return InTable(0, i) ? FValues[0][std::size_t(i)] : 0; }
    // The row (empty without storage).
    const TRawRow& RawValues() const;

    double GetDefValue(int i) const;
    void SetDefValue(int i, double v);

    // The INI key of element i.
    QString FileKey(int i) const;
    // Address of element i when ByAddress.
    int ElementAddress(int i) const { return FAddress + i * FDataLength; }

    // Virtual operations.
    bool Download() override;
    bool WriteToHCFFile(FILE* F) override;

    // Properties.
    int ArrayDimension() const { return FColCount; }
    // Values <= 0 and the current value are ignored; the value is taken AND 0xFF (and a
    // result of 0 is ignored). Clears values and defaults.
    void SetArrayDimension(int Value);
    TVectorType Type() const;
    void SetType(TVectorType Value);
    void SetRowIndex(int Value) override; // only while a matrix row
    void SetColIndex(int Value) override; // only while a matrix column
    QString DefaultValueText() const;
    void SetDefaultValueText(const QString& Text);

private:
    bool ReadFromUnit(TRawRows& Rows, int& Status) override;
    QString ElementKey(int r, int c) const override;
    bool WriteRawValues(TRawRows& Raw) override;

};
