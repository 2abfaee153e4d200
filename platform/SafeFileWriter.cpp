#include "SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::mutex g_hookMutex;
std::function<void(const QString&)> g_hook;

QString SystemReason(int Error)
{
    return QString::fromLocal8Bit(std::strerror(Error));
}

bool Fail(QString* Reason, const QString& What, int Error)
{
    if (Reason)
        *Reason = Error ? What + QStringLiteral(": ") + SystemReason(Error) : What;
    return false;
}

// Writes all of Data, going on after short writes and interruptions.
bool WriteAll(int Fd, const QByteArray& Data, int& Error)
{
    const char* p = Data.constData();
    qsizetype left = Data.size();
    while (left > 0) {
        const ssize_t n = ::write(Fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Error = errno;
            return false;
        }
        if (n == 0) {
            Error = ENOSPC;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

} // namespace

void SetBeforeReplaceHook(std::function<void(const QString&)> Hook)
{
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_hook = std::move(Hook);
}

bool WriteFileReplacing(const QString& Path, const QByteArray& Data, QString* Reason)
{
    if (Path.isEmpty())
        return Fail(Reason, QStringLiteral("no file name"), 0);
    QString target = Path;
    const QFileInfo info(Path);
    if (info.isSymLink()) {
        const QString resolved = info.canonicalFilePath();
        if (!resolved.isEmpty())
            target = resolved; // the file the link names; a dangling link is replaced itself
    }
    const QByteArray targetName = QFile::encodeName(target);
    const QString folder = QFileInfo(target).absolutePath();

    struct stat old{};
    const bool exists = ::stat(targetName.constData(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        return Fail(Reason, QStringLiteral("the target is a folder"), EISDIR);

    QByteArray temp = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".") + QFileInfo(target).fileName()
                                                              + QStringLiteral(".XXXXXX")));
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return Fail(Reason, QStringLiteral("cannot create a new file in ") + folder, errno);

    int error = 0;
    QString step;
    bool ok = true;
    const mode_t mode = exists ? (old.st_mode & 07777) : [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return mode_t(0666 & ~mask);
    }();
    if (::fchmod(fd, mode) != 0) {
        ok = false;
        error = errno;
        step = QStringLiteral("cannot set the permissions of the new file");
    }
    if (ok && !WriteAll(fd, Data, error)) {
        ok = false;
        step = QStringLiteral("cannot write the new file");
    }
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        error = errno;
        step = QStringLiteral("cannot write the new file to the disk");
    }
    struct stat written{};
    if (ok && (::fstat(fd, &written) != 0 || written.st_size != Data.size())) {
        ok = false;
        error = errno ? errno : EIO;
        step = QStringLiteral("the new file is incomplete");
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
        step = QStringLiteral("cannot close the new file");
    }
    if (ok) {
        std::function<void(const QString&)> hook;
        {
            std::lock_guard<std::mutex> lock(g_hookMutex);
            hook = g_hook;
        }
        if (hook)
            hook(QFile::decodeName(temp));
        if (::rename(temp.constData(), targetName.constData()) != 0) {
            ok = false;
            error = errno;
            step = QStringLiteral("cannot replace ") + target;
        }
    }
    if (!ok) {
        ::unlink(temp.constData());
        return Fail(Reason, step, error);
    }
    // The rename itself reaches the disk with the folder.
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}
