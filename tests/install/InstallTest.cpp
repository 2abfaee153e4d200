// The build installed into a temporary prefix: the program's folder holds the program, the
// communication library, the branding library and the language library below Dizionario/,
// and the installed resource libraries still carry their texts and pictures, found the way
// the program finds them (its own folder followed by the library's system name).

#include "CorvinaVersion.h"
#include "LibraryLoader.h"
#include "QStringPrinter.h"
#include "LibraryResource.h"
#include "ResourcePictures.h"
#include "Translator.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {
// Texts per language in the built language library (the first 145 and the ones added since).
constexpr int kTextsPerLanguage = 400;
}

namespace {

class InstallTest : public ::testing::Test
{
protected:
    // One install for all the cases of this process.
    static void SetUpTestSuite()
    {
        prefix = std::make_unique<QTemporaryDir>();
        QProcess cmake;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DESTDIR")); // the prefix alone decides where files go
        cmake.setProcessEnvironment(env);
        cmake.setProcessChannelMode(QProcess::MergedChannels);
        cmake.start(QStringLiteral(INSTALL_TEST_CMAKE),
                    {QStringLiteral("--install"), QStringLiteral(INSTALL_TEST_BUILD_DIR), QStringLiteral("--prefix"),
                     prefix->path()});
        const bool finished = cmake.waitForStarted(10000) && cmake.waitForFinished(120000);
        output = QString::fromLocal8Bit(cmake.readAll());
        installed = finished && cmake.exitStatus() == QProcess::NormalExit && cmake.exitCode() == 0;
    }
    static void TearDownTestSuite() { prefix.reset(); }

    void SetUp() override { ASSERT_TRUE(installed) << qPrintable(output); }

    // The installed program's folder, and a file in it by the system's name.
    static QString ProgramDir() { return QDir(prefix->path()).filePath(QStringLiteral(INSTALL_TEST_PROGRAM_DIR)); }
    static QString Installed(const QString& SystemName)
    {
        return QDir(ProgramDir()).filePath(PlatformLibraryFileName(SystemName));
    }
    // The same file in the build's program folder.
    static QString Built(const QString& SystemName)
    {
        return QDir(ProgramFolder()).filePath(PlatformLibraryFileName(SystemName));
    }

    static std::unique_ptr<QTemporaryDir> prefix;
    static QString output;
    static bool installed;
};

std::unique_ptr<QTemporaryDir> InstallTest::prefix;
QString InstallTest::output;
bool InstallTest::installed = false;

// Every resource of the built file is in the installed one, with the same data.
void ExpectSameResources(const QString& Built, const QString& Installed)
{
    const TResourceDirectory built = TResourceDirectory::ReadFile(Built);
    const TResourceDirectory installed = TResourceDirectory::ReadFile(Installed);
    ASSERT_FALSE(built.IsEmpty()) << qPrintable(Built);
    ASSERT_EQ(installed.Entries().size(), built.Entries().size()) << qPrintable(Installed);
    for (const TResourceEntry& e : built.Entries())
        EXPECT_EQ(installed.Find(e.Type, e.Name, e.Language), e.Data)
            << qPrintable(e.Type.ToString()) << '/' << qPrintable(e.Name.ToString());
}

} // namespace

TEST_F(InstallTest, ProgramFolderHoldsTheProgramAndItsLibraries)
{
    struct Case
    {
        QString file;
        bool executable;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("Corvina"), true},
        {PlatformLibraryFileName(QStringLiteral("SerQorDL.dll")), false},
        {PlatformLibraryFileName(QStringLiteral("ConfigQor.dll")), false},
        {PlatformLibraryFileName(QStringLiteral("Dizionario\\QorLanguages.dll")), false},
    };
    for (const Case& c : cases) {
        const QFileInfo info(QDir(ProgramDir()).filePath(c.file));
        EXPECT_TRUE(info.isFile()) << qPrintable(info.filePath()) << "\n" << qPrintable(output);
        if (c.executable) {
            EXPECT_TRUE(info.isExecutable()) << qPrintable(info.filePath());
        }
    }
    EXPECT_EQ(PlatformLibraryFileName(QStringLiteral("Dizionario\\QorLanguages.dll")),
              QStringLiteral("Dizionario/libQorLanguages.so"));
}

