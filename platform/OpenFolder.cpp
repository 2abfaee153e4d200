/*
 * Holds one directory descriptor and lists, reads, creates and removes files by name relative to
 * it, so later changes to the folder's path do not redirect the work. Open comes first and may be
 * called again for another folder. The stored path serves error messages and is handed on when a
 * file is created.
 */
#include "OpenFolder.h"

#include "RegularFileReader.h"
#include "SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns false in every case, so a caller can report and fail in one statement. An Error of 0
// leaves out the system's text.
bool FailWith(QString* Reason, const QString& Text, int Error)
{
    if (Reason)
        *Reason = Error ? Text + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(Error)) : Text;
    return false;
}

} // namespace

TOpenFolder::~TOpenFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool TOpenFolder::Open(const QString& Path, QString* Reason)
{
    // The earlier folder is closed first, so a failed Open leaves the object closed rather than on
    // the old folder.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_path = Path;
    if (Path.isEmpty())
        return FailWith(Reason, QStringLiteral("no folder name"), 0);
    // mkpath returns only true or false, so errno is cleared beforehand to keep a stale error out
    // of the message.
    errno = 0;
    if (!QDir().mkpath(Path)) {
        const int error = errno;
        // What stands in the way: a file where the folder or one above it goes.
        for (QString part = QDir::cleanPath(Path); !part.isEmpty();) {
            const QFileInfo info(part);
            if (info.exists() && !info.isDir())
                return FailWith(Reason, QStringLiteral("cannot create the folder %1: %2 is not a folder").arg(Path, part), 0);
            const QString parent = info.absolutePath();
            // The root is its own parent, which ends the climb.
            if (parent == part)
                break;
            part = parent;
        }
        return FailWith(Reason, QStringLiteral("cannot create the folder ") + Path, error);
    }
    m_fd = ::open(QFile::encodeName(Path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
        return FailWith(Reason, QStringLiteral("cannot open the folder ") + Path, errno);
    return true;
}

bool TOpenFolder::ForEachFile(const std::function<void(QStringView)>& Visit, QString* Reason) const
{
    if (m_fd < 0)
        return FailWith(Reason, QStringLiteral("the folder is not open"), EBADF);
    // The listing gets a descriptor of its own: the directory stream owns and closes it.
    const int fd = ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        // Saved before close, which may change errno.
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        return FailWith(Reason, QStringLiteral("cannot list the folder ") + m_path, error);
    }
    QString name;
    while (const dirent* e = ::readdir(dir)) {
        bool regular = e->d_type == DT_REG;
        if (e->d_type == DT_UNKNOWN) {
            struct stat st{};
            // Looks at the entry itself, so a link to a regular file is left out; an entry that
            // has vanished meanwhile is skipped too.
            regular = ::fstatat(m_fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
        }
        if (!regular)
            continue;
        // Plain ASCII names (all of ours) are widened into the same buffer each time.
        const char* n = e->d_name;
        const size_t length = std::strlen(n);
        bool ascii = true;
        for (size_t i = 0; i < length && ascii; ++i)
            ascii = static_cast<unsigned char>(n[i]) < 0x80;
        if (ascii)
            name = QLatin1StringView(n, qsizetype(length));
        else
            name = QFile::decodeName(n);
        // The view points into the reused buffer, so Visit must copy a name it wants to keep.
        Visit(name);
    }
    ::closedir(dir);
    return true;
}

bool TOpenFolder::ReadFile(const QString& Name, qint64 MaxSize, QByteArray& Data, QString* Reason) const
{
    if (m_fd < 0)
        return FailWith(Reason, QStringLiteral("the folder is not open"), EBADF);
    QString why;
    if (!ReadRegularFileAt(m_fd, Name, O_NOFOLLOW, MaxSize, Data, &why))
        return FailWith(Reason, QDir(m_path).filePath(Name) + QStringLiteral(": ") + why, 0);
    return true;
}

bool TOpenFolder::CreateFile(const QString& Name, const QByteArray& Data, QString* Reason, bool* Exists) const
{
    return CreateFileIn(m_fd, m_path, Name, Data, Reason, Exists);
}

bool TOpenFolder::RemoveFile(const QString& Name) const
{
    if (m_fd < 0)
        return false;
    const QByteArray name = QFile::encodeName(Name);
    struct stat st{};
    // The entry's own kind is tested, without following links. A missing name also returns false.
    if (::fstatat(m_fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        return false;
    return ::unlinkat(m_fd, name.constData(), 0) == 0;
}
