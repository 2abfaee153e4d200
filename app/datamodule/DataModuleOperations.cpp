// The data module's operations over the whole catalogue: connect, close, read all, live
// values, refresher stop, defaults, save and load of configuration files.

#include "SerialDataModule.h"
#include "ProgramTexts.h"
#include "LinkWorker.h"

#include "ConfigFile.h"
#include "ConfigurationText.h"
#include "DataRefresher.h"
#include "LittleEndian.h"
#include "MemIniData.h"
#include "MessageSink.h"
#include "OutcomeTexts.h"
#include "ParameterCaptions.h"
#include "CatalogueItem.h"
#include "QorConnection.h"
#include "QorNumber.h"
#include "QorPacketData.h"
#include "RefreshThread.h"
#include "LinkFailureTexts.h"
#include "ReadBack.h"
#include "Translator.h"
#include "UnitBackup.h"
#include "UnitBytes.h"
#include "UnitSession.h"
#include "WaitView.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <QThread>

#include <optional>

namespace {

// A file that the save may replace: absent, or a plain file the user may write in a folder
// the user may write (the new container is renamed over it). Reason says why not.
bool CanReplace(const QString& Path, QString& Reason)
{
    const QFileInfo target(Path);
    if (!target.exists() && !target.isSymLink())
        return true;
    if (target.isDir()) {
        Reason = QStringLiteral("is a folder");
        return false;
    }
    if (!target.isWritable()) {
        Reason = QStringLiteral("not writable");
        return false;
    }
    const QFileInfo folder(target.absolutePath());
    if (!folder.isWritable()) {
        Reason = QStringLiteral("the folder is not writable");
        return false;
    }
    return true;
}

// The file and why, for the details of a message.
QString FileDetails(const QString& Path, const QString& Reason)
{
    return QDir::toNativeSeparators(Path) + QStringLiteral(": ") + Reason;
}

} // namespace

bool TSerialDataModule::IsCompatibleUnit(const std::uint8_t* Record)
{
    return TUnitSession::IsCompatibleUnit(Record);
}

bool TSerialDataModule::LinkLoaded() const
{
    return m_connection && m_connection->IsLoaded() && m_connection->Link();
}

bool TSerialDataModule::LinkConnected() const
{
    return m_connection && m_connection->IsUnitConnected();
}

QString TSerialDataModule::Text(int Index) const
{
    return m_translator ? m_translator->GetString(Index, 0) : QString();
}

void TSerialDataModule::ShowError(const QString& Caption, const QString& Text, const QString& Details)
{
    if (m_sink)
        m_sink->ShowError(Caption, Text, Details);
}

void TSerialDataModule::SetBusyCursor(bool Busy)
{
    if (m_busyCursor == Busy)
        return;
    m_busyCursor = Busy;
    if (m_waitHost)
        m_waitHost->SetBusyCursor(Busy);
}

void TSerialDataModule::OpenWaitDialog(const QString& Caption, const QString& Text)
{
    m_waitDialog.reset();
    if (!m_waitHost)
        return;
    m_waitDialog = m_waitHost->CreateWaitDialog(m_cachedTexts[ctCompleted]);
    if (!m_waitDialog)
        return;
    m_waitDialog->SetCaption(Caption);
    m_waitDialog->SetText(Text);
    m_waitDialog->SetProgress(0, true);
    m_waitDialog->ShowNow();
}

void TSerialDataModule::CloseWaitDialog()
{
    m_waitDialog.reset();
}

