#pragma once
// Control of the in-memory test unit behind the test link libraries.
//
// Every test link library (TestSerialLink, its variants and the TestMsBus ones) is built from
// one source and holds one in-memory unit shared by all link objects it creates. A test
// program links against the TestSerialLink target and calls these functions directly; because
// the connection component later loads the same file (libTestSerialLink.so next to the
// program) by name, the loader hands it the library that is already mapped, so both sides see
// one unit (checked by the link tests). The other variants are not linked by test programs;
// every variant exports the whole control API, so to control one of them, open it and look
// these names up (the function types are at the end of this header). Open it with dlopen
// (RTLD_NOW | RTLD_LOCAL) on ProgramFolder() + "/" + PlatformLibraryFileName(name) when its
// unit and log must outlive a connection's UnloadDll: the system loader counts that hold on
// its own. A second TLibraryModule on the same file does not keep it loaded: the first
// Unload of either frees it (tests/link/QorConnectionTest.cpp, TVariantControl).
//
// The unit
//   memory     65536 addresses (0..65535), each a 32-bit value, all 0 after a reset; read and
//              written by ReadMemory/WriteMemory as they are (no masking by the code word).
//   data       32-bit values kept by (serial code, row, col), 0 when never set; the serial
//              code is bits 0-7 of the code word. A datum's count of values is the column
//              count (code word bits 12-19) when bit 0x100 is set, else 1.
//                ReadData(code, buf)                 count values of row 0: (sc,0,0..count-1)
//                ReadElement(code, buf, row)         count values of that row: (sc,row,0..)
//                ReadMatrixElement(code, buf, r, c)  one value (sc,r,c)
//                WriteData(code, v)                  (sc,0,0)
//                WriteVector(code, values)           count values into row 0
//                WriteVectorRow(code, values, row)   count values into that row
//                WriteMatrixElement(code, r, c, v)   (sc,r,c)
//                WriteElement(code, i, v)            element i of the datum: along row 0,
//                                                    (sc,0,i), when the code word is multi-value
//                                                    with more than one column; otherwise down
//                                                    column 0, (sc,i,0)
//   packet     the bytes ReadPacket returns: min(capacity in *Length, packet size) bytes are
//              copied, *Length becomes that count (a negative capacity or a null argument is
//              refused with SL_BAD_ARGUMENT).
//   identification  the 6 bytes ReadIdentification copies (all 0 after a reset).
//   connected  what IsConnected reports (true after a reset); Connect sets it, Disconnect
//              clears it. While it is false every read and write fails with SL_NOT_CONNECTED.
//   version    what _GetDLLVersion reports: the library's built-in version after a reset.
//
// GetStatus() reports the status of the last operation other than GetStatus, GetPort and
// IsConnected: 0 on success, SL_NOT_DEFINED (4) for an address or serial code marked not
// defined (the read or write then returns false), SL_NOT_CONNECTED while not connected, or
// the status of an injected answer. GetPort() reports the last SetPort value (0 after reset).
//
// Log: one line per call into the library, "\n" after each, the operation's name followed by
// its arguments: the code word in hexadecimal with "0x", every other number in decimal,
// values written included, buffers left out, ReadPacket with the capacity it was given:
//   "ReadMemory 0x1 163", "WriteMemory 0x201 170 1234", "ReadElement 0x3 2",
//   "ReadPacket 0x800 251", "WriteVector 0x5101 1 2 3 4 5", "SetPort 4", "IsConnected".
// The exports log themselves too: "_CreateClassInstance", "_DestroyClassInstance",
// "_GetDLLVersion". Operation names for counters and injection are the names without
// arguments, exactly as in the log ("ReadMemory", "_GetDLLVersion", ...).
//
// Messages: the unit does not post window messages; it records the ones the real library
// would post: WM_CONNECTIONSTATE (33168) with lParam 1 after a successful Connect and with
// lParam 0 after a successful Disconnect of a connected unit.
//
// All functions may be called at any time, from any thread (the unit has its own mutex).

#include <cstdint>

#if defined(_WIN32)
#define TESTLINK_API __declspec(dllexport)
#else
#define TESTLINK_API __attribute__((visibility("default")))
#endif

