/*
 * Turns reads and writes of a unit's data into requests exchanged over m_session, and each outcome
 * into a bool plus a status kept for GetStatus. Initialize comes first, then Connect, which opens
 * the port if needed and sends CMD_OPEN; RequireConnected holds back the memory, item and packet
 * calls until then. Those calls check their arguments, encode a payload, exchange it and let
 * AfterExchange look for a loss before they judge the result. A loss, wherever it is noticed, goes
 * through EndConnection, which closes the session and notifies the callback. One recursive lock
 * covers all of this state.
 */
#include "TSerialLink.h"

#include "PortSettings.h"
#include "ProtocolMessages.h"

#include <cerrno>
#include <cstring>
#include <new>

namespace SerQor {

namespace {

int WidthOf(int Code) { return (Code & CW_TWO_BYTES) ? 2 : 1; }

// The column count is a bit field inside the code word, masked out first and then shifted down to
// a plain number.
int ColumnsOf(int Code) { return (Code & CW_COLUMNS_MASK) >> CW_COLUMNS_SHIFT; }

// Values a whole-datum operation moves: the column count of a multi-value datum, else one.
int CountOf(int Code)
{
    if (!(Code & CW_MULTI_VALUE))
        return 1;
    // A multi-value code whose column field is 0 still counts as one value; a count of 0 would be
    // refused by ReadItem and WriteItem.
    const int columns = ColumnsOf(Code);
    return columns > 0 ? columns : 1;
}

// Accepts the unsigned and the signed range of the width.
bool FitsWidth(int Value, int Width)
{
    // For one byte, -1 and 255 both pass and share the low byte 0xFF, while -129 and 256 are
    // refused. The sign plays no part in writing; it matters only when ToInt reads a value back.
    return Width == 2 ? (Value >= -32768 && Value <= 65535) : (Value >= -128 && Value <= 255);
}

// Widens a raw value by the code's width and sign: 0xFF in one byte gives -1 with CW_SIGNED and
// 255 without; 0xFFFE in two signed bytes gives -2.
int ToInt(std::uint16_t Raw, int Code)
{
    if (Code & CW_SIGNED)
        return WidthOf(Code) == 2 ? static_cast<std::int16_t>(Raw) : static_cast<std::int8_t>(Raw & 0xFF);
    return Raw;
}

} // namespace

TSerialLink::~TSerialLink()
{
    // An exception leaving a destructor would end the program, so whatever closing or notifying
    // throws is swallowed here.
    try {
        EndConnection(CC_DISCONNECTED);
    } catch (...) {
    }
}

// Runs Body under the lock and turns any exception into a false result with a status, so that none
// reaches the caller. The lock is held until Body returns, exchanges included, so calls from other
// threads wait. The mutex is recursive, so the same thread may enter another locking method from
// inside Body.
template <typename F> bool TSerialLink::Guarded(F&& Body)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    try {
        return Body();
    } catch (const std::bad_alloc&) {
        return Fail(SL_BAD_ARGUMENT);
    } catch (...) {
        return Fail(SL_BAD_ARGUMENT);
    }
}

// Always returns false, so that a caller can set the status and leave in one statement.
bool TSerialLink::Fail(int Status)
{
    m_status = Status;
    return false;
}

// The one way out of the connected state. The old flag is saved before it is cleared, so a change
// is noted and notified once per connection, and a call without a connection only closes the
// session. Notify comes last, when the link is already marked as down and its port closed. The
// status is left to the caller.
void TSerialLink::EndConnection(TConnectionChange Change)
{
    const bool was = m_connected;
    m_connected = false;
    if (was)
        m_session.Note(Change == CC_LOST ? "unit lost" : "disconnected");
    m_session.Close();
    if (was)
        m_notifier.Notify(Change, m_port);
}

// Call it right after an exchange and before returning on its status: an exchange that fails may
// be the one that lost the unit. The caller still reports that exchange's own status, since
// nothing here changes m_status.
void TSerialLink::AfterExchange()
{
    if (m_session.Lost() && m_connected)
        EndConnection(CC_LOST);
}