std::int8_t TSerialDataModule::ConnectUnit(int Port, int Flags)
{
    if (LinkConnected())
        return 1;
    if (!m_connection->LoadDll()) {
        // Nothing could be tried: which file, and why the loader refused it.
        m_connectDetails = PlatformLibraryFileName(m_connection->DllName()) + QStringLiteral(": ") +
                           m_connection->LoadError();
        return 0;
    }

    SetBusyCursor(true);
    OpenWaitDialog(m_cachedTexts[ctConnecting], m_cachedTexts[ctReadingUnit]);

    // The link's part runs off the UI thread, which keeps the wait dialog painted and its
    // gauge moving; the items take what it read afterwards, here.
    bool connected = false;
    std::int8_t result = 0;
    const TParameterSet layout = Parameters();
    TParameterSet image;
    QStringList unread;
    m_linkWorker->Run([&] {
        result = m_session->Open(Port, Flags, m_identification, connected, &m_connectStatus);
        m_answersWithoutIdentification = false;
        if (result == -1 && m_connectStatus == SL_TIMEOUT) {
            // No answer to the identification: does the unit answer at all? The windows are
            // not told of the connection the question opens.
            m_probingUnit = true;
            m_answersWithoutIdentification = m_session->AnswersWithoutIdentification();
            m_probingUnit = false;
        }
        if (!connected)
            return;
        m_connection->BeginSession();
        image = m_session->ReadImage(layout, unread, [this](int Done, int Count) {
            m_linkWorker->Post([this, Done, Count] { ShowReadStep(Done, Count); });
        });
    });

    m_connectDetails.clear();
    if (connected) {
        ApplyReadImage(image, unread);
        ActivateLiveValues();
        // What the unit held before anything is written to it; a failure only sets the status.
        m_backup->Make(Parameters(), IdentificationText(m_identification), m_unreadItems);
        m_refresher->SetEnabled((Flags & 2) != 0);
        CloseWaitDialog();
        SetBusyCursor(false);
        ReportReadAll();
        return result;
    }
    m_connectDetails = ConnectFailureDetails(); // asked before the library goes
    CloseWaitDialog();
    SetBusyCursor(false);
    CloseLink(false);
    return result;
}

void TSerialDataModule::CloseLink(bool RefresherEnabled)
{
    m_session->Close(RefresherEnabled);
}

void TSerialDataModule::LoadAllFromUnit()
{
    const TReadAllResult read = m_session->ReadAll([this](int Percent) {
        if (m_waitDialog && m_waitDialog->IsShown())
            m_waitDialog->SetProgress(Percent, true);
    });
    m_unreadItems = read.Unread;
    m_unconvertibleItems = read.Unconvertible;
    MarkUnknown(read.Unread);
}

void TSerialDataModule::MarkUnknown(const QStringList& Names)
{
    // What the unit would not give is not its value: the fields and a save say so.
    for (const QString& name : Names)
        if (TQorNumber* n = Number(name)) {
            n->SetValueUnknown(true);
            n->NotifyData(WM_DATACHANGED, n->AsWParam(), 0);
        }
}

QStringList TSerialDataModule::UnknownValues()
{
    QStringList unknown;
    // Only when there is something to read: the items read here, the link on the worker.
    std::optional<TLinkWorker::TRouting> routing;
    for (QObject* c : m_components)
        if (auto* n = qobject_cast<TQorNumber*>(c); n && n->ValueUnknown()) {
            if (LinkConnected()) {
                if (!routing)
                    routing.emplace(*m_linkWorker, *m_connection);
                n->Load(); // a read that succeeds now makes it known
            }
            if (n->ValueUnknown())
                unknown << n->Name();
        }
    return unknown;
}

void TSerialDataModule::TellValueUnknown(TQorSerialData* Item)
{
    // A load tells of its values itself; an order to the unit has no value to show.
    if (m_loadingFile || !Item || ItemRole(Item) == TItemRole::Command)
        return;
    ShowError(LinkErrorCaption(), OutcomeText(m_translator, otWriteUnknown, ParameterCaption(m_translator, Item->Name())));
}

void TSerialDataModule::ShowReadStep(int Done, int Count)
{
    if (!m_waitDialog || !m_waitDialog->IsShown() || Count <= 0)
        return;
    m_waitDialog->SetProgress(Done * 100 / Count, true);
    m_waitDialog->SetStep(ProgramText(m_translator, tiParameterStep)
                              .arg(Done + 1)
                              .arg(Count));
}

