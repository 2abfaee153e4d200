#pragma once
// A live value taken from a data packet that the unit sends: it registers with a refresher,
// which reads the packet periodically in the user-interface thread and hands it over; the
// item takes its datum at Offset and tells its listeners. Never written.
//
// Packet record (what the refresher and Reload hand to UpdateData): a 32-bit count of the
// data bytes the link returned, then the bytes. A datum that does not lie wholly within those
// bytes is not taken: the value stays as it was.

#include "DataRefresher.h"
#include "QorSerialData.h"

#include <cstdint>
#include <functional>

class TQorPacketData : public TQorSerialData
{
    Q_OBJECT
    Q_PROPERTY(int TimeInterval READ TimeInterval WRITE SetTimeInterval)
    Q_PROPERTY(int Offset READ Offset WRITE SetOffset)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(TDataRefresher* DataRefresher READ DataRefresher WRITE SetDataRefresher)

public:
    // Packet buffer of an immediate read: the 32-bit count and at most kPacketCapacity bytes.
    static constexpr int kPacketBufferSize = 256;
    static constexpr int kPacketCapacity = 251;

    explicit TQorPacketData(QObject* Owner = nullptr);
    TQorPacketData(QObject* Owner, int SerialCode);
    // Leaves its refresher's list.
    ~TQorPacketData() override;

    // Back to the initial state (leaving the refresher first, if any).
    void ResetData();

    // The user value of the last datum taken; reads nothing.
    double GetDouble();
    int GetInt(); // user value + 0.5, truncated toward zero
    // Sets the raw value from a user value (with the merge of masked bits) and tells the
    // listeners.
    void InitData(double Value);

    int RawValue() const { return FValue; }
    bool Registered() const { return FRegistered; }

    // Virtual operations.
    void AllocateMemory() override;
    void DeallocateMemory() override;
    // An immediate packet read: true when the link delivered the packet.
    bool Reload() override;
    void BackupData() override;
    void DiscardBackup() override;
    void RestoreBackup() override;
    bool Download() override;
    bool WriteToFile(TCustomIniFile* File) override;
    bool ReadFromFile(TCustomIniFile* File) override;
    void UpdateData(void* Record) override;
    bool ResetDefault(bool Write) override;
    bool WriteToHCFFile(FILE* F) override;
    // The status comes from the refresher's connection, the one the item reads through.
    void DoError(bool Writing) override;

    // Properties.
    int TimeInterval() const { return FTimeInterval; }
    void SetTimeInterval(int Value); // below 20 ignored
    int Offset() const { return FOffset; }
    void SetOffset(int Value) { FOffset = Value; }
    bool Active() const { return FActive; }
    void SetActive(bool Value);
    TDataRefresher* DataRefresher() const { return FDataRefresher; }
    void SetDataRefresher(TDataRefresher* Value);
    // Changes of the code word (serial code, length, sign) move the registration along.
    void SetSerialCode(int Value) override;
    void SetDataLength(int Value) override;
    void SetSigned(bool Value) override;

protected:
    void Notification(QObject* c, TOperation op) override;

private:
    // Runs Change and re-registers under the new code word when registered (Always: also
    // when the code word stayed as it was).
    void FollowCodeWord(const std::function<void()>& Change, bool Always);

    std::int32_t FValue = 0;
    bool FActive = false;
    int FOffset = 0;
    bool FRegistered = false;
    int FTimeInterval = 1000;
    TDataRefresher* FDataRefresher = nullptr;
};
