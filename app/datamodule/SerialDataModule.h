#pragma once
// The data module: the one non-visual container of the program, and the facade the windows
// and the command-line companion use. It owns the connection, the refresher, the translator
// and the catalogue of the unit's parameters (62 scalar parameters at addresses 161..226 and
// the command item) and live values (9 bytes of the data packet), created from the catalogue
// description in creation order. Its operations over the whole catalogue (connect, read all,
// save, load, erase, language) tie together the pieces that do the work: the unit session
// (the conversation with the unit), parameter sets (a configuration as values), the rules
// between parameters, and the user interface's wait dialog and messages.

#include "Component.h"
#include "DataModuleRules.h"
#include "ParameterSet.h"
#include "ProgramTexts.h"

#include <QHash>
#include <QMap>
#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class TQorConnection;
class TCustomIniFile;
class TDataRefresher;
class TTranslator;
class TQorSerialData;
class TQorNumber;
class TQorPacketData;
class TMessageSink;
class TWaitHost;
class TWaitView;
class TConfigWindowRules;
class TLanguageTarget;
class TUnitBackup;
class TUnitSession;
class TLinkWorker;
struct TComponentDescription;

class TSerialDataModule : public TComponent
{
    Q_OBJECT
public:
    // Description: the catalogue description to build from; empty for the program's own.
    explicit TSerialDataModule(QObject* Owner = nullptr, const QString& Description = QString());
    // Closes the link (leaving the refresher enabled, so its thread can end), then destroys
    // the components in reverse order.
    ~TSerialDataModule() override;

    // False when the catalogue description could not be applied; Error() tells why.
    bool IsValid() const { return m_error.isEmpty(); }
    QString Error() const { return m_error; }

    // --- components ---------------------------------------------------------------------
    TQorConnection* QorConnection() const { return m_connection; }
    TDataRefresher* DataRefresher() const { return m_refresher; }
    TTranslator* Translator() const { return m_translator; }
    // The conversation with the unit the operations below run on.
    TUnitSession& Session() { return *m_session; }
    // The backup made after every connect; its status tells of a failed one.
    TUnitBackup* UnitBackup() const { return m_backup.get(); }
    // Every component in creation order (74: the connection, the refresher, the translator
    // and the 71 items).
    const QList<QObject*>& Components() const { return m_components; }
    TQorSerialData* Item(const QString& Name) const;
    TQorNumber* Number(const QString& Name) const;
    TQorPacketData* Packet(const QString& Name) const;
    QObject* FindComponent(const QString& Name) const;

    // --- what the user interface supplies ----------------------------------------------
    void SetMessageSink(TMessageSink* Sink) { m_sink = Sink; }
    TMessageSink* MessageSink() const { return m_sink; }
    void SetWaitHost(TWaitHost* Host) { m_waitHost = Host; }
    void SetConfigWindow(TConfigWindowRules* Window) { m_configWindow = Window; }
    void SetMainWindowTexts(TLanguageTarget* Target) { m_mainTexts = Target; }
    void SetConfigWindowTexts(TLanguageTarget* Target) { m_configTexts = Target; }
    // The pause of the rules (1000 ms after a new ignition type, 100 ms before new actuator
    // bounds); tests put in a recorder.
    void SetWaitFunction(std::function<void(int Milliseconds)> Wait);
    // How long StopRefresher waits for the refresher to stop.
    void SetStopTimeout(int Milliseconds) { m_stopTimeout = Milliseconds; }
    // The windows told of the unit's connection: each gets WM_CONNECTIONSTATE (lParam 1
    // connected, 0 not connected; wParam the port) for every change the link reports, posted
    // from whichever thread noticed it. A window is dropped when destroyed; adding it twice
    // adds it once.
    void AddConnectionStateWindow(QObject* Window);
    void RemoveConnectionStateWindow(QObject* Window);

    // --- operations ---------------------------------------------------------------------
    // 1 a link was already open; 0 connected, no library, or the final connect step failed;
    // -1 no answer to the identification request; -2 the unit is not compatible.
    // Flags bit 0: alternate link mode; bit 1: leave the refresher enabled.
    std::int8_t ConnectUnit(int Port, int Flags);
    void CloseLink(bool RefresherEnabled);
    void LoadAllFromUnit();
    void ActivateLiveValues();
    // Runs the link work of the long operations off the UI thread, one at a time (also for
    // the windows' own link operations).
    TLinkWorker* LinkWorker() const { return m_linkWorker; }
    bool StopRefresher();
    void ResetAllToDefault();
    void ClearLiveValues();
    void RefreshAllControls();
    bool SaveConfiguration(const QString& Path);
    bool LoadConfiguration(const QString& Path);
    // The INI text a save writes, built in memory; Failed gets the items that could not be
    // written, one name and a line feed each.
    QByteArray ConfigurationText(QString* Failed = nullptr);
    // The load of a decrypted INI text (Path only names the file in messages): every value is
    // checked before the first write, and a text with any refused value changes nothing.
    bool LoadConfigurationText(const QByteArray& IniText, const QString& Path);
    void ApplyLanguage();

