/*
 * Loads the link library at run time, checks its exports and version, and owns the one link object
 * it makes. LoadDll sets m_loaded only once the link exists; a failure leaves its reason in
 * m_loadError and returns to the unloaded state through ForgetLibrary, so loading can be tried
 * again. UnloadDll ends the connection, clears the callback, destroys the link and unloads the
 * module, in that order. During a routing, Link gives the routing thread a wrapper that passes its
 * calls to a runner, and other threads the plain link.
 */
#include "QorConnection.h"

#include <QThread>

#include <tuple>

namespace {
constexpr char CreateEntryName[] = "_CreateClassInstance";
constexpr char DestroyEntryName[] = "_DestroyClassInstance";
constexpr char VersionEntryName[] = "_GetDLLVersion";
constexpr char CallbackEntryName[] = "_SetConnectionCallback";

// The oldest library whose link the program knows how to drive.
constexpr std::uint32_t MinMajor = 4, MinMinor = 9, MinRelease = 9;
} // namespace

TQorConnection::TQorConnection(QObject* Owner)
    : TQorConnection(QStringLiteral("SerQorDL.dll"), Owner)
{
}

TQorConnection::TQorConnection(const QString& DefaultDllName, QObject* Owner)
    : TComponent(Owner), m_dllName(DefaultDllName)
{
}

TQorConnection::~TQorConnection()
{
    UnloadDll();
}

void TQorConnection::SetDllName(const QString& Name)
{
    // Ignored while a library is loaded, so the name keeps matching the module in use.
    if (m_loaded)
        return;
    m_dllName = Name;
}

bool TQorConnection::LoadDll()
{
    if (m_loaded)
        return true;

    m_loadError.clear();
    if (m_module.Load(m_dllName)) {
        m_createEntry = reinterpret_cast<TCreateClassInstance>(m_module.Resolve(CreateEntryName));
        m_destroyEntry = reinterpret_cast<TDestroyClassInstance>(m_module.Resolve(DestroyEntryName));
        m_versionEntry = reinterpret_cast<TGetDLLVersion>(m_module.Resolve(VersionEntryName));
        if (!m_createEntry || !m_destroyEntry || !m_versionEntry) {
            // Names the first one missing, in the order create, destroy, version.
            const char* missing = !m_createEntry ? CreateEntryName : !m_destroyEntry ? DestroyEntryName : VersionEntryName;
            m_loadError = QStringLiteral("the library has no export %1").arg(QLatin1String(missing));
        } else if (!ControllaVersioneDll()) {
            // The version is read again to word the message: a library 4.8.12 gives "library
            // version 4.8.12 is older than 4.9.9", while one whose version call fails gets the
            // other text.
            FILE_VERSION_DATA v;
            m_loadError = ReadLibraryVersion(&v)
                              ? QStringLiteral("library version %1.%2.%3 is older than %4.%5.%6")
                                    .arg(v.Major).arg(v.Minor).arg(v.Release)
                                    .arg(MinMajor).arg(MinMinor).arg(MinRelease)
                              : QStringLiteral("the library reports no version");
        } else {
            m_link = m_createEntry();
            // A library that cannot make its link object is as good as absent.
            if (m_link) {
                m_loaded = true;
                // This export is optional: without it the library still loads, but it reports no
                // connection changes.
                m_callbackEntry = reinterpret_cast<TSetConnectionCallback>(m_module.Resolve(CallbackEntryName));
                if (m_callbackEntry)
                    m_callbackEntry(m_link, &TQorConnection::ReportConnection, this);
                // The chosen devices and the transcript path are kept in this object, so a newly
                // made link has to be given them.
                if (!m_chosenDevices.isEmpty())
                    ApplyPortDevices();
                if (!m_transcriptPath.isEmpty())
                    ApplyTranscript();
                return true;
            }
            m_loadError = QStringLiteral("the library gave no link object");
        }
    } else {
        m_loadError = m_module.ErrorString();
    }
    // Failures end here, with the module possibly loaded and some entries set. The error text
    // survives, as ForgetLibrary does not touch it.
    ForgetLibrary();
    return false;
}