void TSerialDataModule::ApplyReadImage(const TParameterSet& Image, const QStringList& Unread)
{
    ApplyParameters(Image);
    MarkUnknown(Unread);
    m_unreadItems = Unread;
    m_unconvertibleItems.clear();
    for (const TParameter& p : Image.Parameters())
        if (TQorNumber* n = Number(p.Name); n && !Unread.contains(p.Name) &&
                                            IsConversionError(n->ConvertValueToUser(n->RawValue())))
            m_unconvertibleItems << p.Name;
    // What a read of the switcher's byte shows in the configuration window.
    ShowCommutatorKind();
}

void TSerialDataModule::ActivateLiveValues()
{
    for (auto it = m_components.rbegin(); it != m_components.rend(); ++it)
        if (auto* packet = qobject_cast<TQorPacketData*>(*it))
            packet->SetActive(true);
}

bool TSerialDataModule::StopRefresher()
{
    m_refresher->SetEnabled(false);
    QElapsedTimer clock;
    clock.start();
    bool enabled = m_refresher->GetEnabled();
    while (enabled && clock.elapsed() <= m_stopTimeout) {
        QThread::msleep(1);
        enabled = m_refresher->GetEnabled();
    }
    if (enabled) {
        ShowError(LinkErrorCaption(),
                  QStringLiteral("Error: it's impossible to suspend the thread (33)"));
        return false;
    }
    return true;
}

void TSerialDataModule::ResetAllToDefault()
{
    for (int pass = 0; pass < 2; ++pass)
        for (QObject* c : m_components)
            if (auto* item = qobject_cast<TQorSerialData*>(c)) {
                item->SetDisableLimits(true);
                item->ResetDefault(false);
                item->SetDisableLimits(false);
            }
}

void TSerialDataModule::ClearLiveValues()
{
    for (QObject* c : m_components)
        if (auto* item = qobject_cast<TQorSerialData*>(c)) {
            item->SetDisableLimits(true);
            if (auto* packet = qobject_cast<TQorPacketData*>(item)) {
                const TransformationType kind = packet->Transformation();
                packet->SetTransformation(ttNone);
                packet->InitData(0.0);
                packet->SetTransformation(kind);
            }
            item->SetDisableLimits(false);
        }
}

void TSerialDataModule::RefreshAllControls()
{
    for (QObject* c : m_components)
        if (auto* item = qobject_cast<TQorSerialData*>(c))
            item->NotifyData(WM_DATACHANGED, 0, 0);
}

QByteArray TSerialDataModule::ConfigurationText(QString* Failed)
{
    QStringList failed;
    const QByteArray text = TParameterSet::FromItems(m_components, [this](int Percent) {
                                if (m_waitDialog)
                                    m_waitDialog->SetProgress(Percent, true);
                            }).Text(&failed);
    if (Failed)
        for (const QString& name : failed)
            *Failed += name + QLatin1Char('\n');
    return text;
}

bool TSerialDataModule::SaveConfiguration(const QString& Path)
{
    // The old file stays until the new one is complete; refuse at once one we may not replace.
    QString reason;
    if (!CanReplace(Path, reason)) {
        ShowError(Text(tiFileError), Text(tiFileAccessDenied), FileDetails(Path, reason));
        return false;
    }

    // A file holds what the unit holds: values not known are read again, and a file that would
    // claim one of them is not written.
    const QStringList unknown = UnknownValues();
    if (!unknown.isEmpty()) {
        ShowError(Text(tiFileError),
                  OutcomeText(m_translator, otSaveUnknown) + QLatin1Char('\n') + ParameterCaptions(m_translator, unknown).join(QLatin1Char('\n')),
                  QDir::toNativeSeparators(Path));
        return false;
    }

    SetBusyCursor(true);
    OpenWaitDialog(Text(tiDownloadingToUnit), Text(tiSavingData));

    // The plain text stays in memory: only the container reaches the disk.
    QString failed;
    const QByteArray text = ConfigurationText(&failed);
    const bool written = WriteConfigFile(Path, text, &reason);
    if (!written)
        ShowError(Text(tiFileError), OutcomeText(m_translator, otFileNotWritten), FileDetails(Path, reason));

    CloseWaitDialog();
    SetBusyCursor(false);

    if (!failed.isEmpty())
        ShowError(Text(tiFileError), QStringLiteral("It was impossible to save the following data::\n") + failed);
    // A file that was not written is a failed save, whatever the items did.
    return failed.isEmpty() && written;
}

