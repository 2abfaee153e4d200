#pragma once
// Run-time loading of the system's libraries by the names the system gives them
// ("SerQorDL.dll", "Dizionario\QorLanguages.dll", "ConfigQor.dll").

#include <QString>

class QLibrary;

// The platform's file name for a system library name: backslashes become slashes, the
// ".dll" suffix becomes the platform's suffix and the file gets the platform's prefix
// ("Dizionario\QorLanguages.dll" -> "Dizionario/libQorLanguages.so" on Linux).
// Names without ".dll" keep their suffix; the folder part is kept as it is.
QString PlatformLibraryFileName(const QString& SystemName);

// The folder of the running program (also without a QCoreApplication).
QString ProgramFolder();

// A loaded library module. Load() searches as the system loader does for the program:
// a relative name is first looked for below the program's folder, then by the platform's
// own search; an absolute name is taken as it is. An empty name never loads.
class TLibraryModule
{
public:
    TLibraryModule();
    ~TLibraryModule();
    TLibraryModule(const TLibraryModule&) = delete;
    TLibraryModule& operator=(const TLibraryModule&) = delete;

    bool Load(const QString& SystemName);
    void Unload();
    // Lets go of the module without unloading it, for a look into a library that another
    // module of the program may hold loaded: Qt's unloading of one handle of a library
    // would take it from the other handles too.
    void Release();
    bool IsLoaded() const;
    // The export's address, or null when it is missing or nothing is loaded.
    void* Resolve(const char* Symbol) const;
    // The file that was loaded (empty while not loaded).
    QString FileName() const;
    // Why the last Load() failed (empty after a success).
    QString ErrorString() const { return m_error; }

private:
    QLibrary* m_library = nullptr;
    QString m_error;
};
