/*
 * Finds a shared library by its system name and keeps at most one loaded handle. A load maps the
 * name to the platform's file name, tries a copy below the program's folder and then the bare
 * name, and keeps the first that opens. That handle serves symbol look-ups until an unload or
 * release drops it.
 */
#include "LibraryLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

QString PlatformLibraryFileName(const QString& SystemName)
{
    QString name = SystemName;
    name.replace(QChar('\\'), QChar('/'));
    if (!name.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
        return name;
    name.chop(4);
    // Without a slash lastIndexOf gives -1, so the folder is empty and the whole name is the base:
    // "SerQorDL.dll" becomes "libSerQorDL.so".
    const int slash = name.lastIndexOf(QChar('/'));
    const QString folder = name.left(slash + 1);
    const QString base = name.mid(slash + 1);
    return folder + QLatin1String("lib") + base + QLatin1String(".so");
}

QString ProgramFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // On Linux this link names the running executable, whatever the current folder is.
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return exe.isEmpty() ? QDir::currentPath() : QFileInfo(exe).absolutePath();
}

TLibraryModule::TLibraryModule() = default;

TLibraryModule::~TLibraryModule()
{
    Unload();
}

bool TLibraryModule::Load(const QString& SystemName)
{
    // The old module goes first, so a failed load leaves nothing loaded.
    Unload();
    m_error.clear();
    const QString mapped = PlatformLibraryFileName(SystemName);
    if (mapped.isEmpty()) {
        m_error = QStringLiteral("empty library name");
        return false;
    }

    QStringList candidates;
    if (QDir::isAbsolutePath(mapped)) {
        candidates << mapped;
    } else {
        const QString local = QDir(ProgramFolder()).filePath(mapped);
        if (QFileInfo::exists(local))
            candidates << local;
        candidates << mapped; // the platform's own search
    }

    for (const QString& file : candidates) {
        auto* lib = new QLibrary(file);
        if (lib->load()) {
            m_library = lib;
            m_error.clear();
            return true;
        }
        // The first failure says most (a file beside the program that would not load).
        if (m_error.isEmpty())
            m_error = lib->errorString();
        delete lib;
    }
    return false;
}

void TLibraryModule::Unload()
{
    if (!m_library)
        return;
    m_library->unload();
    delete m_library;
    m_library = nullptr;
}

void TLibraryModule::Release()
{
    // Destroying a QLibrary does not unload the file, so the module's code stays mapped.
    delete m_library;
    m_library = nullptr;
}

bool TLibraryModule::IsLoaded() const
{
    return m_library != nullptr;
}

void* TLibraryModule::Resolve(const char* Symbol) const
{
    if (!m_library || !Symbol)
        return nullptr;
    return reinterpret_cast<void*>(m_library->resolve(Symbol));
}

QString TLibraryModule::FileName() const
{
    return m_library ? m_library->fileName() : QString();
}