    // --- configurations as values -------------------------------------------------------
    // What the items hold now (what the program last knew of the unit, or offline values).
    TParameterSet Parameters() const;
    // What a load of IniText would write: the current values with each setting's value
    // from the text, converted as the load converts it (the rpm values with the text's own
    // ignition type, the TPS thresholds with its TPS type). False when a value the load
    // would write is refused; Names gets the refused items and Details, for each, the item,
    // its key and why. Two settings whose values give the same bits of a byte different
    // contents refuse the text too: one line each for both keys into Contradicting when
    // given, else into Names and Details. A backup's bytes give the values exactly.
    bool FileParameters(const QByteArray& IniText, TParameterSet& Set, QStringList& Names, QStringList& Details,
                        QStringList* Contradicting = nullptr);
    bool FileParameters(TCustomIniFile& Ini, TParameterSet& Set, QStringList& Names, QStringList& Details,
                        QStringList* Contradicting = nullptr);
    // The values of Set into the items' memory, as a read from the unit gives them (the
    // items count as loaded, the controls are told), on the thread of the items: nothing
    // goes to the unit; of the rules only those that convert run (the rpm values and the
    // TPS scale follow the types, the positions the actuator's bounds). Parameters Set lacks
    // are left alone.
    void ApplyParameters(const TParameterSet& Set);
    // The user value text of a raw value of Name, converted with Set's own ignition and TPS
    // types.
    QString UserValueText(const TParameterSet& Set, const QString& Name, int Raw);

    // --- unit operations the windows call -----------------------------------------------
    // The erase order to the unit: the refresher stopped, 8 written to CHECKUP, the unit's
    // pause, every parameter read again (the wait dialog counting them), the refresher back
    // on. False when the refresher could not be stopped (nothing was sent) or no unit is
    // connected.
    bool EraseUnit();
    // The commutator kind in TIPO_COMMUTATORE's bits 0, 1, 2 and 7 (the others kept).
    bool SetCommutatorKind(TCommutatorKind Kind);
    TCommutatorKind CommutatorKind();
    // The commutator list of the configuration window shows the unit's kind.
    void ShowCommutatorKind();
    // After a connect: the actuator's bounds on the positions, and the rpm values read
    // again with the ignition type just read.
    void ApplyConnectedRules();
    // Stops the refresher for its lifetime (Stopped() says whether it did) and enables it
    // again at its end when it was running before.
    class TRefresherPause
    {
    public:
        explicit TRefresherPause(TSerialDataModule& Module);
        ~TRefresherPause();
        TRefresherPause(const TRefresherPause&) = delete;
        TRefresherPause& operator=(const TRefresherPause&) = delete;
        bool Stopped() const { return m_stopped; }
        // Leave the refresher enabled at the end, whatever it was before.
        void ResumeAtEnd() { m_resume = true; }

    private:
        TSerialDataModule& m_dm;
        bool m_stopped = false;
        bool m_resume = false;
    };
    // Writes the named parameters of Values into the unit, one item after the other, each read
    // back: only what the unit confirms counts, and the items show what the unit holds
    // afterwards. The exchanges run off the UI thread, the wait dialog (Caption) counting the
    // parameters. The names the unit did not confirm, in Names' order.
    QStringList WriteParameterValues(const TParameterSet& Values, const QStringList& Names, const QString& Caption);
    // Disconnects the unit on purpose; the library stays loaded.
    void DisconnectUnit();
    // The port of the link, or Default without one.
    int LinkPort(int Default) const;
    bool RefresherEnabled() const;
    void SetRefresherEnabled(bool Enabled);

    // The rules between parameters and the items they act on, resolved when the catalogue
    // was built.
    TDataModuleRules& Rules() { return m_rules; }
    const TRuleItems& RuleItems() const { return m_rules.Items(); }
    TConfigWindowRules* ConfigWindow() const { return m_configWindow; }