bool TSerialDataModule::LoadConfiguration(const QString& Path)
{
    QByteArray text;
    QString reason;
    TConfigFileFault fault = TConfigFileFault::None;
    if (!DecryptConfigText(Path, text, &reason, &fault)) {
        ShowError(Text(tiFileError), FileFaultText(m_translator, fault), FileDetails(Path, reason));
        return false;
    }
    return LoadConfigurationText(text, Path);
}

bool TSerialDataModule::LoadConfigurationText(const QByteArray& IniText, const QString& Path)
{
    // Read from the text itself: a file as large as allowed is not copied into a block first.
    TMemIniData ini{QByteArrayView(IniText)};

    // Everything is checked before the first write: a refused file leaves the unit as it was.
    TParameterSet values;
    QStringList refused, details, contradicting;
    if (!FileParameters(ini, values, refused, details, &contradicting)) {
        if (!refused.isEmpty())
            ShowError(Text(tiFileError), QStringLiteral("It's impossible to read ") + refused.join(QStringLiteral(", ")),
                      QDir::toNativeSeparators(Path) + QLatin1Char('\n') + details.join(QLatin1Char('\n')));
        else
            ShowError(Text(tiFileError),
                      OutcomeText(m_translator, otContradiction) + QLatin1Char('\n') + contradicting.join(QLatin1Char('\n')),
                      QDir::toNativeSeparators(Path));
        return false;
    }
    // A backup carries the unit's bytes: they go back as they were, whatever the values' text.
    QMap<int, int> bytes;
    QStringList badBytes;
    if (ReadUnitBytes(ini, values, bytes, badBytes))
        return RestoreUnitBytes(bytes);

    // The items write and check their values here, where they live; each exchange with the
    // unit (the defaults' rules read some) runs on the worker, so the wait dialog keeps
    // painting meanwhile.
    std::optional<TLinkWorker::TRouting> routing(std::in_place, *m_linkWorker, *m_connection);
    ResetAllToDefault();

    SetBusyCursor(true);
    OpenWaitDialog(Text(tiLoadingFromUnit), Text(tiLoadingData));

    const QScopedValueRollback<bool> loading(m_loadingFile, true);
    const TWriteResult written = m_session->Write(
        values,
        [this](int Percent) {
            if (m_waitDialog)
                m_waitDialog->SetProgress(Percent, true);
        },
        // The last step: what the unit holds now against what it was given.
        [this] {
            if (m_waitDialog) {
                m_waitDialog->SetText(ReadBackText());
                m_waitDialog->SetStep(QString());
            }
        },
        [this](int Done, int Count) { ShowReadStep(Done, Count); });
    routing.reset();

    CloseWaitDialog();
    SetBusyCursor(false);
    for (const QString& name : written.Refused)
        ShowError(Text(tiFileError), QStringLiteral("It's impossible to read ") + name);
    ReportLoadFailures(written.NotWritten, written.Lost, written.Different, written.Unread);
    return written.Ok;
}

// --- unit operations the windows call --------------------------------------------------------

QStringList TSerialDataModule::WriteParameterValues(const TParameterSet& Values, const QStringList& Names,
                                                    const QString& Caption)
{
    QStringList failed;
    SetBusyCursor(true);
    OpenWaitDialog(Caption, Text(tiLoadingData));
    {
        // The items write and check here, where they live; their exchanges run on the worker.
        const TLinkWorker::TRouting routing(*m_linkWorker, *m_connection);
        int done = 0;
        for (const QString& name : Names) {
            ShowReadStep(done++, int(Names.size()));
            TQorNumber* n = Number(name);
            const TParameter* p = Values.Find(name);
            if (!n || !p)
                continue;
            const bool written = n->SetEcuData(p->Raw);
            n->SetDataLoaded(false);
            const bool read = n->Load();
            if (!written || !read || (n->RawValue() & p->Mask) != p->Bits())
                failed << name;
        }
    }
    CloseWaitDialog();
    SetBusyCursor(false);
    return failed;
}

