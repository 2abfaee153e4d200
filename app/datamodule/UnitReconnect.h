#pragma once
// Finding the unit again after it was lost with the program connected (silence, unplugged
// cable, a reset by the ignition): while the session lasts, a second link of the library
// looks for it at short intervals on a worker thread, so that nothing waits on the UI thread;
// once it answers:
//   - another identification: a new connect, with its backup;
//   - the same one: the link connects again and reads everything; the same values: carry on;
//     other values (lost edits, another car's unit of the same model): Differ() gives the
//     comparison and nothing is written until the installer chooses WriteProgramValues or
//     TakeUnitValues.
// Nothing is written to the unit on its own.
#include "ConfigurationDiff.h"
#include "ParameterSet.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

class TSerialDataModule;

class TUnitReconnect : public QObject
{
    Q_OBJECT
public:
    enum class TState { Idle, Waiting, Choosing };

    explicit TUnitReconnect(TSerialDataModule& Module, QObject* Parent = nullptr);
    ~TUnitReconnect() override;

    TState State() const { return m_state; }
    bool Waiting() const { return m_state == TState::Waiting; }
    // The pause between two looks for the unit (ms).
    void SetRetryInterval(int Ms) { m_retry.setInterval(Ms); }
    // Looks at once (Ctrl+C or Connect while waiting).
    void TryNow();
    // Gives up waiting: the session ends as a deliberate disconnect would end it.
    void Stop();

    // After Differ(): write the program's values into the unit (read back to confirm), or take
    // the unit's. False when a write did not go through (the parameters are in Failed).
    bool WriteProgramValues(QStringList* Failed = nullptr);
    void TakeUnitValues();
    const TConfigurationDiff& Difference() const { return m_difference; }
    // The parameters the unit did not give on its return (they keep the program's values).
    const QStringList& Unread() const { return m_unread; }

signals:
    // The unit is lost and looked for (true), or no longer (false: back, or given up).
    void WaitingChanged(bool Waiting);
    // Back with the same identification and the same values.
    void CarriedOn();
    // Back with the same identification and other values; the items hold the unit's values.
    void Differ();
    // Back with another identification: ConnectUnit's result (0 connected).
    void NewUnit(int Result);

protected:
    bool event(QEvent* e) override;

private:
    void SetState(TState State);
    void StartProbe();
    void OnProbed(bool Answered, std::array<std::uint8_t, 6> Identification);
    void ConnectAndCompare(const std::array<std::uint8_t, 6>& Expected);
    void JoinProbe();

    TSerialDataModule& m_module;
    TState m_state = TState::Idle;
    QTimer m_retry;
    std::thread m_probe;
    std::atomic<bool> m_probing{false};
    int m_port = 4;
    TConfigurationDiff m_difference;
    QStringList m_differing;
    QStringList m_unread;
    TParameterSet m_program;
};
