/*
 * Saves bytes under a temporary name in the target's folder and gives them the final name once
 * they are complete and synced. Both public functions fill the temporary file through FillNewFile
 * and then call the hook. They differ in the last step: WriteFileReplacing renames over what is
 * there, while CreateFileIn makes a hard link, which fails if the name is taken. The hook is the
 * only state shared between calls, and a mutex guards it.
 */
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

// Error 0 means the system has no reason to add, so the text is What alone.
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
        // No progress and no error would repeat forever, so it counts as a full disk.
        if (n == 0) {
            Error = ENOSPC;
            return false;
        }
        // After a write of 4 bytes out of 10, p stands at the fifth byte and left is 6.
        p += n;
        left -= n;
    }
    return true;
}


// The permissions of a new file: 0666 less the umask.
mode_t NewFileMode()
{
    // The mask can be read only by setting another, so the second call puts it back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // A umask of 022 gives 0644.
    return mode_t(0666 & ~mask);
}

// Gives the new file Fd its permissions and Data, synced and its size checked, and closes it.
// On failure Step and Error say what failed.
bool FillNewFile(int Fd, const QByteArray& Data, mode_t Mode, QString& Step, int& Error)
{
    // Each later step runs only while ok holds, so Step and Error keep the first failure.
    bool ok = true;
    // Both callers' files start with mode 0600. Unlike the mode given at creation, fchmod is not
    // reduced by the umask.
    if (::fchmod(Fd, Mode) != 0) {
        ok = false;
        Error = errno;
        Step = QStringLiteral("cannot set the permissions of the new file");
    }
    if (ok && !WriteAll(Fd, Data, Error)) {
        ok = false;
        Step = QStringLiteral("cannot write the new file");
    }
    // Must come before the file gets its final name: otherwise a crash could leave that name on
    // content that never reached the disk.
    if (ok && ::fsync(Fd) != 0) {
        ok = false;
        Error = errno;
        Step = QStringLiteral("cannot write the new file to the disk");
    }
    struct stat written{};
    if (ok && (::fstat(Fd, &written) != 0 || written.st_size != Data.size())) {
        ok = false;
        Error = errno ? errno : EIO;
        Step = QStringLiteral("the new file is incomplete");
    }
    // Closed after a failure too, but then the earlier error is the one reported. Some file
    // systems report a failed write only here.
    if (::close(Fd) != 0 && ok) {
        ok = false;
        Error = errno;
        Step = QStringLiteral("cannot close the new file");
    }
    return ok;
}

// The hook is copied under the lock and called outside it, so a hook may itself call
// SetBeforeReplaceHook without a deadlock.
void CallBeforeReplaceHook(const QString& NewFile)
{
    std::function<void(const QString&)> hook;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        hook = g_hook;
    }
    // Calling an empty std::function would throw.
    if (hook)
        hook(NewFile);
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
    // A rename acts on the link itself, so without this step the link would become an ordinary
    // file and the file it names would stay old.
    if (info.isSymLink()) {
        const QString resolved = info.canonicalFilePath();
        if (!resolved.isEmpty())
            target = resolved; // the file the link names; a dangling link is replaced itself
    }
    const QByteArray targetName = QFile::encodeName(target);
    const QString folder = QFileInfo(target).absolutePath();

    struct stat old{};
    // Follows links, so a dangling one counts as not existing and its replacement gets the mode of
    // a new file.
    const bool exists = ::stat(targetName.constData(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        return Fail(Reason, QStringLiteral("the target is a folder"), EISDIR);

    // Beside the target because rename cannot cross file systems. For a.cfg the pattern is
    // .a.cfg.XXXXXX, and mkstemp writes the real name over the X's in temp.
    QByteArray temp = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".") + QFileInfo(target).fileName()
                                                              + QStringLiteral(".XXXXXX")));
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return Fail(Reason, QStringLiteral("cannot create a new file in ") + folder, errno);

    int error = 0;
    QString step;
    // The mask 07777 keeps the set-user-ID, set-group-ID and sticky bits along with the nine
    // permission bits.
    bool ok = FillNewFile(fd, Data, exists ? mode_t(old.st_mode & 07777) : NewFileMode(), step, error);
    if (ok) {
        CallBeforeReplaceHook(QFile::decodeName(temp));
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
    // The new content already has its name, so a folder that cannot be opened does not turn the
    // save into a failure.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool CreateFileIn(int Folder, const QString& FolderPath, const QString& Name, const QByteArray& Data,
                  QString* Reason, bool* Exists)
{
    // Cleared at the start, so the early returns below report false.
    if (Exists)
        *Exists = false;
    if (Folder < 0)
        return Fail(Reason, QStringLiteral("the folder is not open"), EBADF);
    // The name must be a single component: a slash or ".." would lead out of Folder.
    if (Name.isEmpty() || Name.contains(u'/') || Name == QStringLiteral(".") || Name == QStringLiteral(".."))
        return Fail(Reason, QStringLiteral("not a file name: ") + Name, EINVAL);
    const QByteArray name = QFile::encodeName(Name);

    // The content goes to a new name of our own first, created exclusively (no link is
    // followed), so that only a complete file ever carries the final name.
    QByteArray temp;
    int fd = -1;
    // Only a taken name leads to another attempt: for a.cfg in process 4321, .a.cfg.4321.0 and
    // then .a.cfg.4321.1.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = "." + name + "." + QByteArray::number(quint64(::getpid())) + "." + QByteArray::number(attempt);
        fd = ::openat(Folder, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return Fail(Reason, QStringLiteral("cannot create a new file in ") + FolderPath, errno);

    int error = 0;
    QString step;
    bool ok = FillNewFile(fd, Data, NewFileMode(), step, error);
    if (ok) {
        CallBeforeReplaceHook(QDir(FolderPath).filePath(QFile::decodeName(temp)));
        // A hard link never replaces what holds the name already, nor follows it.
        if (::linkat(Folder, temp.constData(), Folder, name.constData(), 0) != 0) {
            ok = false;
            error = errno;
            // Set only when the final name is taken, not when temporary names are.
            if (error == EEXIST && Exists)
                *Exists = true;
            step = QStringLiteral("cannot create ") + QDir(FolderPath).filePath(Name);
        }
    }
    ::unlinkat(Folder, temp.constData(), 0);
    // The temporary name is gone in both cases: after success the file keeps its final name alone.
    // The link's error was saved before unlinkat could change errno.
    if (!ok)
        return Fail(Reason, step, error);
    ::fsync(Folder);
    return true;
}
