// The Debian package, unpacked into a temporary root with dpkg -x: the programs on the PATH
// run from there and print the one version, the package names its run-time dependencies,
// and the libraries in it keep the texts and pictures appended to them (nothing stripped).

#include "CorvinaVersion.h"
#include "LibraryLoader.h"
#include "LibraryResource.h"
#include "ProgramResources.h"
#include "ResourcePictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct TRun
{
    int Exit = -1;
    QString Out;
    QString Err;
};

const QString kPackageFile = QStringLiteral("corvina_" CORVINA_VERSION_TEXT "_amd64.deb");

class PackageTest : public ::testing::Test
{
protected:
    // One package, unpacked once, for all the cases of this process.
    static void SetUpTestSuite()
    {
        work = std::make_unique<QTemporaryDir>();
        const TRun cpack = Execute(QStringLiteral(PACKAGE_TEST_CPACK),
                                   {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                                    QStringLiteral(PACKAGE_TEST_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"),
                                    work->filePath(QStringLiteral("out"))},
                                   QStringLiteral(PACKAGE_TEST_BUILD_DIR), 240000);
        failure = cpack.Out + cpack.Err;
        if (cpack.Exit != 0)
            return;
        const TRun unpack = Execute(QStringLiteral("dpkg"), {QStringLiteral("-x"), Package(), Root()}, work->path());
        failure = unpack.Out + unpack.Err;
        unpacked = unpack.Exit == 0;
    }
    static void TearDownTestSuite() { work.reset(); }

    void SetUp() override { ASSERT_TRUE(unpacked) << qPrintable(failure); }

    static QString Package() { return work->filePath(QStringLiteral("out/") + kPackageFile); }
    static QString Root() { return work->filePath(QStringLiteral("root")); }
    static QString InRoot(const QString& Path) { return Root() + Path; }

    // A program run with a home of its own, so that nothing of the user's settings is read
    // or written.
    static TRun Execute(const QString& Program, const QStringList& Arguments, const QString& Folder,
                        int TimeoutMs = 30000)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), work->filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), work->filePath(QStringLiteral("home/.config")));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        env.remove(QStringLiteral("DESTDIR"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(Folder);
        p.start(Program, Arguments);
        TRun r;
        if (!p.waitForStarted(10000)) {
            r.Err = Program + QStringLiteral(": ") + p.errorString();
            return r;
        }
        if (!p.waitForFinished(TimeoutMs)) {
            p.kill();
            p.waitForFinished();
            r.Err = Program + QStringLiteral(" did not end");
            return r;
        }
        r.Exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.Out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.Err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }
    static TRun Installed(const QString& Command, const QStringList& Arguments)
    {
        return Execute(InRoot(QStringLiteral("/usr/bin/") + Command), Arguments, work->path());
    }

    static std::unique_ptr<QTemporaryDir> work;
    static QString failure;
    static bool unpacked;
};

std::unique_ptr<QTemporaryDir> PackageTest::work;
QString PackageTest::failure;
bool PackageTest::unpacked = false;

QString ControlField(const QString& Package, const QString& Field)
{
    QProcess p;
    p.start(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), Package, Field});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace

TEST_F(PackageTest, NamesTheVersionAndTheRunTimePackages)
{
    EXPECT_EQ(ControlField(Package(), QStringLiteral("Package")), QStringLiteral("corvina"));
    EXPECT_EQ(ControlField(Package(), QStringLiteral("Version")), QStringLiteral(CORVINA_VERSION_TEXT));
    EXPECT_EQ(ControlField(Package(), QStringLiteral("Architecture")), QStringLiteral("amd64"));
    const QString depends = ControlField(Package(), QStringLiteral("Depends"));
    for (const char* package : {"libqt6core6", "libqt6gui6", "libqt6widgets6", "libnettle8"})
        EXPECT_TRUE(depends.contains(QLatin1String(package))) << package << " in " << qPrintable(depends);
}

