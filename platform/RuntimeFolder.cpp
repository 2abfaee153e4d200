#include "RuntimeFolder.h"

#include <QByteArray>
#include <QDir>
#include <QtGlobal>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder that is ours alone: a real directory (not a link), owned by us, mode 0700.
bool IsPrivateFolder(const std::string& Path)
{
    struct stat st{};
    if (::lstat(Path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if ((st.st_mode & 0777) != 0700 && ::chmod(Path.c_str(), 0700) != 0)
        return false;
    return true;
}

} // namespace

QString EnsureRuntimeFolder()
{
    const QByteArray current = qgetenv("XDG_RUNTIME_DIR");
    if (!current.isEmpty())
        return QString::fromLocal8Bit(current);

    const std::string base = QDir::tempPath().toStdString() + "/corvina-runtime-" + std::to_string(::geteuid());
    std::string folder = base;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return QString();
    if (!IsPrivateFolder(folder)) {
        // Someone else holds the usual name: take a fresh one.
        std::string pattern = base + "-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            return QString();
        folder = pattern;
    }
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(folder));
    return QString::fromStdString(folder);
}
