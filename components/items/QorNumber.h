#pragma once
// One scalar value of the unit: a configuration parameter addressed by memory address, by
// serial code, or as one element of a vector or matrix that the unit addresses by code.

#include "QorSerialData.h"

class TQorNumber : public TQorSerialData
{
    Q_OBJECT
    // Derived from the indexes: RowIndex < 0 single, else ColIndex < 0 vector element,
    // else matrix element. Setting it is the way an item becomes an element.
    Q_PROPERTY(TNumberType Type READ Type WRITE SetType)
    Q_PROPERTY(bool ByAddress READ ByAddress WRITE SetByAddress)
    Q_PROPERTY(int Address READ Address WRITE SetAddress)
    Q_PROPERTY(double DefaultValue READ DefaultValue WRITE SetDefaultValue)

public:
    explicit TQorNumber(QObject* Owner = nullptr);
    TQorNumber(QObject* Owner, int SerialCode, int RowIndex = -1, int ColIndex = -1);

    // Reads the unit unless the loaded mark is set; on a failed read the previous value is
    // kept. *Value is the user value in both cases.
    bool GetData(double* Value);
    double GetDouble();
    int GetInt(); // user value + 0.5, truncated toward zero
    // User value to the unit: limits, conversion, merge of masked bits, write. A partial mask
    // re-reads the datum first and writes nothing when that read fails.
    bool SetData(double Value);
    bool SetDouble(double Value) { return SetData(Value); }
    bool SetInt(int Value) { return SetData(Value); }
    // Raw value to the unit; a partial mask re-reads and merges, and writes nothing when
    // that read fails.
    bool SetEcuData(int Raw);
    // The write of a raw value.
    bool SetDataInEcu(int Raw);
    // The raw value from a refresher's buffer; sets the loaded mark, nothing else.
    void InitData(const int* Raw);

    int RawValue() const { return FValue; }
    // The datum as the unit holds it now, into *Raw: no hook, no listener, no change to the
    // value in memory or the loaded mark. False without a connected unit or when the read
    // fails.
    bool ReadUnitValue(int* Raw);
    int BackupValue() const { return FBackup; }

    // Virtual operations.
    void AllocateMemory() override;
    void DeallocateMemory() override;
    bool Reload() override;
    void BackupData() override;
    void DiscardBackup() override;
    void RestoreBackup() override;
    bool Download() override;
    bool WriteToFile(TCustomIniFile* File) override;
    bool ReadFromFile(TCustomIniFile* File) override;
    void UpdateData(void* Packet) override;
    bool ResetDefault(bool Write) override;
    bool WriteToHCFFile(FILE* F) override;

    // Properties.
    TNumberType Type() const;
    void SetType(TNumberType Value);
    void SetRowIndex(int Value) override;
    void SetColIndex(int Value) override;
    bool ByAddress() const { return FByAddress; }
    void SetByAddress(bool Value) { FByAddress = Value; }
    int Address() const { return FAddress; }
    void SetAddress(int Value) { FAddress = Value; }
    double DefaultValue() const { return FDefaultValue; }
    void SetDefaultValue(double Value) { FDefaultValue = Value; }

    // The INI key of the datum: FileKeyName, plus the row ("K3") or row and column
    // ("K3_12") of an element.
    QString FileKey() const;
    // The user value a file gets for Raw: the value shown, or, where that would load back as
    // another raw value, the value with as many digits as it takes to load back as Raw. A
    // conversion error value when there is no user value.
    double FileUserValue(int Raw);

private:
    // Written to a file as text and loaded back (limits off, as a load writes), User gives
    // Raw's bits.
    bool LoadsBack(double User, int Raw);
    // The link read of the datum by its addressing; the connection's lock is held.
    bool ReadLink(int& Raw);
    // After a write to the connected unit that failed on the link: the read back, and the
    // unknown mark (told through OnValueUnknown) when it fails too.
    void ConfirmFailedWrite();
    // The last exchange failed without the unit's answer (no answer, a garbled one).
    bool AnswerLost() const;

    int FValue = 0;
    int FBackup = 0;
    bool FByAddress = false;
    int FAddress = 0;
    double FDefaultValue = 0.0;
};
