// The restore of a backup's bytes into the unit: no rule runs between the writes (the bytes
// already hold what the rules gave), every byte is read back, and the parameters are read
// again so that the windows show what the unit holds.

#include "SerialDataModule.h"

#include "ISerialLink.h"
#include "LinkWorker.h"
#include "LinkFailureTexts.h"
#include "QorConnection.h"
#include "UnitBytes.h"
#include "WaitView.h"

#include <QScopedValueRollback>

#include <optional>

namespace {

QStringList Names(const QList<const TParameter*>& Parameters)
{
    QStringList names;
    for (const TParameter* p : Parameters)
        names << p->Name;
    return names;
}

} // namespace

bool TSerialDataModule::RestoreUnitBytes(const QMap<int, int>& Bytes)
{
    const TParameterSet layout = Parameters();
    const QMap<int, QList<const TParameter*>> byAddress = ByteParameters(layout);
    const QScopedValueRollback<bool> loading(m_loadingFile, true);

    if (!m_connection->SessionOpen()) {
        // Offline the bytes become the parameters' values, as a read gives them.
        TParameterSet values = layout;
        for (auto it = byAddress.begin(); it != byAddress.end(); ++it)
            for (const TParameter* p : *it)
                values.SetValue(p->Name, Bytes.value(it.key()), p->User);
        ApplyParameters(values);
        return true;
    }

    SetBusyCursor(true);
    OpenWaitDialog(Text(tiLoadingFromUnit), Text(tiLoadingData));
    // The exchanges run on the worker while the wait dialog paints.
    std::optional<TLinkWorker::TRouting> routing(std::in_place, *m_linkWorker, *m_connection);
    QStringList notWritten, different, unread;
    const int n = int(byAddress.size());
    int done = 0;
    for (auto it = byAddress.begin(); it != byAddress.end(); ++it, ++done) {
        if (m_waitDialog) {
            m_waitDialog->SetProgress(done * 50 / n, true);
            m_waitDialog->SetStep(ProgramText(m_translator, tiParameterStep).arg(done + 1).arg(n));
        }
        const int code = it->first()->CodeWord;
        const int byte = Bytes.value(it.key());
        if (!m_connection->WithLink([&](ISerialLink* Link) { return Link->WriteMemory(code, it.key(), byte); }))
            notWritten << Names(*it);
    }
    const bool lost = m_connection->UnitLost();
    if (m_waitDialog) {
        m_waitDialog->SetText(ReadBackText());
        m_waitDialog->SetStep(QString());
    }
    done = 0;
    for (auto it = byAddress.begin(); it != byAddress.end() && !lost; ++it, ++done) {
        if (m_waitDialog)
            m_waitDialog->SetProgress(50 + done * 50 / n, true);
        const int code = it->first()->CodeWord;
        int got = -1;
        if (!m_connection->WithLink([&](ISerialLink* Link) { return Link->ReadMemory(code, it.key(), &got); }))
            unread << Names(*it);
        else if ((got & 0xFF) != Bytes.value(it.key()) && !notWritten.contains(it->first()->Name))
            different << Names(*it);
    }
    // What the unit holds now, to every parameter and control.
    if (!lost)
        LoadAllFromUnit();
    routing.reset();
    for (const QString& name : m_unreadItems)
        if (!unread.contains(name))
            unread << name;

    CloseWaitDialog();
    SetBusyCursor(false);
    ReportLoadFailures(notWritten, lost, different, unread);
    return notWritten.isEmpty() && different.isEmpty() && unread.isEmpty() && !lost;
}
