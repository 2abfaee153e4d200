// The data module's operations over the whole catalogue: connect, close, read all, live
// values, refresher stop, defaults, save and load of configuration files.

#include "SerialDataModule.h"

#include "ConfigFile.h"
#include "ConfigurationText.h"
#include "DataRefresher.h"
#include "LittleEndian.h"
#include "MemIniData.h"
#include "MessageSink.h"
#include "OutcomeTexts.h"
#include "QorConnection.h"
#include "QorNumber.h"
#include "QorPacketData.h"
#include "LinkFailureTexts.h"
#include "ReadBack.h"
#include "Translator.h"
#include "UnitBackup.h"
#include "UnitBytes.h"
#include "WaitView.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <QThread>

namespace {

constexpr std::uint8_t kFamily = 36;
constexpr std::uint8_t kVersion = 25;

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
    if (Record[0] != 0)
        return false;
    // Byte 1 equal to 3 marks the extended form, whose pair lies in bytes 4 and 5.
    const bool extended = Record[1] == 3;
    const std::uint8_t family = extended ? Record[4] : Record[1];
    const std::uint8_t version = extended ? Record[5] : Record[2];
    return family == kFamily && version == kVersion;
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

    ISerialLink* link = m_connection->Link();
    std::int8_t result = 0;
    bool connected = false;
    {
        TCriticalSectionLocker lock(m_connection->Lock());
        link->Initialize(0);
        link->SetPort(Port);
        if (Flags & 1)
            link->SelectAlternateMode();
        else
            link->SelectStandardMode();
        link->Configure(0);
        m_identification.fill(0);
        m_connectStatus = 0;
        m_answersWithoutIdentification = false;
        if (!link->ReadIdentification(m_identification.data())) {
            result = -1;
            m_connectStatus = link->GetStatus();
            // No answer to the identification: does the unit answer at all? Opening the
            // connection asks it something else; the windows are not told of that attempt.
            if (m_connectStatus == SL_TIMEOUT) {
                m_probingUnit = true;
                m_answersWithoutIdentification = link->Connect();
                if (m_answersWithoutIdentification)
                    link->Disconnect();
                m_probingUnit = false;
            }
        } else if (IsCompatibleUnit(m_identification.data())) {
            connected = link->Connect();
            m_connectStatus = link->GetStatus();
        } else {
            result = -2;
        }
    }

