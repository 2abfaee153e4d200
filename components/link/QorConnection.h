#pragma once
// The component through which every data item, the refresher and the data module reach the
// unit: it loads the communication library on first use, checks its version, creates the
// library's link object, and owns the lock that keeps link calls from overlapping.
// When the library offers _SetConnectionCallback, the connection changes it reports come out
// as ConnectionChanged.

#include "Component.h"
#include "CriticalSection.h"
#include "ISerialLink.h"
#include "LibraryLoader.h"
#include "RoutedLink.h"

#include <QHash>
#include <QString>

#include <memory>

class TQorConnection : public TComponent
{
    Q_OBJECT
    // Kept with the component; the library is loaded on first use whatever its value.
    Q_PROPERTY(bool AutoLoadLibrary READ AutoLoadLibrary WRITE SetAutoLoadLibrary)
    Q_PROPERTY(QString DllName READ DllName WRITE SetDllName)

public:
    explicit TQorConnection(QObject* Owner = nullptr);
    ~TQorConnection() override;

    // Makes sure the library is loaded, its version accepted and the link created. A missing
    // library, a missing export, a refused version or a library that gives no link object
    // leaves nothing behind (library freed, no link) and is tried again on the next call.
    bool LoadDll();
    // Why the last LoadDll failed: the loader's reason, a missing export, a refused version
    // or no link object. Empty after a success.
    QString LoadError() const { return m_loadError; }
    // Releases the link (see DoUnloadLink), destroys it through the library and frees the
    // library, all under the lock. Nothing while not loaded.
    void UnloadDll();
    bool IsLoaded() const { return m_loaded; }

    // The library's version record; false while not loaded or for a null Data.
    bool GetDllVersion(FILE_VERSION_DATA* Data);
    // The version rule: the library must report (Major, Minor, Release) of 4.9.9 or later.
    virtual bool ControllaVersioneDll();

    // The library's link object; null while not loaded. Every call into it is made holding
    // Lock(). While calls are routed, the thread that routes them gets the routed link.
    ISerialLink* Link() const;
    // From now on the exchanges made through Link() on the calling thread go through Runner
    // (an empty one ends that); calls from other threads go straight to the library's link.
    void RouteExchanges(TExchangeRunner Runner);
    bool RoutesExchanges() const { return m_routed != nullptr; }
    // Re-entrant within one thread.
    TCriticalSection& Lock() const { return m_lock; }

    // The unit session: begun when a connect has reached the unit, ended by a deliberate
    // close (EndSession, UnloadDll). While it lasts, a link that no longer reports the unit
    // connected has lost it: writes and reads then fail instead of working offline.
    void BeginSession() { m_session = true; }
    void EndSession() { m_session = false; }
    bool SessionOpen() const { return m_session; }
    // The session is open and the link reports no connected unit (asked under the lock).
    bool UnitLost() const;
    // The device the link's port maps to, from the library's optional export; empty when the
    // library is not loaded or does not tell.
    QString PortDevice() const;
    // The device chosen for a port number (a node or a stable name), passed to the library each
    // time it makes its link object; empty leaves the library's own mapping. True when the
    // library, if loaded, took it (a library without _SetPortDevice takes none).
    bool SetPortDevice(int Port, const QString& Device);
    QString ChosenPortDevice(int Port) const { return m_chosenDevices.value(Port); }
    // The support transcript the library records (rotated at MaxBytes), given to it each time
    // it makes its link object; empty stops it. False when the library, if loaded, could not
    // open the file.
    bool SetTranscript(const QString& Path, qint64 MaxBytes = 1024 * 1024);
    QString Transcript() const { return m_transcriptPath; }
    // A second link object of the loaded library, with the same port choices, for looking for
    // a lost unit without holding Lock(); null while not loaded. Destroy it with
    // DestroyExtraLink before the library is unloaded.
    ISerialLink* CreateExtraLink();
    void DestroyExtraLink(ISerialLink* Link);
    // Whether a unit is there: the library loaded, the link present and, asked under the
    // lock, IsConnected(). Never loads the library.
    bool IsUnitConnected() const;
    // The link's port (asked under the lock); NoLink while the library is not loaded.
    int LinkPort(int NoLink) const;
    // Runs Body(link) holding the lock and returns its result, when the library is loaded and
    // the link present; false (Body not run) otherwise. Never loads the library.
    template <typename F> bool WithLink(F&& Body) const
    {
        TCriticalSectionLocker hold(m_lock);
        return m_loaded && m_link && Body(Link());
    }

    QString DllName() const { return m_dllName; }
    // Ignored while the library is loaded.
    void SetDllName(const QString& Name);

    bool AutoLoadLibrary() const { return m_autoLoadLibrary; }
    void SetAutoLoadLibrary(bool Value) { m_autoLoadLibrary = Value; }

signals:
    // A change the library reported (TConnectionChange of ISerialLink.h) for the unit on Port.
    // Emitted on the thread of the link call that noticed it, inside that call and with the
    // lock held: connect with Qt::DirectConnection and only post from the slot.
    void ConnectionChanged(int Port, int Change);

protected:
    // For a subclass that names a different library at construction.
    TQorConnection(const QString& DefaultDllName, QObject* Owner);

    // What is done to the link just before it is destroyed (the lock is held): disconnect a
    // connected unit, else release the link.
    virtual void DoUnloadLink();

    // Asks the library's version export; false when it is missing or fails. The record is
    // cleared first, so a library that reports success without filling it gives 0.0.0.0.
    bool ReadLibraryVersion(FILE_VERSION_DATA* Data) const;

private:
    void ForgetLibrary();
    bool ApplyPortDevices(ISerialLink* Link = nullptr);
    bool ApplyTranscript();
    static void ReportConnection(void* Context, int Port, int Change);

    ISerialLink* m_link = nullptr;
    std::unique_ptr<TRoutedLink> m_routed;
    Qt::HANDLE m_routingThread = nullptr;
    bool m_autoLoadLibrary = true;
    QString m_dllName;
    QString m_loadError;
    bool m_loaded = false;
    bool m_session = false;
    TCreateClassInstance m_createEntry = nullptr;
    TDestroyClassInstance m_destroyEntry = nullptr;
    TGetDLLVersion m_versionEntry = nullptr;
    TSetConnectionCallback m_callbackEntry = nullptr;
    QHash<int, QString> m_chosenDevices;
    QString m_transcriptPath;
    qint64 m_transcriptBytes = 1024 * 1024;
    TLibraryModule m_module;
    mutable TCriticalSection m_lock;
};
