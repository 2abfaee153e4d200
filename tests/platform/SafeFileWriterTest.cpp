// Replacing a file: the new content in place only once it is whole on the disk; any failure
// leaves the old file byte for byte and says why.

#include "SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file that cannot be opened reads as empty, so compare the result only with content that is not
// empty.
QByteArray ReadAll(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT leaves only this helper; the test that called it is marked as failed but goes
// on.
void Write(const QString& Path, const QByteArray& Data)
{
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(Data), Data.size());
}

// Hidden entries are listed too, so a temporary file left behind by the writer shows up in the
// comparisons; sorting by name makes the order fixed.
QStringList Entries(const QString& Folder)
{
    return QDir(Folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

TEST(SafeFileWriter, ReplacesKeepingPermissionsAndFollowsLinks)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("car.qor");
    Write(target, "old");
    // 0640 differs from both 0600 and the common 0644, so finding it afterwards shows that the old
    // file's mode was carried over.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    QString reason;
    ASSERT_TRUE(WriteFileReplacing(target, "new content", &reason)) << reason.toStdString();
    EXPECT_EQ(ReadAll(target), "new content");
    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    ASSERT_TRUE(QFile::link(target, dir.filePath("link.qor")));
    ASSERT_TRUE(WriteFileReplacing(dir.filePath("link.qor"), "through the link"));
    // Renaming a new file over the link's own name would turn the link into a regular file. The
    // link has to stay, and the file it points to has to change.
    EXPECT_TRUE(QFileInfo(dir.filePath("link.qor")).isSymLink());
    EXPECT_EQ(ReadAll(target), "through the link");
    EXPECT_EQ(Entries(dir.path()), (QStringList{"car.qor", "link.qor"}));
}

TEST(SafeFileWriter, FailuresLeaveTheOldFileAndSayWhy)
{
    QTemporaryDir dir;
    QString reason;
    EXPECT_FALSE(WriteFileReplacing(dir.path(), "x", &reason));
    EXPECT_TRUE(reason.contains("Is a directory")) << reason.toStdString();
    EXPECT_FALSE(WriteFileReplacing(dir.filePath("no/such/folder/f"), "x", &reason));
    EXPECT_TRUE(reason.contains("No such file or directory")) << reason.toStdString();
}

// A small file system filled up: the write of the new file fails on the disk itself, not in
// a buffer, and the old file stays.
TEST(SafeFileWriter, FullDiskKeepsTheOldFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    QTemporaryDir dir;
    const QByteArray mountPoint = QFile::encodeName(dir.path());
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "tmpfs cannot be mounted here";
    const QString target = dir.filePath("car.qor");
    const QByteArray old(2000, 'o');
    // Written after the mount, so the old file lies on the small file system and not in the folder
    // hidden beneath it.
    Write(target, old);
    {
        // The filler has to be closed by the end of this block: an open file would keep the file
        // system busy and the umount would fail.
        QFile filler(dir.filePath("filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        // Unbuffered, a short or failed write is seen at once and ends the loop. With 4096-byte
        // pages, 64k is 16 pages: car.qor takes one and the filler the other 15.
        while (filler.write(block) == block.size()) {
        }
    }
    QString reason;
    EXPECT_FALSE(WriteFileReplacing(target, QByteArray(2300, 'n'), &reason));
    EXPECT_TRUE(reason.contains("No space left on device")) << reason.toStdString();
    EXPECT_EQ(ReadAll(target), old);
    EXPECT_EQ(Entries(dir.path()), (QStringList{"car.qor", "filler"}));
    // QTemporaryDir cannot remove a folder that is still a mount point, so this comes before dir
    // goes out of scope.
    ASSERT_EQ(::umount(mountPoint.constData()), 0);
}

} // namespace