void TQorConnection::UnloadDll()
{
    if (!m_loaded)
        return;
    TCriticalSectionLocker hold(m_lock);
    // Done while the callback is still set, so the disconnection of a connected link is still
    // reported.
    DoUnloadLink();
    // Before the library goes: no report may reach this object once it is unloaded.
    if (m_callbackEntry)
        m_callbackEntry(m_link, nullptr, nullptr);
    // The library frees what it made, and its code must still be loaded for that, so this comes
    // before ForgetLibrary.
    m_destroyEntry(m_link);
    ForgetLibrary();
}

ISerialLink* TQorConnection::Link() const
{
    // Bound to the thread that began the routing: the runner's thread must get the plain link, or
    // its exchange would be routed again. Without a link the result is null, routed or not.
    if (m_routed && m_link && QThread::currentThreadId() == m_routingThread)
        return m_routed.get();
    return m_link;
}

// Call it on the thread whose exchanges are to be routed, since that thread's id is recorded. An
// empty Runner ends the routing.
void TQorConnection::RouteExchanges(TExchangeRunner Runner)
{
    TCriticalSectionLocker hold(m_lock);
    if (!Runner) {
        m_routed.reset();
        m_routingThread = nullptr;
        return;
    }
    m_routed = std::make_unique<TRoutedLink>(&m_link, std::move(Runner));
    m_routingThread = QThread::currentThreadId();
}

void TQorConnection::ReportConnection(void* Context, int Port, int Change)
{
    // Context is the object LoadDll passed in. The signal is emitted on the thread that noticed
    // the change, with the link's lock held, so a directly connected slot must be quick and must
    // not call the link.
    emit static_cast<TQorConnection*>(Context)->ConnectionChanged(Port, Change);
}

bool TQorConnection::IsUnitConnected() const
{
    return WithLink([](ISerialLink* Link) { return Link->IsConnected(); });
}

int TQorConnection::LinkPort(int NoLink) const
{
    // Keeps NoLink unless the function below runs and stores the link's port.
    int port = NoLink;
    WithLink([&port](ISerialLink* Link) {
        port = Link->GetPort();
        return true;
    });
    return port;
}

// Expects the link to be destroyed already, as it only drops the pointer. The entries point into
// the module, so they are cleared along with it.
void TQorConnection::ForgetLibrary()
{
    m_session = false;
    m_link = nullptr;
    m_createEntry = nullptr;
    m_destroyEntry = nullptr;
    m_versionEntry = nullptr;
    m_callbackEntry = nullptr;
    m_module.Unload();
    m_loaded = false;
}

// Needs a non-null m_link, and leaves the object itself for UnloadDll to destroy.
void TQorConnection::DoUnloadLink()
{
    if (m_link->IsConnected())
        m_link->Disconnect();
    else
        m_link->Release();
}

bool TQorConnection::GetDllVersion(FILE_VERSION_DATA* Data)
{
    if (!m_loaded || !Data)
        return false;
    return m_versionEntry(Data);
}

// Asks for the entry only, not for m_loaded as GetDllVersion does, because LoadDll checks the
// version before it sets that flag. Data must not be null.
bool TQorConnection::ReadLibraryVersion(FILE_VERSION_DATA* Data) const
{
    *Data = FILE_VERSION_DATA{};
    return m_versionEntry && m_versionEntry(Data);
}

bool TQorConnection::ControllaVersioneDll()
{
    FILE_VERSION_DATA v;
    if (!ReadLibraryVersion(&v))
        return false;
    // The first field that differs decides; Build is not looked at.
    return std::tie(v.Major, v.Minor, v.Release) >= std::tie(MinMajor, MinMinor, MinRelease);
}