    // What the last read-all of ConnectUnit could not give: the parameters it could not read
    // from the unit, and those whose value the program cannot convert (a byte outside a
    // table). ConnectUnit names both to the installer in one message.
    const QStringList& UnreadItems() const { return m_unreadItems; }
    const QStringList& UnconvertibleItems() const { return m_unconvertibleItems; }
    // Tells the installer why the last ConnectUnit left no unit connected (not compatible, no
    // answer, no usable communication library, the final step refused; with the device in use,
    // or the library's file and the loader's reason, as details). For the callers.
    void ReportConnectFailure(std::int8_t Result);
    // A configuration file is being loaded: the rules leave the parameters they tie together
    // to the load, which writes each of them itself.
    bool LoadingFile() const { return m_loadingFile; }

    // Identification record of the last connect, and its rule.
    const std::array<std::uint8_t, 6>& Identification() const { return m_identification; }
    static bool IsCompatibleUnit(const std::uint8_t* Record);

    // The communication library is loaded (with its link object); a unit is connected on it.
    bool LinkLoaded() const;
    bool LinkConnected() const;
    // The pause the rules and the windows' commands take (SetWaitFunction).
    void Pause(int Milliseconds);

    // Cached language texts (empty until the language is first applied).
    QString CachedText(TCachedText t) const { return m_cachedTexts[t]; }

    // The current wait dialog, or null.
    TWaitView* CurrentWaitDialog() const { return m_waitDialog.get(); }

signals:
    // The texts of a language were given to the windows (ApplyLanguage).
    void LanguageApplied();

private:
    // The wait dialog's gauge and step line for parameter Done of Count being read or written.
    void ShowReadStep(int Done, int Count);
    // What the connect's read gave, into the items (on the UI thread).
    void ApplyReadImage(const TParameterSet& Image, const QStringList& Unread);

    bool CreateComponents(const QList<TComponentDescription>& Description);
    void PostConnectionState(int Port, int Change);
    void OpenWaitDialog(const QString& Caption, const QString& Text);
    void CloseWaitDialog();
    void SetBusyCursor(bool Busy);
    void ShowError(const QString& Caption, const QString& Text, const QString& Details = QString());
    QString Text(int Index) const; // a text of the current language
    // The messages about failures on the link.
    void ReportReadAll();
    QString ConnectFailureDetails() const;
    void ReportLoadFailures(const QStringList& NotWritten, bool Lost, const QStringList& Different,
                            const QStringList& Unread);
    // The load of a backup's bytes (address to byte): each written as it is and read back,
    // then every parameter read from the unit; offline, the parameters take them in memory.
    bool RestoreUnitBytes(const QMap<int, int>& Bytes);
    // Marks the named parameters' values as not known (the unit did not give them) and tells
    // their controls.
    void MarkUnknown(const QStringList& Names);
    // The parameters whose values are not known, after reading each of them once more.
    QStringList UnknownValues();
    // A write the unit did not confirm left Item's value unknown: the installer is told.
    void TellValueUnknown(TQorSerialData* Item);

    QList<QObject*> m_components;
    QHash<QString, QObject*> m_byName;
    TQorConnection* m_connection = nullptr;
    TDataRefresher* m_refresher = nullptr;
    TTranslator* m_translator = nullptr;
    QString m_error;
    // The rules and their items, found once the catalogue is built; required when it binds a rule.
    TDataModuleRules m_rules{*this};
    bool m_bindsRules = false;
    std::unique_ptr<TUnitSession> m_session;
    TLinkWorker* m_linkWorker = nullptr; // child: one link operation at a time

    std::array<std::uint8_t, 6> m_identification{};
    QString m_cachedTexts[ctCachedTextCount];
    std::unique_ptr<TWaitView> m_waitDialog;
    std::unique_ptr<TUnitBackup> m_backup;

    TMessageSink* m_sink = nullptr;
    TWaitHost* m_waitHost = nullptr;
    TConfigWindowRules* m_configWindow = nullptr;
    TLanguageTarget* m_mainTexts = nullptr;
    TLanguageTarget* m_configTexts = nullptr;
    std::function<void(int)> m_wait;
    int m_stopTimeout = 2000;
    bool m_busyCursor = false;
    QStringList m_unreadItems;
    QStringList m_unconvertibleItems;
    QString m_connectDetails;
    // The link's status when the last connect failed, and whether the unit, silent to the
    // identification request, answered the opening of a connection.
    int m_connectStatus = 0;
    bool m_answersWithoutIdentification = false;
    std::atomic<bool> m_probingUnit{false}; // the windows are not told of the probe's connection
    bool m_loadingFile = false;

    // Guards the list against the link's threads, which post while a window may be leaving.
    QMutex m_stateWindowsLock;
    QList<QPointer<QObject>> m_stateWindows;
};

// The program's one data module, created before any window and destroyed after them.
extern TSerialDataModule* SerialDataModule;
