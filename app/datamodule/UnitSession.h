#pragma once
// The conversation with one unit: connect (the link's steps and the identification), read
// everything, write a configuration and check it by reading it back, erase, close. The
// session talks to the unit and hands back what it got; the data module decides what to
// show and to keep.
//
// Two kinds of operation, kept apart so that the link work can move off the UI thread:
// - link only (Open, ReadImage): nothing but the communication library is touched; the
//   result is a value (a result code, the identification, a parameter set of raw values)
//   that the caller applies to the items afterwards (TSerialDataModule::ApplyParameters);
// - through the items (ReadAll, Write, Erase): each item reads or writes its own datum and
//   its rules run, as the installer's edits do; they run where the items live.

#include "ParameterSet.h"

#include <QList>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

class QObject;
class TQorConnection;
class TDataRefresher;
class TQorNumber;

using TProgress = std::function<void(int Percent)>;

// What a read of every parameter could not give.
struct TReadAllResult
{
    QStringList Unread;        // no answer from the unit
    QStringList Unconvertible; // a byte the program cannot show (outside a table)
    bool Complete() const { return Unread.isEmpty() && Unconvertible.isEmpty(); }
};

// What a write of a configuration did.
struct TWriteResult
{
    bool Ok = true;
    QStringList NotWritten;  // the link did not take the value
    QStringList Refused;     // the item refused the value (not the link)
    QStringList Different;   // read back other than written
    QStringList Unread;      // could not be read back
    bool Lost = false;       // the unit was lost during the write
};

class TUnitSession
{
public:
    TUnitSession(TQorConnection* Connection, TDataRefresher* Refresher, const QList<QObject*>& Components)
        : m_connection(Connection), m_refresher(Refresher), m_components(Components) {}

    // Link only. The link's steps on Port (Flags bit 0: alternate mode) and the
    // identification: 0 connected (or the final step refused: Connected false), -1 no answer
    // to the identification request, -2 not a compatible unit. The library must be loaded.
    // Status, when given, gets the link's status of the step that failed (0 otherwise).
    std::int8_t Open(int Port, int Flags, std::array<std::uint8_t, 6>& Identification, bool& Connected,
                     int* Status = nullptr);
    // Link only, after Open found no answer to the identification request: whether the unit
    // answers another request (the opening of a connection, closed again at once).
    bool AnswersWithoutIdentification();
    static bool IsCompatibleUnit(const std::uint8_t* Record);
    // Ends the session on purpose (the unit is not lost) and unloads the library.
    void Close(bool RefresherEnabled);

    // Link only: the unit's values of every parameter of Layout (its names, addresses and
    // masks), read without touching an item. Unread names those the unit did not give;
    // they keep Layout's values.
    // Step(done, count) is called before each parameter, from the thread the read runs on.
    TParameterSet ReadImage(const TParameterSet& Layout, QStringList& Unread,
                            const std::function<void(int Done, int Count)>& Step = {}) const;

    // Through the items: each one reads its datum (its rules run).
    // Step(done, count) is called before each parameter, when given.
    TReadAllResult ReadAll(const TProgress& Progress, const std::function<void(int Done, int Count)>& Step = {});
    // Through the items: the settings of Values in load order, then every written datum
    // read back. After a value of pass 0 failed to reach the unit, pass 1 (converted with
    // the first pass's ignition type) is not sent. Aliases take Values' value in memory only;
    // commands are never written.
    // ReadBackStarts is called when the read-back begins; Step(done, count) before each
    // setting, when given.
    TWriteResult Write(const TParameterSet& Values, const TProgress& Progress,
                       const std::function<void()>& ReadBackStarts = {},
                       const std::function<void(int Done, int Count)>& Step = {});
    // The erase order (8 into CHECKUP), the unit's pause to take it (Wait, then more while
    // the unit answers that it is still busy, up to a deadline), and every parameter read
    // again: the unit answers with its factory bytes. Ordered, when given, tells whether the
    // unit took the order; when it did not, nothing is read.
    TReadAllResult Erase(TQorNumber* Command, const std::function<void(int Milliseconds)>& Wait,
                         const TProgress& Progress, bool* Ordered = nullptr,
                         const std::function<void(int Done, int Count)>& Step = {});

private:
    // The unit answers that it is busy (still erasing) to a read of Probe's datum.
    bool Busy(TQorNumber* Probe) const;

    TQorConnection* m_connection;
    TDataRefresher* m_refresher;
    const QList<QObject*>& m_components;
};
