#pragma once
// A folder opened once and then worked in by name: files are created, read, listed and
// removed relative to the open folder, never through a symbolic link inside it, so that a
// link planted there (or the folder's path changed) between a check and a write cannot send
// the write elsewhere.

#include <QByteArray>
#include <QString>

#include <functional>

class TOpenFolder
{
public:
    TOpenFolder() = default;
    ~TOpenFolder();
    TOpenFolder(const TOpenFolder&) = delete;
    TOpenFolder& operator=(const TOpenFolder&) = delete;

    // Opens Path (created with its parents when missing). False with Reason otherwise.
    bool Open(const QString& Path, QString* Reason = nullptr);
    bool IsOpen() const { return m_fd >= 0; }
    QString Path() const { return m_path; }
    int Descriptor() const { return m_fd; }

    // Calls Visit with the name of every regular file in the folder (symbolic links and
    // other kinds are left out), in the order the file system gives them; no file's status is
    // asked unless the file system does not tell the kind.
    bool ForEachFile(const std::function<void(QStringView Name)>& Visit, QString* Reason = nullptr) const;

    // Reads the regular file Name (not a link), at most MaxSize bytes.
    bool ReadFile(const QString& Name, qint64 MaxSize, QByteArray& Data, QString* Reason = nullptr) const;

    // Creates Name with Data, complete and on the disk before it appears under its name; never
    // replaces or follows anything already there: Exists says when Name was taken.
    bool CreateFile(const QString& Name, const QByteArray& Data, QString* Reason = nullptr, bool* Exists = nullptr) const;

    // Removes the regular file Name; a link or anything else of that name stays.
    bool RemoveFile(const QString& Name) const;

private:
    int m_fd = -1;
    QString m_path;
};
