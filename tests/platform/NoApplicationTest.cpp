// The platform layer before (or without) a QCoreApplication, as tools and library code use it.
#include "LibraryLoader.h"
#include "Messages.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace {

TEST(WithoutApplication, ProgramFolderIsTheFolderOfTheExecutable)
{
    // The tests in this program hold only while no application object exists, so this is checked
    // first.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    const QString folder = ProgramFolder();
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("platform_noapp_tests")))) << folder.toStdString();
}

TEST(WithoutApplication, LibrariesLoadFromTheProgramFolder)
{
    const QString saved = QDir::currentPath();
    // From the root folder a relative lookup would miss the library, so a successful load points
    // to the program folder.
    QDir::setCurrent(QDir::rootPath());
    TLibraryModule m;
    const bool ok = m.Load(QStringLiteral("PlatformProbe.dll"));
    // Restored before the assertions, because a failed one returns at once.
    QDir::setCurrent(saved);
    ASSERT_TRUE(ok) << m.ErrorString().toStdString();
    auto fn = reinterpret_cast<int (*)()>(m.Resolve("ProbeAnswer"));
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(fn(), 42);
}

TEST(WithoutApplication, PostMessageRefusesWithoutAnEventLoop)
{
    QObject target;
    // The receiver is valid; the missing application alone makes PostMessage refuse.
    EXPECT_FALSE(PostMessage(&target, WM_CONNECTIONSTATE, 0, 1));
}

} // namespace

// Creates no QCoreApplication, on which the tests above depend.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
