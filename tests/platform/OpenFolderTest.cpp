// Files created, read, listed and removed relative to an open folder: nothing under the name
// is replaced or followed, links are neither listed, read nor removed.

#include "OpenFolder.h"
#include "SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Reads by path with plain QFile, apart from the class under test. The marker tells a missing file
// from an empty one.
QByteArray Content(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Sets files up without TOpenFolder. A failed assertion ends only this function, not the test that
// called it.
void WriteFile(const QString& Path, const QByteArray& Data)
{
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Data);
}

} // namespace

TEST(OpenFolderTest, CreateNeverReplacesOrFollowsWhatHoldsTheName)
{
    QTemporaryDir dir;
    const QString folderPath = dir.filePath("f");
    TOpenFolder folder;
    QString reason;
    // The folder doesn't exist yet; Open creates it, and the files written into it below rely on
    // that.
    ASSERT_TRUE(folder.Open(folderPath, &reason)) << reason.toStdString();
    const QDir f(folderPath);
    WriteFile(dir.filePath("victim"), "victim");
    WriteFile(f.filePath("taken"), "old");
    ASSERT_TRUE(QFile::link(dir.filePath("victim"), f.filePath("link")));
    ASSERT_TRUE(QFile::link(dir.filePath("nowhere"), f.filePath("dangling")));

    // The three names are held by a file, a link to a file and a link to nothing. In each case the
    // call must fail and set exists, which tells "name taken" from other failures.
    for (const char* name : {"taken", "link", "dangling"}) {
        bool exists = false;
        EXPECT_FALSE(folder.CreateFile(QString::fromLatin1(name), "new", &reason, &exists)) << name;
        EXPECT_TRUE(exists) << name;
    }
    EXPECT_EQ(Content(f.filePath("taken")), "old");
    EXPECT_EQ(Content(dir.filePath("victim")), "victim");
    // Creating through the dangling link would have made this file.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("nowhere")));

    // Starts as true to show that a successful call clears it.
    bool exists = true;
    ASSERT_TRUE(folder.CreateFile("fresh", "content", &reason, &exists)) << reason.toStdString();
    EXPECT_FALSE(exists);
    EXPECT_EQ(Content(f.filePath("fresh")), "content");
    // These aren't plain names within the folder, so they are refused as such and exists stays
    // false.
    for (const char* bad : {"", "a/b", ".."}) {
        EXPECT_FALSE(folder.CreateFile(QString::fromLatin1(bad), "x", &reason, &exists)) << bad;
        EXPECT_FALSE(exists);
    }
    // Only the files themselves remain: no temporary names.
    QStringList names = f.entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    // The System filter is needed for the dangling link to be listed, and Hidden would reveal
    // leftovers whose names start with a dot.
    EXPECT_EQ(names, (QStringList{"dangling", "fresh", "link", "taken"}));
}

TEST(OpenFolderTest, ListingReadingAndRemovalLeaveLinksAlone)
{
    QTemporaryDir dir;
    TOpenFolder folder;
    ASSERT_TRUE(folder.Open(dir.filePath("f")));
    const QDir f(dir.filePath("f"));
    WriteFile(dir.filePath("victim"), "victim");
    WriteFile(f.filePath("a"), "aa");
    ASSERT_TRUE(QFile::link(dir.filePath("victim"), f.filePath("link")));
    ASSERT_TRUE(f.mkdir("sub"));

    QStringList listed;
    ASSERT_TRUE(folder.ForEachFile([&](QStringView Name) { listed << Name.toString(); }));
    // The link and the subfolder are passed over, leaving one name.
    EXPECT_EQ(listed, QStringList{"a"});

    QByteArray data;
    EXPECT_TRUE(folder.ReadFile("a", 10, data));
    EXPECT_EQ(data, "aa");
    // The file has two bytes and the limit is one: a file over the limit is refused, not cut
    // short.
    EXPECT_FALSE(folder.ReadFile("a", 1, data));
    // The target has six bytes, well under the limit, so it is the link itself that is refused.
    EXPECT_FALSE(folder.ReadFile("link", 100, data));
    EXPECT_FALSE(folder.ReadFile("sub", 100, data));

    EXPECT_FALSE(folder.RemoveFile("link"));
    EXPECT_FALSE(folder.RemoveFile("sub"));
    // The refused removal must leave the link in place as a link.
    EXPECT_TRUE(QFileInfo(f.filePath("link")).isSymLink());
    EXPECT_TRUE(folder.RemoveFile("a"));
    EXPECT_FALSE(QFileInfo::exists(f.filePath("a")));

    // The folder stays the one opened even when its path comes to name another.
    ASSERT_TRUE(QDir(dir.path()).rename("f", "moved"));
    // A new folder now stands under the old path, while the open one is called "moved". The file
    // created next must land in "moved", as TOpenFolder holds on to the folder and not to its
    // path.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("f")));
    ASSERT_TRUE(folder.CreateFile("late", "x"));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("moved/late")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("f/late")));

    TOpenFolder blocked;
    WriteFile(dir.filePath("plain"), "x");
    QString reason;
    // A plain file holds the path, so Open fails with a reason, and the object that never opened
    // refuses to create files.
    EXPECT_FALSE(blocked.Open(dir.filePath("plain"), &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_FALSE(blocked.CreateFile("x", "y", &reason));
}