// Gate for operations that need a connection. The call that discovers a hangup gets SL_NO_DEVICE;
// later ones find m_connected already false and get SL_NOT_CONNECTED.
bool TSerialLink::RequireConnected()
{
    if (m_connected && m_session.CheckHangup()) {
        EndConnection(CC_LOST);
        return Fail(SL_NO_DEVICE);
    }
    return m_connected ? true : Fail(SL_NOT_CONNECTED);
}

bool TSerialLink::OpenPort()
{
    // An open port is kept as it is, even if the settings have changed since; Configure closes it
    // first for that reason.
    if (m_session.IsOpen())
        return true;
    const TPortSettings settings = TPortSettings::ForProcess();
    const std::string device = settings.DeviceForPort(m_port, ChosenDevice());
    if (device.empty())
        return Fail(SL_NO_DEVICE);
    if (!m_session.Open(device, settings.Baud(m_alternateMode), settings.TurnaroundMs())) {
        const int error = m_session.OpenError();
        // Missing rights are told apart first; for other errors the busy flag decides between a
        // device held elsewhere and none at all.
        if (error == EACCES || error == EPERM)
            return Fail(SL_ACCESS_DENIED);
        return Fail(m_session.PortBusy() ? SL_DEVICE_BUSY : SL_NO_DEVICE);
    }
    return true;
}

std::string TSerialLink::PortDevice()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return TPortSettings::ForProcess().DeviceForPort(m_port, ChosenDevice());
}

std::string TSerialLink::ChosenDevice() const
{
    // SetPort keeps numbers outside the range, so the index must be checked here before the array
    // is used. An empty result means the program made no choice.
    return m_port >= 0 && m_port <= USB_PORT ? m_chosenDevices[m_port] : std::string();
}

bool TSerialLink::SetTranscript(const std::string& Path, std::int64_t MaxBytes)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_session.SetTranscript(Path, MaxBytes);
}

bool TSerialLink::SetPortDevice(int Port, const std::string& Device)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (Port < 0 || Port > USB_PORT)
        return false;
    // Only stored: a port that is already open stays on its present device.
    m_chosenDevices[Port] = Device;
    return true;
}

void TSerialLink::SetConnectionCallback(TConnectionCallback Callback, void* Context)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_notifier.SetCallback(Callback, Context);
}

TLinkStatistics TSerialLink::Statistics()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_session.Statistics();
}

int TSerialLink::GetPort()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_port;
}

bool TSerialLink::Initialize(int)
{
    return Guarded([&] {
        if (m_connected)
            return Fail(SL_OUT_OF_ORDER);
        // Closes a port left open by an earlier Configure or ReadIdentification, so the next use
        // opens it with current settings.
        m_session.Close();
        m_initialized = true;
        m_status = SL_OK;
        return true;
    });
}

bool TSerialLink::SetPort(int Port)
{
    return Guarded([&] {
        if (m_connected)
            return Fail(SL_OUT_OF_ORDER);
        // The open device belongs to the old port number and must not serve the new one.
        m_session.Close();
        m_port = Port;
        if (Port < 0 || Port > USB_PORT)
            return Fail(SL_BAD_ARGUMENT);  // kept: Configure and Connect then fail with SL_NO_DEVICE
        m_status = SL_OK;
        return true;
    });
}

// Allowed in any state. It sends no CMD_CLOSE, unlike Disconnect, and afterwards Connect,
// Configure and ReadIdentification are refused until Initialize is called again.
bool TSerialLink::Release()
{
    return Guarded([&] {
        EndConnection(CC_DISCONNECTED);
        m_initialized = false;
        m_status = SL_OK;
        return true;
    });
}

// More than a query: it checks the line and, on a hangup, ends the connection and notifies. It
// leaves m_status alone, so the status of the last operation can still be read. EndConnection
// clears the flag before doing anything else, so the answer is right even if a later step throws.
bool TSerialLink::IsConnected()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    try {
        if (m_connected && m_session.CheckHangup())
            EndConnection(CC_LOST);
    } catch (...) {
    }
    return m_connected;
}