TEST_F(InstallTest, InstalledLanguageLibraryKeepsItsTexts)
{
    const QString file = Installed(QStringLiteral("Dizionario\\QorLanguages.dll"));
    ExpectSameResources(Built(QStringLiteral("Dizionario\\QorLanguages.dll")), file);

    TLibraryModule module;
    ASSERT_TRUE(module.Load(file)) << qPrintable(module.ErrorString());
    EXPECT_EQ(QFileInfo(module.FileName()).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
    const TResourceDirectory texts = TResourceDirectory::ReadModule(module);
    EXPECT_EQ(FindStringResource(texts, 1 * kTextsPerLanguage + 3), QStringLiteral("MAIN MENU"));
    EXPECT_EQ(FindStringResource(texts, 2 * kTextsPerLanguage + 0), QStringLiteral("Español"));
    EXPECT_EQ(FindStringResource(texts, 1 * kTextsPerLanguage + 95), QStringLiteral("Downloading data to ECU "));

    // As the main window reaches it: the program's folder, then the system's name.
    TTranslator translator;
    translator.SetDllName(QDir(ProgramDir()).filePath(QStringLiteral("Dizionario\\QorLanguages.dll")));
    ASSERT_TRUE(translator.LoadLanguageLibrary());
    EXPECT_EQ(translator.MaxLanguages(), 3);
    EXPECT_EQ(translator.MaxStrings(), kTextsPerLanguage);
    translator.SetLinguaCorrente(0);
    EXPECT_EQ(translator.GetString(66, 0), QStringLiteral("0,8 - 1,6V"));
    EXPECT_EQ(translator.GetFirstString(2), QStringLiteral("Español"));
}

TEST_F(InstallTest, InstalledBrandingLibraryKeepsItsPictures)
{
    const QString file = Installed(QStringLiteral("ConfigQor.dll"));
    ExpectSameResources(Built(QStringLiteral("ConfigQor.dll")), file);

    TLibraryModule module;
    ASSERT_TRUE(module.Load(file)) << qPrintable(module.ErrorString());
    const TResourceDirectory pictures = TResourceDirectory::ReadModule(module);
    EXPECT_EQ(LoadIconResource(pictures, 10002).size(), QSize(32, 32));
    EXPECT_EQ(LoadBitmapResource(pictures, 10005).size(), QSize(600, 150));
    for (int language = 0; language < 3; ++language)
        EXPECT_EQ(LoadBitmapResource(pictures, 10020 + language).size(), QSize(53, 36)) << language;
    const auto version = TVersionRecord::Decode(pictures.Find(RT_VERSION, 1).value_or(QByteArray()));
    ASSERT_TRUE(version);
    EXPECT_EQ(version->Value(QStringLiteral("FileVersion")), QStringLiteral(CORVINA_VERSION_TEXT));
}

TEST_F(InstallTest, InstalledProgramKeepsItsVersionRecord)
{
    const QString file = QDir(ProgramDir()).filePath(QStringLiteral("Corvina"));
    ExpectSameResources(QDir(ProgramFolder()).filePath(QStringLiteral("Corvina")), file);
    const auto version =
        TVersionRecord::Decode(TResourceDirectory::ReadFile(file).Find(RT_VERSION, 1).value_or(QByteArray()));
    ASSERT_TRUE(version);
    EXPECT_EQ(version->Value(QStringLiteral("FileVersion")), QStringLiteral(CORVINA_VERSION_TEXT));
}

TEST_F(InstallTest, InstalledCommunicationLibraryLoadsWithItsExports)
{
    TLibraryModule module;
    ASSERT_TRUE(module.Load(Installed(QStringLiteral("SerQorDL.dll")))) << qPrintable(module.ErrorString());
    for (const char* name : {"_CreateClassInstance", "_DestroyClassInstance", "_GetDLLVersion"})
        EXPECT_NE(module.Resolve(name), nullptr) << name;
}
