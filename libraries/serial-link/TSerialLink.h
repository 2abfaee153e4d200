#pragma once
// The link object the library hands out: ISerialLink over the framed protocol of
// ProtocolMessages.h, on the serial device that the port number maps to (PortSettings.h).
//
// States: created -> Initialize -> (SetPort, mode, Configure: the port is opened)
// -> ReadIdentification -> Connect (connected) -> Disconnect / loss (not connected, port
// closed) -> Release (back to created). Every operation may be called in any state: one
// that the state does not allow returns false and sets a status (ISerialLink.h), none
// blocks longer than its exchange's deadlines, none throws, prints or aborts.
#include "ConnectionNotifier.h"
#include "ISerialLink.h"
#include "LinkSession.h"
#include "PortSettings.h"

#include <mutex>
#include <string>
#include <vector>

namespace SerQor {

class TSerialLink final : public ISerialLink
{
public:
    TSerialLink() = default;
    ~TSerialLink() override;

    int GetPort() override;
    bool Initialize(int Flags) override;
    bool SetPort(int Port) override;
    bool Release() override;
    bool IsConnected() override;
    bool Connect() override;
    bool Disconnect() override;
    int GetStatus() override;
    bool SelectStandardMode() override;
    bool SelectAlternateMode() override;
    bool ReadData(int Code, void* Buffer) override;
    bool ReadElement(int Code, void* Buffer, int Row) override;
    bool ReadPacket(int Code, void* Buffer, int* Length) override;
    bool WriteVector(int Code, int* Values) override;
    bool WriteData(int Code, int Value) override;
    bool WriteElement(int Code, int Row, int Value) override;
    bool WriteMatrixElement(int Code, int Row, int Col, int Value) override;
    bool WriteVectorRow(int Code, int* Values, int Row) override;
    bool ReadIdentification(void* Buffer) override;
    bool Configure(int Flags) override;
    bool WriteMemory(int Code, int Address, int Value) override;
    bool ReadMatrixElement(int Code, void* Buffer, int Row, int Col) override;
    bool ReadMemory(int Code, int Address, void* Buffer) override;

    TLinkStatistics Statistics();
    // The device the link's port maps to now (empty when none).
    std::string PortDevice();
    // The program's choice of device for a port number (empty: none); false for no such port.
    // Takes effect the next time the port is opened.
    bool SetPortDevice(int Port, const std::string& Device);
    // Records every exchange to Path, rotated at MaxBytes; an empty Path stops recording.
    bool SetTranscript(const std::string& Path, std::int64_t MaxBytes);
    void SetConnectionCallback(TConnectionCallback Callback, void* Context);

private:
    template <typename F> bool Guarded(F&& Body);
    bool Fail(int Status);
    bool OpenPort();
    std::string ChosenDevice() const;
    bool SelectMode(bool Alternate);
    void EndConnection(TConnectionChange Change);
    void AfterExchange();
    bool RequireConnected();

    // Datum operations on the unit's tables (READ_ITEM / WRITE_ITEM).
    bool ReadItem(int Code, void* Buffer, bool Linear, int Row, int Col, int Count);
    bool WriteItem(int Code, const int* Values, bool Linear, int Row, int Col, int Count);

    std::recursive_mutex m_lock;
    TLinkSession m_session;
    TConnectionNotifier m_notifier;
    bool m_initialized = false;
    bool m_connected = false;
    bool m_alternateMode = false;
    int m_port = 4;
    std::string m_chosenDevices[USB_PORT + 1];
    int m_status = SL_OK;
};

} // namespace SerQor
