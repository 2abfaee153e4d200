// Input files: only regular files up to a size are read; everything else is refused at once
// with a reason, before any byte is read (a FIFO is never waited for, /dev/zero never read).

#include "RegularFileReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// 1 MiB is 1048576 bytes, the number that the refusal of the too large file spells out.
constexpr qint64 kLimit = 1024 * 1024;

TEST(RegularFileReader, RefusesWhatIsNoRegularFileOrTooLarge)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString big = dir.filePath("big");
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // resize sets the length without the test writing any content. One byte over the limit,
        // 1048577, is the smallest size that must be refused.
        ASSERT_TRUE(f.resize(kLimit + 1));
    }
    // A link is judged by what it leads to, so the reason expected for it is the same as for the
    // FIFO itself.
    ASSERT_TRUE(QFile::link(fifo, dir.filePath("to-fifo")));
    struct TCase { QString Path; QString Reason; };
    const TCase cases[] = {
        {fifo, "not a regular file (a FIFO)"},
        {dir.filePath("to-fifo"), "not a regular file (a FIFO)"},
        {"/dev/zero", "not a regular file (a character device)"},
        {dir.path(), "not a regular file (a folder)"},
        {big, "larger than 1048576 bytes (1048577 bytes)"},
        {dir.filePath("missing"), "No such file or directory"},
        {QString(), "no file name"},
    };
    for (const TCase& c : cases) {
        // The buffer starts with content, so a refusal that cleared or filled it would show: on
        // failure the caller's data stays as it was.
        QByteArray data("untouched");
        QString reason;
        EXPECT_FALSE(ReadRegularFile(c.Path, kLimit, data, &reason)) << c.Path.toStdString();
        EXPECT_EQ(reason, c.Reason) << c.Path.toStdString();
        EXPECT_EQ(data, "untouched");
    }
}

TEST(RegularFileReader, ReadsRegularFilesUpToTheLimitAlsoThroughLinks)
{
    QTemporaryDir dir;
    const QString exact = dir.filePath("exact");
    QByteArray content(int(kLimit), 'x');
    // The first byte differs from the rest, so a read that lost or moved the start of the file
    // would not compare equal.
    content[0] = '[';
    {
        // The destructor at the end of this block closes the file and flushes what is still
        // buffered; the reads below need it whole.
        QFile f(exact);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(content), content.size());
    }
    ASSERT_TRUE(QFile::link(exact, dir.filePath("link")));
    for (const QString& path : {exact, dir.filePath("link")}) {
        QByteArray data;
        QString reason;
        ASSERT_TRUE(ReadRegularFile(path, kLimit, data, &reason)) << reason.toStdString();
        EXPECT_EQ(data, content);
    }
    QFile(dir.filePath("empty")).open(QIODevice::WriteOnly);
    // Starts with a byte that the empty file has to replace: reading nothing is a success here,
    // not a refusal.
    QByteArray data("x");
    ASSERT_TRUE(ReadRegularFile(dir.filePath("empty"), kLimit, data));
    EXPECT_TRUE(data.isEmpty());
}

TEST(RegularFileReader, UnreadableFileGivesTheSystemsReason)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads any file";
    QTemporaryDir dir;
    const QString locked = dir.filePath("locked");
    QFile(locked).open(QIODevice::WriteOnly);
    // Mode 0 takes the read right from the owner too, so opening fails with EACCES, whose system
    // text is the reason expected below.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    QByteArray data;
    QString reason;
    EXPECT_FALSE(ReadRegularFile(locked, kLimit, data, &reason));
    EXPECT_EQ(reason, "Permission denied");
}

} // namespace
