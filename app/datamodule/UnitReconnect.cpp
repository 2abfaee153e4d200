#include "UnitReconnect.h"

#include "ISerialLink.h"
#include "Messages.h"
#include "QorConnection.h"
#include "ProgramTexts.h"
#include "LinkWorker.h"
#include "SerialDataModule.h"
#include "UnitSession.h"

#include <QCoreApplication>

namespace {

constexpr int RETRY_MS = 500;

} // namespace

TUnitReconnect::TUnitReconnect(TSerialDataModule& Module, QObject* Parent) : QObject(Parent), m_module(Module)
{
    m_retry.setInterval(RETRY_MS);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &TUnitReconnect::StartProbe);
    m_module.AddConnectionStateWindow(this);
}

TUnitReconnect::~TUnitReconnect()
{
    m_module.RemoveConnectionStateWindow(this);
    m_retry.stop();
    JoinProbe();
}

void TUnitReconnect::JoinProbe()
{
    if (m_probe.joinable())
        m_probe.join();
}

void TUnitReconnect::SetState(TState State)
{
    const bool was = Waiting();
    m_state = State;
    if (was != Waiting())
        emit WaitingChanged(Waiting());
}

bool TUnitReconnect::event(QEvent* e)
{
    if (e->type() != QEvent::Type(WM_CONNECTIONSTATE))
        return QObject::event(e);
    // A loss, not a deliberate disconnect: the session is still open and the link has no unit.
    const auto* m = static_cast<TMessage*>(e);
    if (m->LParam == 0 && m_state == TState::Idle && m_module.QorConnection()->UnitLost()) {
        m_port = m_module.QorConnection()->LinkPort(4);
        SetState(TState::Waiting);
        m_retry.start();
    }
    return true;
}

void TUnitReconnect::TryNow()
{
    if (Waiting() && !m_probing) {
        m_retry.stop();
        StartProbe();
    }
}

void TUnitReconnect::Stop()
{
    if (m_state == TState::Idle)
        return;
    m_retry.stop();
    JoinProbe();
    m_module.QorConnection()->EndSession();
    SetState(TState::Idle);
}

void TUnitReconnect::StartProbe()
{
    if (!Waiting() || m_probing)
        return;
    JoinProbe();
    TQorConnection* connection = m_module.QorConnection();
    if (!connection->LoadDll()) {
        m_retry.start();
        return;
    }
    ISerialLink* link = connection->CreateExtraLink();
    if (!link) {
        m_retry.start();
        return;
    }
    m_probing = true;
    const int port = m_port;
    // The port is free: the lost connection closed it. The probe's own link opens it, asks
    // the identification and closes it again; the main link is not touched meanwhile.
    m_probe = std::thread([this, connection, link, port] {
        std::array<std::uint8_t, 6> record{};
        link->Initialize(0);
        link->SetPort(port);
        link->SelectStandardMode();
        const bool answered = link->Configure(0) && link->ReadIdentification(record.data());
        link->Release();
        connection->DestroyExtraLink(link);
        QMetaObject::invokeMethod(this, [this, answered, record] {
            m_probing = false;
            OnProbed(answered, record);
        }, Qt::QueuedConnection);
    });
}

void TUnitReconnect::OnProbed(bool Answered, std::array<std::uint8_t, 6> Identification)
{
    JoinProbe();
    if (!Waiting())
        return;
    if (!Answered) {
        m_retry.start();
        return;
    }
    if (Identification != m_module.Identification()) {
        // Another unit: a connect of its own, with its backup.
        m_module.QorConnection()->EndSession();
        SetState(TState::Idle);
        const int result = m_module.ConnectUnit(m_port, 0);
        emit NewUnit(result);
        return;
    }
    ConnectAndCompare(Identification);
}

void TUnitReconnect::ConnectAndCompare(const std::array<std::uint8_t, 6>& Expected)
{
    // What the program last knew (the items' values in memory), against what the unit holds
    // now, read off the UI thread without touching an item, bit by bit over what a load
    // writes.
    m_program = m_module.Parameters();
    TUnitSession* session = &m_module.Session();
    std::array<std::uint8_t, 6> record{};
    bool connected = false;
    TParameterSet image;
    QStringList unread;
    const bool ran = m_module.LinkWorker()->Run([&] {
        session->Open(m_port, 0, record, connected);
        if (connected && record == Expected)
            image = session->ReadImage(m_program, unread);
    });
    if (!ran || !connected) {
        m_retry.start();
        return;
    }
    if (record != Expected) {
        // Another unit came between the look and the connect: a connect of its own.
        m_module.DisconnectUnit();
        SetState(TState::Idle);
        emit NewUnit(m_module.ConnectUnit(m_port, 0));
        return;
    }
    m_module.ApplyParameters(image);
    m_module.ShowCommutatorKind();
    m_module.ActivateLiveValues();
    m_unread = unread;
    const TParameterSet unit = m_module.Parameters();
    m_differing = unit.Differences(m_program);
    if (m_differing.isEmpty()) {
        m_difference = TConfigurationDiff{};
        m_difference.Ok = true;
        SetState(TState::Idle);
        emit CarriedOn();
        return;
    }
    m_difference = CompareParameterSets(m_module, unit, m_program);
    SetState(TState::Choosing);
    emit Differ();
}

bool TUnitReconnect::WriteProgramValues(QStringList* Failed)
{
    if (m_state != TState::Choosing)
        return false;
    const QStringList failed = m_module.WriteParameterValues(
        m_program, m_differing, SupportText(m_module.Translator(), stWriteProgramValues));
    if (Failed)
        *Failed = failed;
    SetState(TState::Idle);
    return failed.isEmpty();
}

void TUnitReconnect::TakeUnitValues()
{
    if (m_state == TState::Choosing)
        SetState(TState::Idle);
}
