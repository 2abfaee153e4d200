#pragma once
// Interface of the communication library SerQorDL (and of the second bus library QorMsBus).
// This one header is shared by the program's connection component and by the library itself.
//
// The library exports three functions with C linkage, looked up by name:
//   _CreateClassInstance()          a new link object
//   _DestroyClassInstance(link)     frees it
//   _GetDLLVersion(data)            true, and fills the version record
// and, optionally, _SetConnectionCallback (below), through which the program learns of
// connection changes.
//
// Code word (first argument of every datum operation): bits 0-7 serial code,
// 0x100 multi-value datum (vector/matrix row), 0x200 two-byte datum, 0x400 signed,
// 0x800 packet datum, bits 12-19 the column count of a multi-value datum.
//
// Reads store each datum as a 32-bit int in the caller's buffer (a vector or matrix row:
// consecutive ints, as many as the column count in the code word). ReadPacket is the one
// byte-oriented read: *Length holds the buffer's capacity in bytes on entry and the number
// of data bytes stored on return. Every operation returns true on success; GetStatus()
// then tells the code of the last exchange (see the status codes below).

#include <cstdint>

struct FILE_VERSION_DATA
{
    std::uint32_t Major;
    std::uint32_t Minor;
    std::uint32_t Release;
    std::uint32_t Build;
};
using TFileVersionData = FILE_VERSION_DATA;

// Status codes of GetStatus(). Value 4 is the one the program interprets (the unit does not
// have the datum); the others are named by the library. No code other than 4 has bit 2 set,
// because the program tests that bit. GetStatus() tells the code of the last operation.
enum TSerialLinkStatus : int {
    SL_OK = 0,               // the exchange succeeded
    SL_TIMEOUT = 1,          // no answer within the deadline, after the retries; a few in a row
                             // also end the connection (reported as CC_LOST)
    SL_BAD_CHECKSUM = 2,     // answers arrived but failed the CRC or their layout, after the retries
    SL_NOT_DEFINED = 4,      // the unit does not have this address or code (never retried)
    SL_REFUSED = 8,          // the unit refused the request (wrong width, busy erasing its memory)
    SL_NOT_CONNECTED = 16,   // a datum operation without a connection (never connected,
                             // disconnected, released, or the connection was lost)
    SL_NO_DEVICE = 32,       // the port maps to no device, the device cannot be opened, or it
                             // went away during an exchange (the connection ends at once)
    SL_BAD_ARGUMENT = 64,    // null buffer, too small a packet buffer, negative index, a value
                             // that does not fit the datum's width, a port number other than 0-4
    SL_OUT_OF_ORDER = 128,   // a call the link's state does not allow: Configure, ReadIdentification
                             // or Connect before Initialize; Initialize, SetPort or a mode change
                             // while connected
    SL_DEVICE_BUSY = 256,    // the port's device is locked by another program (Configure,
                             // ReadIdentification or Connect opening the port)
    SL_ACCESS_DENIED = 512,  // the port's device exists but this user may not open it (on Linux:
                             // not a member of the device's group)
};