bool TSerialLink::Connect()
{
    return Guarded([&] {
        if (!m_initialized)
            return Fail(SL_OUT_OF_ORDER);
        // A second Connect on a live connection succeeds without sending anything.
        if (m_connected && !m_session.CheckHangup()) {
            m_status = SL_OK;
            return true;
        }
        // The old connection is ended first, so the callback hears of the loss before it hears of
        // the new connection.
        if (m_connected)
            EndConnection(CC_LOST);
        if (!OpenPort())
            return false;
        m_session.ResetLoss();
        const TExchangeResult r = m_session.Exchange(CMD_OPEN, {}, 0);
        m_status = r.Status;
        // After a refused or unanswered CMD_OPEN the link stays unconnected and no notification is
        // sent. Connect may simply be called again; OpenPort reuses the port if it is still open.
        if (r.Status != SL_OK)
            return false;
        m_connected = true;
        m_session.Note("connected");
        m_notifier.Notify(CC_CONNECTED, m_port);
        return true;
    });
}

bool TSerialLink::Disconnect()
{
    return Guarded([&] {
        // The unit is told only while the line is alive, and the result is not looked at: the
        // connection ends here whether or not the unit answers.
        if (m_connected && !m_session.CheckHangup())
            m_session.Exchange(CMD_CLOSE, {}, 0, CLOSE_ATTEMPTS);
        EndConnection(CC_DISCONNECTED);
        m_status = SL_OK;
        return true;
    });
}

int TSerialLink::GetStatus()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_status;
}

bool TSerialLink::SelectMode(bool Alternate)
{
    return Guarded([&] {
        if (m_connected)
            return Fail(SL_OUT_OF_ORDER);
        // Remembered for the next OpenPort; a port that is already open is switched at once below.
        m_alternateMode = Alternate;
        if (m_session.IsOpen()) {
            const int baud = TPortSettings::ForProcess().Baud(Alternate);
            if (!m_session.SetBaud(baud)) {
                // A port that refused the new rate is closed, so that it is not used at a rate
                // that no longer matches the chosen mode.
                m_session.Close();
                return Fail(SL_BAD_ARGUMENT);
            }
        }
        m_status = SL_OK;
        return true;
    });
}

bool TSerialLink::SelectStandardMode()
{
    return SelectMode(false);
}

bool TSerialLink::SelectAlternateMode()
{
    return SelectMode(true);
}

bool TSerialLink::Configure(int)
{
    return Guarded([&] {
        if (!m_initialized)
            return Fail(SL_OUT_OF_ORDER);
        // A live connection is not disturbed: the call succeeds and the port keeps its present
        // settings.
        if (m_connected) {
            m_status = SL_OK;
            return true;
        }
        m_session.Close();  // opened again with the settings as they are now
        if (!OpenPort())
            return false;
        m_status = SL_OK;
        return true;
    });
}

// Needs Initialize but no connection, and opens the port itself, so a unit can be identified
// before Connect. Buffer must have room for IDENTIFICATION_LENGTH bytes and is written only on
// success.
bool TSerialLink::ReadIdentification(void* Buffer)
{
    return Guarded([&] {
        if (!Buffer)
            return Fail(SL_BAD_ARGUMENT);
        if (!m_initialized)
            return Fail(SL_OUT_OF_ORDER);
        if (!OpenPort())
            return false;
        const TExchangeResult r = m_session.Exchange(CMD_IDENTIFY, {}, IDENTIFICATION_LENGTH);
        AfterExchange();
        if (r.Status != SL_OK)
            return Fail(r.Status);
        // An answer of the wrong length is treated like a damaged one and not copied, which also
        // keeps memcpy within the received data.
        if (r.Data.size() != IDENTIFICATION_LENGTH)
            return Fail(SL_BAD_CHECKSUM);
        std::memcpy(Buffer, r.Data.data(), IDENTIFICATION_LENGTH);
        m_status = SL_OK;
        return true;
    });
}

// Stores a whole int in Buffer whatever the width, so even a one-byte read needs sizeof(int) bytes
// of room.
bool TSerialLink::ReadMemory(int Code, int Address, void* Buffer)
{
    return Guarded([&] {
        if (!Buffer || Address < 0 || Address > 0xFFFF)
            return Fail(SL_BAD_ARGUMENT);
        if (!RequireConnected())
            return false;
        TMemoryRequest request;
        request.Address = static_cast<std::uint16_t>(Address);
        request.Width = static_cast<std::uint8_t>(WidthOf(Code));
        const TExchangeResult r = m_session.Exchange(CMD_READ_MEMORY, EncodeMemoryRequest(request, false), request.Width);
        AfterExchange();
        if (r.Status != SL_OK)
            return Fail(r.Status);
        if (r.Data.size() != request.Width)
            return Fail(SL_BAD_CHECKSUM);
        const int value = ToInt(GetValue(r.Data.data(), request.Width), Code);
        std::memcpy(Buffer, &value, sizeof value);
        m_status = SL_OK;
        return true;
    });
}

