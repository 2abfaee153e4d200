/*
 * Reads a whole file through a single descriptor, so the type check, the size check and the reads
 * all concern the same file even if the path is given to another meanwhile. ReadRegularFileAt
 * keeps the kind of refusal and hands the work to ReadRegularFileAs, which sets that kind ahead of
 * each check. The bytes gather in a local buffer, and the caller's Data changes only on success.
 */
#include "RegularFileReader.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Fail(QString* Reason, const QString& Text)
{
    if (Reason)
        *Reason = Text;
    return false;
}

bool FailErrno(QString* Reason, int Error)
{
    return Fail(Reason, QString::fromLocal8Bit(std::strerror(Error)));
}

QString KindOf(mode_t Mode)
{
    if (S_ISDIR(Mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(Mode))
        return QStringLiteral("a FIFO");
    if (S_ISCHR(Mode))
        return QStringLiteral("a character device");
    if (S_ISBLK(Mode))
        return QStringLiteral("a block device");
    if (S_ISSOCK(Mode))
        return QStringLiteral("a socket");
    return QStringLiteral("a special file");
}

struct TFd
{
    // Negative when the open failed; otherwise closed on every return path.
    int Fd;
    ~TFd()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
};

bool ReadRegularFileAs(int Folder, const QString& Path, int ExtraFlags, qint64 MaxSize, QByteArray& Data,
                       QString* Reason, TReadFault& Kind);

} // namespace

bool ReadRegularFile(const QString& Path, qint64 MaxSize, QByteArray& Data, QString* Reason, TReadFault* Fault)
{
    // With AT_FDCWD a relative path starts at the current directory.
    return ReadRegularFileAt(AT_FDCWD, Path, 0, MaxSize, Data, Reason, Fault);
}

bool ReadRegularFileAt(int Folder, const QString& Name, int ExtraFlags, qint64 MaxSize, QByteArray& Data,
                       QString* Reason, TReadFault* Fault)
{
    // Stands for the failures that return before Kind is changed: an empty name, a failed open, a
    // failed fstat.
    TReadFault kind = TReadFault::CannotRead;
    const bool read = ReadRegularFileAs(Folder, Name, ExtraFlags, MaxSize, Data, Reason, kind);
    // A successful read leaves kind at TooLarge, the last check passed, so None has to be chosen
    // here.
    if (Fault)
        *Fault = read ? TReadFault::None : kind;
    return read;
}

namespace {

bool ReadRegularFileAs(int Folder, const QString& Path, int ExtraFlags, qint64 MaxSize, QByteArray& Data,
                       QString* Reason, TReadFault& Kind)
{
    if (Path.isEmpty())
        return Fail(Reason, QStringLiteral("no file name"));
    // Non-blocking, so that opening a FIFO returns at once; a device is refused before any
    // read by the check below.
    TFd file{::openat(Folder, QFile::encodeName(Path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | ExtraFlags)};
    if (file.Fd < 0)
        return FailErrno(Reason, errno);
    struct stat st{};
    if (::fstat(file.Fd, &st) != 0)
        return FailErrno(Reason, errno);
    Kind = TReadFault::NotRegular;
    if (!S_ISREG(st.st_mode))
        return Fail(Reason, QStringLiteral("not a regular file (%1)").arg(KindOf(st.st_mode)));
    Kind = TReadFault::TooLarge;
    if (st.st_size > MaxSize)
        return Fail(Reason, QStringLiteral("larger than %1 bytes (%2 bytes)").arg(MaxSize).arg(qint64(st.st_size)));
    const int flags = ::fcntl(file.Fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(file.Fd, F_SETFL, flags & ~O_NONBLOCK);

    // The file may grow while it is read: never more than the limit plus one byte is taken.
    QByteArray data;
    // The spare byte lets an unchanged file end the loop: 60 bytes fill 60 of 61, and the next
    // read returns 0.
    data.resize(qsizetype(st.st_size) + 1);
    qsizetype got = 0;
    while (got < data.size()) {
        const ssize_t n = ::read(file.Fd, data.data() + got, size_t(data.size() - got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Kind still says TooLarge from the check above.
            Kind = TReadFault::CannotRead;
            return FailErrno(Reason, errno);
        }
        if (n == 0)
            break;
        got += n;
        // With a limit of 100, a full buffer of 61 grows to 101, not 122. Once 101 bytes are in,
        // the loop ends and the file is refused.
        if (got == data.size() && got <= MaxSize)
            data.resize(qMin<qint64>(MaxSize + 1, data.size() * 2)); // grew since fstat
    }
    if (got > MaxSize)
        return Fail(Reason, QStringLiteral("larger than %1 bytes").arg(MaxSize));
    data.resize(got);
    Data = std::move(data);
    return true;
}

} // namespace