TEST_F(PackageTest, ProgramsOnThePathRunFromTheProgramFolder)
{
    struct Case
    {
        QString command;
        QString target;
        QString version;
    };
    const QList<Case> cases = {
        {QStringLiteral("corvina"), QStringLiteral("Corvina"), QStringLiteral("Corvina " CORVINA_VERSION_TEXT)},
        {QStringLiteral("corvina-cli"), QStringLiteral("corvina-cli"), QStringLiteral("corvina-cli " CORVINA_VERSION_TEXT)},
        {QStringLiteral("corvina-unit-sim"), QStringLiteral("corvina-unit-sim"),
         QStringLiteral("corvina-unit-sim " CORVINA_VERSION_TEXT)},
    };
    for (const Case& c : cases) {
        const QFileInfo link(InRoot(QStringLiteral("/usr/bin/") + c.command));
        EXPECT_TRUE(link.isSymLink()) << qPrintable(c.command);
        EXPECT_EQ(link.canonicalFilePath(),
                  QFileInfo(InRoot(QStringLiteral("/usr/lib/corvina/") + c.target)).canonicalFilePath());
        const TRun r = Installed(c.command, {QStringLiteral("--version")});
        EXPECT_EQ(r.Exit, 0) << qPrintable(r.Err);
        EXPECT_EQ(r.Out, c.version + QLatin1Char('\n'));
    }
    // Without a display the program still answers --help.
    const TRun help = Installed(QStringLiteral("corvina"), {QStringLiteral("--help")});
    EXPECT_EQ(help.Exit, 0) << qPrintable(help.Err);
    EXPECT_TRUE(help.Out.startsWith(QStringLiteral("Usage: Corvina"))) << qPrintable(help.Out);

    // The companion works on files with the installed data layer and language library.
    const QString file = work->filePath(QStringLiteral("car.qor"));
    const TRun defaults = Installed(QStringLiteral("corvina-cli"), {QStringLiteral("defaults"), file});
    ASSERT_EQ(defaults.Exit, 0) << qPrintable(defaults.Err);
    const TRun show = Installed(QStringLiteral("corvina-cli"), {QStringLiteral("show"), file});
    EXPECT_EQ(show.Exit, 0) << qPrintable(show.Err);
    EXPECT_TRUE(show.Out.startsWith(QStringLiteral("TIPO_ACCENSIONE\t4\t4\n"))) << qPrintable(show.Out);
    EXPECT_TRUE(show.Out.contains(QStringLiteral("\nGiriFuoriGiri\t11700\t10\n"))) << qPrintable(show.Out);
    EXPECT_EQ(show.Out.count(QLatin1Char('\n')), 62) << qPrintable(show.Out);
    EXPECT_TRUE(show.Err.isEmpty()) << qPrintable(show.Err);
}

TEST_F(PackageTest, CarriesDesktopEntryIconAndUnstrippedResourceLibraries)
{
    QSettings desktop(InRoot(QStringLiteral("/usr/share/applications/corvina.desktop")), QSettings::IniFormat);
    desktop.beginGroup(QStringLiteral("Desktop Entry"));
    EXPECT_EQ(desktop.value(QStringLiteral("Exec")).toString(), QStringLiteral("corvina"));
    EXPECT_EQ(desktop.value(QStringLiteral("Icon")).toString(), QStringLiteral("corvina"));
    EXPECT_EQ(desktop.value(QStringLiteral("Type")).toString(), QStringLiteral("Application"));

    // The icon is the program's own MAINICON, pixel for pixel.
    const QImage icon(InRoot(QStringLiteral("/usr/share/icons/hicolor/32x32/apps/corvina.png")));
    const QImage own = DecodeIcon(ProgramResource(ProgramIconMainIcon));
    ASSERT_FALSE(own.isNull());
    ASSERT_EQ(icon.size(), own.size());
    EXPECT_EQ(icon.convertToFormat(QImage::Format_ARGB32), own.convertToFormat(QImage::Format_ARGB32));

    // The resource libraries carry the same resources as the built ones.
    for (const QString& name : {QStringLiteral("Dizionario\\QorLanguages.dll"), QStringLiteral("ConfigQor.dll")}) {
        const QString file = PlatformLibraryFileName(name);
        const TResourceDirectory built = TResourceDirectory::ReadFile(QDir(ProgramFolder()).filePath(file));
        const TResourceDirectory packaged =
            TResourceDirectory::ReadFile(InRoot(QStringLiteral("/usr/lib/corvina/")) + file);
        ASSERT_FALSE(built.IsEmpty()) << qPrintable(file);
        ASSERT_EQ(packaged.Entries().size(), built.Entries().size()) << qPrintable(file);
        for (const TResourceEntry& e : built.Entries())
            EXPECT_EQ(packaged.Find(e.Type, e.Name, e.Language), e.Data) << qPrintable(file);
    }
}