bool TSerialLink::WriteMemory(int Code, int Address, int Value)
{
    return Guarded([&] {
        const int width = WidthOf(Code);
        if (Address < 0 || Address > 0xFFFF || !FitsWidth(Value, width))
            return Fail(SL_BAD_ARGUMENT);
        if (!RequireConnected())
            return false;
        TMemoryRequest request;
        request.Address = static_cast<std::uint16_t>(Address);
        request.Width = static_cast<std::uint8_t>(width);
        // Keeps the low 16 bits, so -2 becomes 0xFFFE; FitsWidth has already refused values that
        // would lose meaning in the width.
        request.Value = static_cast<std::uint16_t>(Value);
        const TExchangeResult r = m_session.Exchange(CMD_WRITE_MEMORY, EncodeMemoryRequest(request, true), 0);
        AfterExchange();
        m_status = r.Status;
        return r.Status == SL_OK;
    });
}

// Fills Buffer with Count ints, whatever the width on the line, so the caller must provide Count *
// sizeof(int) bytes. Nothing is written there unless the whole answer has arrived with the
// expected length.
bool TSerialLink::ReadItem(int Code, void* Buffer, bool Linear, int Row, int Col, int Count)
{
    return Guarded([&] {
        // The limits are those of the request's fields, 16 bits for Row and 8 for Col and Count;
        // without them the casts below would quietly address another item.
        if (!Buffer || Row < 0 || Row > 0xFFFF || Col < 0 || Col > 0xFF || Count < 1 || Count > 0xFF)
            return Fail(SL_BAD_ARGUMENT);
        if (!RequireConnected())
            return false;
        TItemRequest request;
        request.Code = static_cast<std::uint8_t>(Code & CW_SERIAL_CODE_MASK);
        request.Width = static_cast<std::uint8_t>(WidthOf(Code));
        request.Linear = Linear;
        request.Row = static_cast<std::uint16_t>(Row);
        request.Col = static_cast<std::uint8_t>(Col);
        request.Count = static_cast<std::uint8_t>(Count);
        const std::vector<std::uint8_t> payload = EncodeItemRequest(request, false);
        if (payload.empty())
            return Fail(SL_BAD_ARGUMENT);
        // The expected answer is Count values of Width bytes each: 3 two-byte values make 6 bytes.
        const TExchangeResult r = m_session.Exchange(CMD_READ_ITEM, payload, std::size_t(Count) * request.Width);
        AfterExchange();
        if (r.Status != SL_OK)
            return Fail(r.Status);
        if (r.Data.size() != std::size_t(Count) * request.Width)
            return Fail(SL_BAD_CHECKSUM);
        auto* out = static_cast<unsigned char*>(Buffer);
        for (int i = 0; i < Count; ++i) {
            const int value = ToInt(GetValue(r.Data.data() + i * request.Width, request.Width), Code);
            // Source and target steps differ: with two-byte values and 4-byte ints, value 2 is
            // read at offset 4 and stored at offset 8. Copying bytes also spares the caller's
            // buffer any alignment rule.
            std::memcpy(out + i * sizeof(int), &value, sizeof value);
        }
        m_status = SL_OK;
        return true;
    });
}