extern "C" {

// Everything back to the initial state: memory and data 0, no packet bytes, identification 0,
// connected true, port 0, status 0, no address or code marked not defined, no injected
// answers, version as built, counters, log and recorded messages cleared. Link objects that
// exist stay valid (and counted).
TESTLINK_API void TestLink_Reset();

// What IsConnected reports.
TESTLINK_API void TestLink_SetConnected(int Connected);
TESTLINK_API int TestLink_GetConnected();

// Unit memory. Set returns 0 (and changes nothing) for an address outside 0..65535;
// Get returns 0 there.
TESTLINK_API int TestLink_SetMemory(int Address, std::int32_t Value);
TESTLINK_API std::int32_t TestLink_GetMemory(int Address);

// Data by serial code (0..255; other bits ignored), row and column (see the mapping above).
TESTLINK_API void TestLink_SetData(int SerialCode, int Row, int Col, std::int32_t Value);
TESTLINK_API std::int32_t TestLink_GetData(int SerialCode, int Row, int Col);

// Mark an address, or every datum of a serial code, as not defined in the unit: its reads
// and writes return false and leave status 4. Cleared by TestLink_Reset.
TESTLINK_API void TestLink_MarkAddressNotDefined(int Address);
TESTLINK_API void TestLink_MarkCodeNotDefined(int SerialCode);

// The next Count calls of Operation answer as told instead of doing their work:
// InjectNext: the call returns Result (0 false, non-zero true; for GetPort/GetStatus the
// returned int) and leaves Status as the status of the last exchange; a read that is told to
// succeed still fills the buffer from the unit. FailNext(Op, N, S) is InjectNext(Op, N, 0, S).
// GetPort, GetStatus and IsConnected return Result and leave the status alone;
// _CreateClassInstance told to fail returns null; _GetDLLVersion returns Result (and fills
// the record only when true); _DestroyClassInstance only counts it (the link is destroyed
// anyway). Injections for one operation queue up in the order given. Both return 0 for an
// unknown operation name.
TESTLINK_API int TestLink_InjectNext(const char* Operation, int Count, int Result, int Status);
TESTLINK_API int TestLink_FailNext(const char* Operation, int Count, int Status);

// The bytes ReadPacket returns (at most 4096 are kept).
TESTLINK_API void TestLink_SetPacket(const unsigned char* Bytes, int Count);

// The 6 bytes ReadIdentification returns.
TESTLINK_API void TestLink_SetIdentification(const unsigned char* Bytes);

// What _GetDLLVersion reports: its result and the record it fills.
TESTLINK_API void TestLink_SetVersion(std::uint32_t Major, std::uint32_t Minor,
                                      std::uint32_t Release, std::uint32_t Build);
TESTLINK_API void TestLink_SetVersionResult(int Result);

// How many calls of Operation were made since the last reset (0 for unknown names).
TESTLINK_API int TestLink_CallCount(const char* Operation);

// The log since the last reset. The text stays valid until the next call of TestLink_Log or
// TestLink_Reset; TestLink_ClearLog empties the log (counters stay).
TESTLINK_API const char* TestLink_Log();
TESTLINK_API void TestLink_ClearLog();

// Link objects created by _CreateClassInstance and not yet destroyed.
TESTLINK_API int TestLink_InstanceCount();

// Messages the unit would have posted, oldest first. GetMessage returns 0 for a bad index.
TESTLINK_API int TestLink_MessageCount();
TESTLINK_API int TestLink_GetMessage(int Index, unsigned* Msg, std::intptr_t* WParam,
                                     std::intptr_t* LParam);

} // extern "C"

// Function types, for programs that look the functions up with TLibraryModule::Resolve.
using TTestLinkReset = void (*)();
using TTestLinkSetConnected = void (*)(int);
using TTestLinkGetInt = int (*)();
using TTestLinkCallCount = int (*)(const char*);
using TTestLinkLog = const char* (*)();
using TTestLinkInjectNext = int (*)(const char*, int, int, int);
using TTestLinkSetVersion = void (*)(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t);
