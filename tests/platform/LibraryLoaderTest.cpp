/*
 * Checks how library names written in the "Name.dll" style are turned into Linux file names and
 * loaded. PlatformLibraryFileName is tested alone on a table of names; TLibraryModule is then
 * tested with small probe libraries whose ProbeAnswer function returns a different number for each
 * library, which tells which file was loaded. Relative names are looked up from the program
 * folder, so those tests first move the working folder elsewhere.
 */
#include "LibraryLoader.h"

#include <ostream>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

struct NameCase
{
    const char* System;
    const char* Platform;
};

// Found by GoogleTest through the argument's type; failures then show the input name instead of
// raw pointers.
void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.System << '"'; }

class PlatformLibraryFileNameTest : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(PlatformLibraryFileNameTest, MapsTheSystemName)
{
    EXPECT_EQ(PlatformLibraryFileName(QString::fromLatin1(GetParam().System)),
              QString::fromLatin1(GetParam().Platform));
}

// Only a name ending in ".dll", in either case, is changed: backslashes become slashes, "lib" goes
// before the last part and ".so" replaces the ending. So "a\b\c.Dll" gives "a/b/libc.so", while
// "my.dll.txt" and names already ending in ".so" pass unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, PlatformLibraryFileNameTest, ::testing::Values(
    NameCase{"SerQorDL.dll", "libSerQorDL.so"},
    NameCase{"ConfigQor.DLL", "libConfigQor.so"},
    NameCase{"Dizionario\\QorLanguages.dll", "Dizionario/libQorLanguages.so"},
    NameCase{"a\\b\\c.Dll", "a/b/libc.so"},
    NameCase{"/opt/corvina/SerQorDL.dll", "/opt/corvina/libSerQorDL.so"},
    NameCase{"libSerQorDL.so", "libSerQorDL.so"},
    NameCase{"/usr/lib/libx.so", "/usr/lib/libx.so"},
    NameCase{"dllname", "dllname"},
    NameCase{"my.dll.txt", "my.dll.txt"},
    NameCase{"", ""}));

// Runs a test from another working folder, so a find can only come from the program folder.
class TWorkingFolderGuard
{
public:
    // The old folder is saved in the initialiser, before the body changes it. Tests declare the
    // guard after their QTemporaryDir, so it is destroyed first and the process has left the
    // folder before that is removed.
    explicit TWorkingFolderGuard(const QString& folder) : m_saved(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~TWorkingFolderGuard() { QDir::setCurrent(m_saved); }

private:
    QString m_saved;
};

using ProbeFn = int (*)();

// Gives -1 when the export is missing, which neither probe returns (42 and 7). The pointer type
// must match the exported function, since the cast checks nothing.
int CallProbe(const TLibraryModule& m)
{
    auto fn = reinterpret_cast<ProbeFn>(m.Resolve("ProbeAnswer"));
    return fn ? fn() : -1;
}

TEST(ProgramFolder, IsTheFolderOfTheRunningProgram)
{
    // Canonical paths are compared so that a symbolic link on the way to the program makes no
    // difference.
    EXPECT_EQ(QDir(ProgramFolder()).canonicalPath(), QDir(QCoreApplication::applicationDirPath()).canonicalPath());
    EXPECT_TRUE(QFileInfo::exists(QDir(ProgramFolder()).filePath(QStringLiteral("platform_tests"))));
}

TEST(LibraryModule, LoadsASystemNameFromTheProgramFolder)
{
    QTemporaryDir elsewhere;
    TWorkingFolderGuard cwd(elsewhere.path());
    TLibraryModule m;
    ASSERT_TRUE(m.Load(QStringLiteral("PlatformProbe.dll"))) << m.ErrorString().toStdString();
    EXPECT_TRUE(m.IsLoaded());
    EXPECT_EQ(CallProbe(m), 42);
    EXPECT_TRUE(m.FileName().endsWith(QLatin1String("libPlatformProbe.so")));
    // An unknown export gives null even though the library itself is loaded.
    EXPECT_EQ(m.Resolve("NoSuchExport"), nullptr);
}

TEST(LibraryModule, LoadsFromAFolderBelowTheProgram)
{
    QTemporaryDir elsewhere;
    TWorkingFolderGuard cwd(elsewhere.path());
    TLibraryModule m;
    ASSERT_TRUE(m.Load(QStringLiteral("platform-probe\\PlatformProbeSub.dll"))) << m.ErrorString().toStdString();
    // The answer 7 belongs to the library in the subfolder, 42 to the one beside the program.
    EXPECT_EQ(CallProbe(m), 7);
}

TEST(LibraryModule, LoadsAnAbsoluteName)
{
    // An absolute path still goes through the name mapping: the file asked for ends in
    // PlatformProbeSub.dll, the one loaded in libPlatformProbeSub.so.
    const QString path = QDir(ProgramFolder()).filePath(QStringLiteral("platform-probe/PlatformProbeSub.dll"));
    TLibraryModule m;
    ASSERT_TRUE(m.Load(path)) << m.ErrorString().toStdString();
    EXPECT_EQ(CallProbe(m), 7);
}

TEST(LibraryModule, FailsCleanlyOnMissingOrEmptyNames)
{
    // PlatformProbe exists beside the program but not in the subfolder, so the third name shows
    // that a missing path isn't retried by its bare name.
    for (const char* name : {"", "NoSuchLibrary.dll", "platform-probe\\PlatformProbe.dll", "/nonexistent/X.dll"}) {
        TLibraryModule m;
        EXPECT_FALSE(m.Load(QString::fromLatin1(name))) << name;
        EXPECT_FALSE(m.IsLoaded()) << name;
        EXPECT_FALSE(m.ErrorString().isEmpty()) << name;
        EXPECT_EQ(m.Resolve("ProbeAnswer"), nullptr) << name;
        EXPECT_TRUE(m.FileName().isEmpty()) << name;
    }
}

TEST(LibraryModule, FileThatIsNoLibraryFailsCleanly)
{
    QTemporaryDir dir;
    // The file carries the mapped name of Broken.dll, so it is found and the failure comes from
    // its content.
    QFile junk(dir.filePath(QStringLiteral("libBroken.so")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a library");
    junk.close();
    TLibraryModule m;
    EXPECT_FALSE(m.Load(dir.filePath(QStringLiteral("Broken.dll"))));
    EXPECT_FALSE(m.IsLoaded());
    EXPECT_FALSE(m.ErrorString().isEmpty());
}

TEST(LibraryModule, UnloadForgetsTheModuleAndLoadReplacesIt)
{
    TLibraryModule m;
    ASSERT_TRUE(m.Load(QStringLiteral("PlatformProbe.dll")));
    // Loading into a module already in use replaces the first library; ProbeAnswer now resolves to
    // the second one, hence 7.
    ASSERT_TRUE(m.Load(QStringLiteral("platform-probe\\PlatformProbeSub.dll")));
    EXPECT_EQ(CallProbe(m), 7);
    m.Unload();
    EXPECT_FALSE(m.IsLoaded());
    EXPECT_EQ(m.Resolve("ProbeAnswer"), nullptr);
    m.Unload(); // twice is harmless
    EXPECT_FALSE(m.Load(QStringLiteral("Missing.dll")));
    EXPECT_FALSE(m.IsLoaded());
}

} // namespace