bool TSerialLink::WriteItem(int Code, const int* Values, bool Linear, int Row, int Col, int Count)
{
    return Guarded([&] {
        const int width = WidthOf(Code);
        if (!Values || Row < 0 || Row > 0xFFFF || Col < 0 || Col > 0xFF || Count < 1 || Count > 0xFF)
            return Fail(SL_BAD_ARGUMENT);
        TItemRequest request;
        // Every value is checked before anything is sent, so one that does not fit stops the whole
        // write. This comes before the connection check, so bad values give SL_BAD_ARGUMENT even
        // when not connected.
        for (int i = 0; i < Count; ++i) {
            if (!FitsWidth(Values[i], width))
                return Fail(SL_BAD_ARGUMENT);
            request.Values.push_back(static_cast<std::uint16_t>(Values[i]));
        }
        if (!RequireConnected())
            return false;
        request.Code = static_cast<std::uint8_t>(Code & CW_SERIAL_CODE_MASK);
        request.Width = static_cast<std::uint8_t>(width);
        request.Linear = Linear;
        request.Row = static_cast<std::uint16_t>(Row);
        request.Col = static_cast<std::uint8_t>(Col);
        request.Count = static_cast<std::uint8_t>(Count);
        const std::vector<std::uint8_t> payload = EncodeItemRequest(request, true);
        if (payload.empty())
            return Fail(SL_BAD_ARGUMENT);
        const TExchangeResult r = m_session.Exchange(CMD_WRITE_ITEM, payload, 0);
        AfterExchange();
        m_status = r.Status;
        return r.Status == SL_OK;
    });
}

// Buffer needs room for CountOf(Code) ints: the whole column count for a multi-value code that has
// one, otherwise a single int.
bool TSerialLink::ReadData(int Code, void* Buffer)
{
    return ReadItem(Code, Buffer, false, 0, 0, CountOf(Code));
}

bool TSerialLink::ReadElement(int Code, void* Buffer, int Row)
{
    // A row of a multi-value datum with a column count, else the element at index Row.
    if ((Code & CW_MULTI_VALUE) && ColumnsOf(Code) > 0)
        return ReadItem(Code, Buffer, false, Row, 0, ColumnsOf(Code));
    return ReadItem(Code, Buffer, true, Row, 0, 1);
}

bool TSerialLink::ReadMatrixElement(int Code, void* Buffer, int Row, int Col)
{
    return ReadItem(Code, Buffer, false, Row, Col, 1);
}

// Writes one value, at row 0 and column 0, even when the code is a multi-value one; WriteVector
// writes them all.
bool TSerialLink::WriteData(int Code, int Value)
{
    return WriteItem(Code, &Value, false, 0, 0, 1);
}

// Values must hold as many ints as ReadData would return for the same code.
bool TSerialLink::WriteVector(int Code, int* Values)
{
    return WriteItem(Code, Values, false, 0, 0, CountOf(Code));
}

bool TSerialLink::WriteElement(int Code, int Row, int Value)
{
    return WriteItem(Code, &Value, true, Row, 0, 1);
}

bool TSerialLink::WriteMatrixElement(int Code, int Row, int Col, int Value)
{
    return WriteItem(Code, &Value, false, Row, Col, 1);
}

// Writes from column 0 of the given row; a code without a column count writes a single value
// there.
bool TSerialLink::WriteVectorRow(int Code, int* Values, int Row)
{
    return WriteItem(Code, Values, false, Row, 0, CountOf(Code));
}

// Length works both ways: on entry the room in Buffer in bytes, on return the bytes stored. After
// the argument check it is 0 on every failure, so a caller never sees an old length. Unlike the
// item reads, the data is copied as raw bytes, not widened to ints.
bool TSerialLink::ReadPacket(int Code, void* Buffer, int* Length)
{
    return Guarded([&] {
        if (!Buffer || !Length || *Length < 0)
            return Fail(SL_BAD_ARGUMENT);
        // Saved first, because the next line overwrites the caller's value.
        const int capacity = *Length;
        *Length = 0;
        if (!RequireConnected())
            return false;
        const std::vector<std::uint8_t> payload{static_cast<std::uint8_t>(Code & CW_SERIAL_CODE_MASK)};
        // The answer may have any length here, so there is no exact comparison as in ReadItem,
        // only the check against capacity below.
        const TExchangeResult r = m_session.Exchange(CMD_READ_PACKET, payload, DEFAULT_ANSWER_DATA_BYTES);
        AfterExchange();
        if (r.Status != SL_OK)
            return Fail(r.Status);
        if (r.Data.size() > static_cast<std::size_t>(capacity))
            return Fail(SL_BAD_ARGUMENT);  // never write past the caller's buffer
        std::memcpy(Buffer, r.Data.data(), r.Data.size());
        *Length = static_cast<int>(r.Data.size());
        m_status = SL_OK;
        return true;
    });
}

} // namespace SerQor
