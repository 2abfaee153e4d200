#pragma once
// Reads a whole file that the program takes as input, refusing at once, before any byte is
// read, what cannot be such a file: anything but a regular file (after following symbolic
// links: a folder, a FIFO, a device such as /dev/zero, a socket) and files larger than a limit.
// Opening never blocks (a FIFO without a writer is refused, not waited for).

#include <QByteArray>
#include <QString>

// What kind of refusal: for the headline of a message (Reason gives the details).
enum class TReadFault { None, CannotRead, NotRegular, TooLarge };

// False with Reason (when given) in the system's words where it has them: "No such file or
// directory", "Permission denied", "not a regular file (a FIFO)", "larger than 1048576 bytes",
// and Fault (when given) its kind.
bool ReadRegularFile(const QString& Path, qint64 MaxSize, QByteArray& Data, QString* Reason = nullptr,
                     TReadFault* Fault = nullptr);

// The same for Name within the open folder Folder (a descriptor, or AT_FDCWD), opened with
// ExtraFlags too (O_NOFOLLOW: a symbolic link is refused rather than followed).
bool ReadRegularFileAt(int Folder, const QString& Name, int ExtraFlags, qint64 MaxSize, QByteArray& Data,
                       QString* Reason = nullptr, TReadFault* Fault = nullptr);
