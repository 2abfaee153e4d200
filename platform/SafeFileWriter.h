#pragma once
// Replaces a file with new content so that a failure at any step (full disk, no permission, a
// crash) leaves the old file byte for byte: the content goes to a new file beside the target,
// is written with every write checked (no buffering that could hide a failed final flush),
// synced and its size checked, and only then renamed over the old file.

#include <QByteArray>
#include <QString>

#include <functional>

// False on any failure, with Reason (when given) saying what failed and the system's reason.
// A symbolic link is followed: the file it names is replaced. A new file gets the usual
// permissions (0666 less the umask); an existing one keeps its own.
bool WriteFileReplacing(const QString& Path, const QByteArray& Data, QString* Reason = nullptr);

// Creates the file Name in the open folder Folder (a descriptor; FolderPath only for the
// reasons) with Data: the content is written, synced and checked under a name of its own
// first, then the file takes Name, all relative to the folder and following no symbolic link.
// Whatever already holds Name stays as it is: then the result is false and Exists (when
// given) true. New files get the usual permissions (0666 less the umask).
bool CreateFileIn(int Folder, const QString& FolderPath, const QString& Name, const QByteArray& Data,
                  QString* Reason = nullptr, bool* Exists = nullptr);

// Called once the new file is complete, just before it replaces the old one or takes its
// name (tests stop a save there). An empty function removes the hook.
void SetBeforeReplaceHook(std::function<void(const QString& NewFile)> Hook);
