#pragma once
// The one core of the vector and the matrix: rows x columns of raw values of one kind, all
// sharing the item's mask, length, sign and conversion, with their defaults, the copy a failed
// read falls back on, the read of the whole table from the unit and its life in configuration
// files. The shapes (TQorVector: one row; TQorMatrix: rows) say how the unit addresses the
// values and how the file keys are numbered.

#include "QorSerialData.h"
#include "RawValues.h"

#include <cstdint>
#include <vector>

class TQorTable : public TQorSerialData
{
    Q_OBJECT
    Q_PROPERTY(bool ByAddress READ ByAddress WRITE SetByAddress)
    Q_PROPERTY(int Address READ Address WRITE SetAddress)
    Q_PROPERTY(bool SingleElementAccess READ SingleElementAccess WRITE SetSingleElementAccess)

public:
    bool HasBackup() const { return FBackup.Held(); }
    bool HasStorage() const { return FStorage; }

    // Storage of rows x columns, zeroed, with zero defaults; the copy goes with it.
    void AllocateMemory() override;
    void DeallocateMemory() override;
    void BackupData() override;
    void DiscardBackup() override;
    void RestoreBackup() override;
    // Nothing while loaded; without storage there is nothing to read into (false). Read
    // aside: a failed read leaves every value as it was.
    bool Reload() override;
    bool WriteToFile(TCustomIniFile* File) override;
    // Missing or bad keys leave their element; a partial mask takes the other data's bits
    // fresh from the unit first (the kept values when that read fails).
    bool ReadFromFile(TCustomIniFile* File) override;
    void UpdateData(void*) override {}
    // The defaults into every element that has a raw value for its default, written when
    // Write is given.
    bool ResetDefault(bool Write) override;

    bool ByAddress() const { return FByAddress; }
    void SetByAddress(bool Value) { FByAddress = Value; }
    int Address() const { return FAddress; }
    void SetAddress(int Value) { FAddress = Value; }
    bool SingleElementAccess() const { return FSingleElementAccess; }
    void SetSingleElementAccess(bool Value) { FSingleElementAccess = Value; }

protected:
    TQorTable(QObject* Owner, int SerialCode, SerialDataType Kind);

    bool InTable(int r, int c) const { return FStorage && r >= 0 && r < FRowCount && c >= 0 && c < FColCount; }
    double DefaultAt(int r, int c) const { return InTable(r, c) ? FDefValues[std::size_t(r)][std::size_t(c)] : 0.0; }
    void SetDefaultAt(int r, int c, double v)
    {
        if (InTable(r, c))
            FDefValues[std::size_t(r)][std::size_t(c)] = v;
    }
    // A partial mask needs the bits of the other data: one fresh read serves every element
    // (the kept values when it fails).
    void ReadMergeBits();
    // User value to raw value, merged into element (r, c) under a partial mask.
    int ToEcuMerged(double UserValue, int r, int c);

    // --- what the shapes give ----------------------------------------------------------
    // Every value from the unit into Into, and the link's last status.
    virtual bool ReadFromUnit(TRawRows& Into, int& Status) = 0;
    // The INI key of element (r, c).
    virtual QString ElementKey(int r, int c) const = 0;
    // Raw values of the whole table to the unit (merged under a partial mask).
    virtual bool WriteRawValues(TRawRows& Raw) = 0;

    TRawRows FValues;
    std::vector<std::vector<double>> FDefValues;
    TRawBackup<TRawRows> FBackup;
    bool FByAddress = false;
    int FAddress = 0;
    bool FSingleElementAccess = false;
};