    m_connectDetails.clear();
    if (connected) {
        m_connection->BeginSession();
        LoadAllFromUnit();
        ActivateLiveValues();
        // What the unit held before anything is written to it; a failure only sets the status.
        m_backup->Make(m_components, IdentificationText(m_identification), m_unreadItems);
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
    if (LinkLoaded()) {
        m_connection->EndSession(); // closed on purpose: the unit is not lost
        m_connection->WithLink([](ISerialLink* Link) { return Link->Disconnect(); });
        m_connection->UnloadDll();
    }
    m_refresher->SetEnabled(RefresherEnabled);
}

void TSerialDataModule::LoadAllFromUnit()
{
    m_unreadItems.clear();
    m_unconvertibleItems.clear();
    const int n = int(m_components.size());
    for (int i = 0; i < n; ++i) {
        if (m_waitDialog && m_waitDialog->IsShown())
            m_waitDialog->SetProgress(i * 100 / n, true);
        auto* item = qobject_cast<TQorSerialData*>(m_components[i]);
        if (!item)
            continue;
        if (!item->Load())
            m_unreadItems << item->Name();
        else if (auto* number = qobject_cast<TQorNumber*>(item);
                 number && IsConversionError(number->ConvertValueToUser(number->RawValue())))
            m_unconvertibleItems << item->Name();
    }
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
        ShowError(QStringLiteral("Comunication Error"),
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
    // Gathered in memory: the text is the one the profile routines give.
    char* block = nullptr;
    TMemIniData ini(&block, 0);
    const int n = int(m_components.size());
    for (int i = 0; i < n; ++i) {
        if (m_waitDialog)
            m_waitDialog->SetProgress(i * 100 / n, true);
        auto* item = qobject_cast<TQorSerialData*>(m_components[i]);
        if (!item || qobject_cast<TQorPacketData*>(item))
            continue;
        if (!item->WriteToFile(&ini) && Failed)
            *Failed += item->Name() + QLatin1Char('\n');
    }
    const QByteArray text = ProfileText(ini);
    delete[] block;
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
    // The in-memory form: the text's length, then the text.
    QByteArray block;
    PutLE32(block, quint32(IniText.size()));
    block += IniText;
    char* data = block.data();
    TMemIniData ini(&data, block.size());

    // A backup carries the unit's bytes: they go back as they were, whatever the values' text.
    QMap<int, int> bytes;
    QStringList badBytes;
    if (ReadUnitBytes(ini, m_components, bytes, badBytes)) {
        if (!badBytes.isEmpty()) {
            ShowError(Text(tiFileError), QStringLiteral("It's impossible to read ") + badBytes.join(QStringLiteral(", ")),
                      QDir::toNativeSeparators(Path));
            return false;
        }
        return RestoreUnitBytes(bytes);
    }

    // Everything is checked before the first write: a refused file leaves the unit as it was.
    QStringList refused, details, contradicting;
    if (!CheckConfiguration(ini, refused, details, contradicting)) {
        if (!refused.isEmpty())
            ShowError(Text(tiFileError), QStringLiteral("It's impossible to read ") + refused.join(QStringLiteral(", ")),
                      QDir::toNativeSeparators(Path) + QLatin1Char('\n') + details.join(QLatin1Char('\n')));
        else
            ShowError(Text(tiFileError),
                      OutcomeText(m_translator, otContradiction) + QLatin1Char('\n') + contradicting.join(QLatin1Char('\n')),
                      QDir::toNativeSeparators(Path));
        return false;
    }

    ResetAllToDefault();

    SetBusyCursor(true);
    OpenWaitDialog(Text(tiLoadingFromUnit), Text(tiLoadingData));

    const QScopedValueRollback<bool> loading(m_loadingFile, true);
    TReadBack readBack;
    QStringList notWritten;
    bool ok = true;
    const int n = int(m_components.size());
    for (int group = 0; group < 2; ++group) {
        for (int i = 0; i < n; ++i) {
            if (m_waitDialog)
                m_waitDialog->SetProgress(i * 100 / n, true);
            auto* item = qobject_cast<TQorSerialData*>(m_components[i]);
            if (!item || item->ReadOnly() || item->DataGroup() != group || IsCommandItem(item))
                continue;
            // The rpm pass converts with the coefficient of the first pass's ignition type:
            // after a value of that pass failed to reach the unit, it is not known which
            // type the unit has, and the rpm values are not sent.
            if (group == 1 && !notWritten.isEmpty() && m_connection->SessionOpen()) {
                notWritten << item->Name();
                continue;
            }
            const bool disableLimits = item->DisableLimits();
            item->SetDisableLimits(true);
            const bool read = item->ReadFromFile(&ini);
            item->SetDisableLimits(disableLimits);
            if (read && m_connection->SessionOpen())
                readBack.Written(qobject_cast<TQorNumber*>(item));
            if (!read && item->LinkFailed()) {
                // The file is fine; the unit did not get the value. The others still go.
                notWritten << item->Name();
                ok = false;
                continue;
            }
            if (!read) {
                ShowError(Text(tiFileError), QStringLiteral("It's impossible to read ") + item->Name());
                ok = false;
                break; // the next pass still runs
            }
        }
    }

    // The last step: what the unit holds now against what it was given.
    const bool lost = m_connection->UnitLost();
    if (!readBack.IsEmpty()) {
        if (m_waitDialog)
            m_waitDialog->SetText(ReadBackText());
        ok = readBack.Verify([this](int Percent) {
                 if (m_waitDialog)
                     m_waitDialog->SetProgress(Percent, true);
             })
            && ok;
    }

    CloseWaitDialog();
    SetBusyCursor(false);
    ReportLoadFailures(notWritten, lost, readBack.Different, readBack.Unread);
    return ok;
}