class ISerialLink
{
public:
    // Operations in the order of the object's table; the program calls these and no others.
    virtual int GetPort() = 0;                                   // 0-3 COM1-COM4, 4 USB
    virtual bool Initialize(int Flags) = 0;                      // connect step 1 (Flags 0)
    virtual bool SetPort(int Port) = 0;                          // step 2
    virtual bool Release() = 0;                                  // before destruction when not connected
    virtual bool IsConnected() = 0;
    virtual bool Connect() = 0;                                  // last step
    virtual bool Disconnect() = 0;
    virtual int GetStatus() = 0;                                 // code of the last exchange
    virtual bool SelectStandardMode() = 0;                       // step 3, connect flags bit 0 clear
    virtual bool SelectAlternateMode() = 0;                      // step 3, connect flags bit 0 set
    virtual bool ReadData(int Code, void* Buffer) = 0;
    virtual bool ReadElement(int Code, void* Buffer, int Row) = 0;
    virtual bool ReadPacket(int Code, void* Buffer, int* Length) = 0;
    virtual bool WriteVector(int Code, int* Values) = 0;
    virtual bool WriteData(int Code, int Value) = 0;
    virtual bool WriteElement(int Code, int Row, int Value) = 0;
    virtual bool WriteMatrixElement(int Code, int Row, int Col, int Value) = 0;
    virtual bool WriteVectorRow(int Code, int* Values, int Row) = 0;
    virtual bool ReadIdentification(void* Buffer) = 0;           // 6 bytes
    virtual bool Configure(int Flags) = 0;                       // step 4 (Flags 0)
    virtual bool WriteMemory(int Code, int Address, int Value) = 0;
    virtual bool ReadMatrixElement(int Code, void* Buffer, int Row, int Col) = 0;
    virtual bool ReadMemory(int Code, int Address, void* Buffer) = 0;

protected:
    virtual ~ISerialLink() = default; // destroyed only through _DestroyClassInstance
};

// Export signatures.
extern "C" {
using TCreateClassInstance = ISerialLink* (*)();
using TDestroyClassInstance = void (*)(ISerialLink*);
using TGetDLLVersion = bool (*)(FILE_VERSION_DATA*);
// Optional export of SerQorDL: the device the link's port maps to, copied with its NUL into
// Buffer when Capacity is larger than its length; returns that length (-1 for a null link).
using TGetPortDevice = int (*)(ISerialLink* Link, char* Buffer, int Capacity);
// Optional: the program's choice of device for a port number (an empty or null Device clears
// it); the environment's SERQORDL_PORT<n> still wins, SerQorDL.ini gives way to it. False for
// a null link or a port outside 0-4.
using TSetPortDevice = bool (*)(ISerialLink* Link, int Port, const char* Device);
// Optional: the serial ports there are, one per line, TAB separated: device node, stable name,
// manufacturer, product, serial number, vendor:product id, port numbers mapped to it (comma
// separated). Copied with its NUL when Capacity is larger than its length; returns that length
// (-1 when the list could not be made).
using TGetPortList = int (*)(char* Buffer, int Capacity);
// Optional: records every exchange of the link (time, direction, bytes, what the library made
// of them) to the file Path, appending, rotated to Path.1 once it would pass MaxBytes; a null
// or empty Path stops. False for a null link or a file that cannot be opened.
using TSetTranscript = bool (*)(ISerialLink* Link, const char* Path, long long MaxBytes);
}

// Connection changes of one link, reported through the optional export
//   _SetConnectionCallback(link, callback, context)
// (true when the link exists; a null callback clears it). The callback runs on the thread of
// the call that noticed the change, inside that call, with the link's own lock held: it must
// return quickly and must not call the link. Once _SetConnectionCallback returns, the previous
// callback is no longer running and will not be called again.
enum TConnectionChange : int {
    CC_DISCONNECTED = 0,   // Disconnect, Release or destruction of a connected link
    CC_CONNECTED = 1,      // Connect succeeded
    CC_LOST = 2,           // the unit went away (hang-up, or too many unanswered attempts)
};

extern "C" {
using TConnectionCallback = void (*)(void* Context, int Port, int Change);
using TSetConnectionCallback = bool (*)(ISerialLink* Link, TConnectionCallback Callback, void* Context);
}

// Code word bits.
constexpr int CW_SERIAL_CODE_MASK = 0xFF;
constexpr int CW_MULTI_VALUE = 0x100;
constexpr int CW_TWO_BYTES = 0x200;
constexpr int CW_SIGNED = 0x400;
constexpr int CW_PACKET = 0x800;
constexpr int CW_COLUMNS_SHIFT = 12;
constexpr int CW_COLUMNS_MASK = 0xFF << CW_COLUMNS_SHIFT;