void TSerialDataModule::DisconnectUnit()
{
    if (!LinkConnected())
        return;
    // On purpose: the unit is not lost, and nothing looks for it.
    m_connection->EndSession();
    m_connection->WithLink([](ISerialLink* Link) {
        Link->Disconnect();
        return true;
    });
}

int TSerialDataModule::LinkPort(int Default) const
{
    return m_connection ? m_connection->LinkPort(Default) : Default;
}

bool TSerialDataModule::RefresherEnabled() const
{
    // What was asked of it: a thread that is just waking up still counts as enabled.
    return m_refresher && m_refresher->Thread() && m_refresher->Thread()->Enabled();
}

void TSerialDataModule::SetRefresherEnabled(bool Enabled)
{
    if (m_refresher)
        m_refresher->SetEnabled(Enabled);
}

TSerialDataModule::TRefresherPause::TRefresherPause(TSerialDataModule& Module)
    : m_dm(Module), m_resume(Module.RefresherEnabled())
{
    m_stopped = m_dm.StopRefresher();
}

TSerialDataModule::TRefresherPause::~TRefresherPause()
{
    if (m_stopped)
        m_dm.SetRefresherEnabled(m_resume);
}

bool TSerialDataModule::EraseUnit()
{
    if (!LinkConnected() || !m_rules.IsResolved())
        return false;
    TQorNumber* command = RuleItems().CHECKUP;
    TRefresherPause pause(*this);
    if (!pause.Stopped())
        return false;
    // The window is open while the installer erases: the live values go on afterwards.
    pause.ResumeAtEnd();
    SetBusyCursor(true);
    OpenWaitDialog(Text(tiEraseCaption), ProgramText(m_translator, tiErasingUnit));
    bool ordered = false;
    TReadAllResult read;
    {
        // As a load: the exchanges on the worker, the items here.
        const TLinkWorker::TRouting routing(*m_linkWorker, *m_connection);
        read = m_session->Erase(
            command, [this](int Milliseconds) { Pause(Milliseconds); }, {}, &ordered,
            [this](int Done, int Count) { ShowReadStep(Done, Count); });
    }
    CloseWaitDialog();
    SetBusyCursor(false);
    if (!ordered) {
        ShowError(LinkErrorCaption(), OutcomeText(m_translator, otEraseFailed));
        return false;
    }
    // Every field now shows what the unit holds, or that its value is not known.
    m_unreadItems = read.Unread;
    m_unconvertibleItems = read.Unconvertible;
    MarkUnknown(read.Unread);
    if (!read.Unread.isEmpty()) {
        ShowError(LinkErrorCaption(), OutcomeText(m_translator, otEraseUnread),
                  ParameterCaptions(m_translator, read.Unread).join(QLatin1Char('\n')));
        return true;
    }
    if (m_sink)
        m_sink->ShowInformation(Text(tiProgramName), OutcomeText(m_translator, otEraseDone));
    return true;
}

TCommutatorKind TSerialDataModule::CommutatorKind()
{
    return m_rules.IsResolved() ? TDataModuleRules::CommutatorKind(RuleItems().TIPO_COMMUTATORE->GetInt())
                                : TCommutatorKind::Unknown;
}

bool TSerialDataModule::SetCommutatorKind(TCommutatorKind Kind)
{
    if (!m_rules.IsResolved())
        return false;
    TQorNumber* commutator = RuleItems().TIPO_COMMUTATORE;
    return commutator->SetInt(TDataModuleRules::CommutatorByte(commutator->GetInt(), Kind));
}

void TSerialDataModule::ShowCommutatorKind()
{
    if (m_rules.IsResolved())
        m_rules.TIPO_COMMUTATOREGetData(RuleItems().TIPO_COMMUTATORE);
}

void TSerialDataModule::ApplyConnectedRules()
{
    if (!m_rules.IsResolved())
        return;
    m_rules.ApplyActuatorBounds();
    // Their conversion depends on the ignition type just read.
    for (TQorNumber* item : {RuleItems().GiriPerCambio, RuleItems().GiriCutOff, RuleItems().GiriFuoriGiri})
        item->Load();
}
