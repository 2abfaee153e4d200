// The Debian package (made once by the suite's PackageBuild fixture), unpacked into a
// temporary root with dpkg -x: the programs on the PATH run from there and print the one
// version, the package names its run-time dependencies, its binaries are stripped with their
// debug information in the -dbgsym package while the libraries keep their texts and
// pictures, it carries what a desktop package carries, and lintian finds no error in it.

#include "CorvinaVersion.h"
#include "LibraryLoader.h"
#include "LibraryResource.h"
#include "ProgramResources.h"
#include "ResourcePictures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The result of one child process. Exit keeps its -1 when the program could not start, ran past
// its time or crashed, so a single comparison with 0 covers these cases too, and Err then usually
// says what happened.
struct TRun
{
    int Exit = -1;
    QString Out;
    QString Err;
};

// The version macro is a string literal that the compiler joins to its neighbours, so the expected
// file name follows the version without an edit here.
const QString kPackageFile = QStringLiteral("corvina_" CORVINA_VERSION_TEXT "_amd64.deb");
const QString kDebugPackageFile = QStringLiteral("corvina-dbgsym_" CORVINA_VERSION_TEXT "_amd64.ddeb");
// Paths relative to /usr/lib/corvina in the unpacked root. A binary listed here must be stripped
// and must have its debug file in the -dbgsym package.
const QStringList kBinaries = {QStringLiteral("Corvina"), QStringLiteral("corvina-cli"),
                               QStringLiteral("corvina-unit-sim"), QStringLiteral("libSerQorDL.so"),
                               QStringLiteral("libConfigQor.so"), QStringLiteral("Dizionario/libQorLanguages.so")};

// The cases share one unpacked tree through static members. Files they write go beside the tree in
// the work folder, never into it, because one case adds up the sizes of everything below Root().
class PackageTest : public ::testing::Test
{
protected:
    // The package, unpacked once for all the cases of this process.
    static void SetUpTestSuite()
    {
        // This has to come first: Root() and Execute() both dereference work.
        work = std::make_unique<QTemporaryDir>();
        // dpkg -x only extracts the files: nothing is registered as installed, no maintainer
        // script runs and no root rights are needed.
        const TRun unpack = Execute(QStringLiteral("dpkg"), {QStringLiteral("-x"), Package(), Root()}, work->path());
        failure = unpack.Out + unpack.Err;
        unpacked = unpack.Exit == 0;
    }
    // Deleting the folder object removes the unpacked tree and everything the cases wrote beside
    // it.
    static void TearDownTestSuite() { work.reset(); }

    // A fatal failure in SetUp keeps the case's body from running, so a failed unpacking shows
    // dpkg's output instead of a series of absent files.
    void SetUp() override { ASSERT_TRUE(unpacked) << qPrintable(failure); }

    static QString Package() { return QStringLiteral(PACKAGE_TEST_DIR "/") + kPackageFile; }
    static QString DebugPackage() { return QStringLiteral(PACKAGE_TEST_DIR "/") + kDebugPackageFile; }
    static QString Root() { return work->filePath(QStringLiteral("root")); }
    // Path must begin with a slash, since the two strings are simply joined.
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
        // The C locale keeps the messages of tools such as dpkg and lintian untranslated.
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        env.remove(QStringLiteral("DESTDIR"));
        // With both display variables gone, a program started here cannot open a window on the
        // desktop of whoever runs the tests.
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
        // While it waits, QProcess also collects both output channels, so a program that prints a
        // lot does not block on a full pipe.
        if (!p.waitForFinished(TimeoutMs)) {
            p.kill();
            // The second wait lets the killed process end before p is destroyed. What it had
            // printed is dropped; only the message below is returned.
            p.waitForFinished();
            r.Err = Program + QStringLiteral(" did not end");
            return r;
        }
        // exitCode() means nothing after a crash, so a crash becomes -1.
        r.Exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.Out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.Err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }
    static TRun Installed(const QString& Command, const QStringList& Arguments)
    {
        // The full path into the unpacked root keeps a copy installed on the machine from being
        // run instead.
        return Execute(InRoot(QStringLiteral("/usr/bin/") + Command), Arguments, work->path());
    }

    static std::unique_ptr<QTemporaryDir> work;
    static QString failure;
    static bool unpacked;
};

std::unique_ptr<QTemporaryDir> PackageTest::work;
QString PackageTest::failure;
bool PackageTest::unpacked = false;

// Asked for a single field, dpkg-deb prints the bare value without the field's name. A timeout or
// an error gives an empty string, which fails the callers' text comparisons and reads as 0 where a
// number is expected.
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
    // A substring is enough, because the entries carry version limits and some distributions add a
    // suffix: libqt6core6t64 still matches libqt6core6.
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
        // canonicalFilePath() follows every link, so the link has to lead to the program inside
        // the unpacked root; one pointing at an absolute /usr/lib path would leave it. Both sides
        // are resolved because the temporary folder may itself lie behind a link.
        EXPECT_EQ(link.canonicalFilePath(),
                  QFileInfo(InRoot(QStringLiteral("/usr/lib/corvina/") + c.target)).canonicalFilePath());
        const TRun r = Installed(c.command, {QStringLiteral("--version")});
        EXPECT_EQ(r.Exit, 0) << qPrintable(r.Err);
        // The whole output is compared, so an extra line on the standard output fails as well.
        EXPECT_EQ(r.Out, c.version + QLatin1Char('\n'));
    }
    // Without a display the program still answers --help.
    const TRun help = Installed(QStringLiteral("corvina"), {QStringLiteral("--help")});
    EXPECT_EQ(help.Exit, 0) << qPrintable(help.Err);
    EXPECT_TRUE(help.Out.startsWith(QStringLiteral("Usage: corvina "))) << qPrintable(help.Out);

    // The companion works on files with the installed data layer and language library.
    const QString file = work->filePath(QStringLiteral("car.qor"));
    // This writes the file that the show command below reads, hence the ASSERT on its exit code.
    const TRun defaults = Installed(QStringLiteral("corvina-cli"), {QStringLiteral("defaults"), file});
    ASSERT_EQ(defaults.Exit, 0) << qPrintable(defaults.Err);
    const TRun show = Installed(QStringLiteral("corvina-cli"), {QStringLiteral("show"), file});
    EXPECT_EQ(show.Exit, 0) << qPrintable(show.Err);
    EXPECT_TRUE(show.Out.startsWith(QStringLiteral("TIPO_ACCENSIONE\t4\t4\n"))) << qPrintable(show.Out);
    // The line breaks at both ends tie the match to a whole line, so a longer name ending in
    // GiriFuoriGiri or a value starting with the same digits would not pass.
    EXPECT_TRUE(show.Out.contains(QStringLiteral("\nGiriFuoriGiri\t11700\t10\n"))) << qPrintable(show.Out);
    EXPECT_EQ(show.Out.count(QLatin1Char('\n')), 62) << qPrintable(show.Out);
    EXPECT_TRUE(show.Err.isEmpty()) << qPrintable(show.Err);
}

TEST_F(PackageTest, CarriesDesktopEntryIconsAndMetainfo)
{
    // A desktop entry has the group and key layout of an INI file, so QSettings can read it. An
    // absent file or key gives an empty string, which the checks below reject.
    QSettings desktop(InRoot(QStringLiteral("/usr/share/applications/corvina.desktop")), QSettings::IniFormat);
    desktop.beginGroup(QStringLiteral("Desktop Entry"));
    EXPECT_EQ(desktop.value(QStringLiteral("Exec")).toString(), QStringLiteral("corvina"));
    EXPECT_EQ(desktop.value(QStringLiteral("Icon")).toString(), QStringLiteral("corvina"));
    EXPECT_EQ(desktop.value(QStringLiteral("Type")).toString(), QStringLiteral("Application"));
    for (const char* key : {"Name[it]", "Name[es]", "GenericName[it]", "GenericName[es]", "Comment[it]", "Comment[es]"})
        EXPECT_FALSE(desktop.value(QLatin1String(key)).toString().isEmpty()) << key;

    // The 32-pixel icon is the program's own MAINICON, pixel for pixel; every other size of
    // the icon theme is there at its size.
    const QImage icon(InRoot(QStringLiteral("/usr/share/icons/hicolor/32x32/apps/corvina.png")));
    const QImage own = DecodeIcon(ProgramResource(ProgramIconMainIcon));
    // Without this check two images that both failed to load would compare as equal.
    ASSERT_FALSE(own.isNull());
    ASSERT_EQ(icon.size(), own.size());
    // QImage's comparison also looks at the pixel format, so both are brought to the same one
    // before the pixels are compared.
    EXPECT_EQ(icon.convertToFormat(QImage::Format_ARGB32), own.convertToFormat(QImage::Format_ARGB32));
    for (int size : {16, 22, 24, 48, 64, 128, 256}) {
        // arg() replaces both places of %1, so 16 gives 16x16.
        const QImage sized(InRoot(QStringLiteral("/usr/share/icons/hicolor/%1x%1/apps/corvina.png").arg(size)));
        // An absent or unreadable picture has the size 0x0 and fails here.
        EXPECT_EQ(sized.size(), QSize(size, size)) << size;
    }

    // The scalable icon and the metainfo are well-formed XML of the expected kind.
    struct Xml
    {
        QString path;
        QString root;
    };
    for (const Xml& x : {Xml{QStringLiteral("/usr/share/icons/hicolor/scalable/apps/corvina.svg"), QStringLiteral("svg")},
                         Xml{QStringLiteral("/usr/share/metainfo/corvina.metainfo.xml"), QStringLiteral("component")}}) {
        QFile f(InRoot(x.path));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(x.path);
        QXmlStreamReader xml(&f);
        QString root;
        QStringList launchables;
        // atEnd() also becomes true on a parse error, so a malformed file ends the loop and is
        // reported by hasError() afterwards.
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement) {
                // The first start element of a document is its root; later ones leave the name
                // alone.
                if (root.isEmpty())
                    root = xml.name().toString();
                if (xml.name() == QLatin1String("launchable"))
                    launchables << xml.readElementText();
            }
        }
        EXPECT_FALSE(xml.hasError()) << qPrintable(x.path) << ": " << qPrintable(xml.errorString());
        EXPECT_EQ(root, x.root);
        // Comparing the whole list demands exactly one launchable, the desktop entry checked
        // above.
        if (x.root == QLatin1String("component"))
            EXPECT_EQ(launchables, QStringList{QStringLiteral("corvina.desktop")});
    }
}

TEST_F(PackageTest, CarriesManualPagesDocumentationAndASaneInstalledSize)
{
    for (const char* page : {"corvina", "corvina-cli", "corvina-unit-sim"})
        EXPECT_TRUE(QFileInfo(InRoot(QStringLiteral("/usr/share/man/man1/%1.1.gz").arg(QLatin1String(page)))).isFile())
            << page;
    for (const char* doc : {"copyright", "changelog.gz", "README.md", "serial-link.md"})
        EXPECT_TRUE(QFileInfo(InRoot(QStringLiteral("/usr/share/doc/corvina/") + QLatin1String(doc))).isFile()) << doc;
    QFile copyright(InRoot(QStringLiteral("/usr/share/doc/corvina/copyright")));
    ASSERT_TRUE(copyright.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copyright.readLine().startsWith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"));

    // Installed-Size in KiB, as dpkg counts it: within a KiB per entry of the files' sizes.
    qint64 bytes = 0, entries = 0;
    // The System filter also lists links whose target does not exist. The iterator does not enter
    // linked folders, and Root() itself is not among the entries.
    QDirIterator it(Root(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        ++entries;
        // isFile() looks through a link at its target, so without the second test the programs
        // linked from /usr/bin would be counted twice.
        if (f.isFile() && !f.isSymLink())
            bytes += f.size();
    }
    const qint64 installed = ControlField(Package(), QStringLiteral("Installed-Size")).toLongLong();
    // dpkg rounds each file up to a full KiB and counts other entries as one. Files of 1500 and
    // 100 bytes give 2 + 1 = 3, while 1600 / 1024 is 1: the result lies between 1 and 1 + 2 + 1 =
    // 4. The last 1 leaves room for the package's top folder.
    EXPECT_GE(installed, bytes / 1024);
    EXPECT_LE(installed, bytes / 1024 + entries + 1);
}

namespace {

// The build id readelf -n finds in a file, in hex.
QString BuildId(const QString& File)
{
    QProcess p;
    p.start(QStringLiteral("readelf"), {QStringLiteral("-n"), File});
    if (!p.waitForFinished(30000))
        return QString();
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Build ID: ([0-9a-f]+)")).match(QString::fromLatin1(p.readAllStandardOutput()));
    // A file without a build id gives an empty string, which the caller's length check rejects.
    return m.hasMatch() ? m.captured(1) : QString();
}

// The section table as text, one line per section thanks to -W. For a file readelf cannot open the
// table is empty, so a search in it finds nothing.
QString Sections(const QString& File)
{
    QProcess p;
    p.start(QStringLiteral("readelf"), {QStringLiteral("-S"), QStringLiteral("-W"), File});
    p.waitForFinished(30000);
    return QString::fromLatin1(p.readAllStandardOutput());
}

} // namespace

TEST_F(PackageTest, BinariesAreStrippedWithTheirDebugInformationInTheDbgsymPackage)
{
    QTemporaryDir debug;
    const TRun unpack = Execute(QStringLiteral("dpkg"), {QStringLiteral("-x"), DebugPackage(), debug.path()}, work->path());
    ASSERT_EQ(unpack.Exit, 0) << qPrintable(unpack.Err);
    EXPECT_EQ(ControlField(DebugPackage(), QStringLiteral("Package")), QStringLiteral("corvina-dbgsym"));
    for (const QString& name : kBinaries) {
        const QString file = InRoot(QStringLiteral("/usr/lib/corvina/") + name);
        EXPECT_FALSE(Sections(file).contains(QLatin1String(".debug_info"))) << qPrintable(name);
        const QString id = BuildId(file);
        // This also catches an absent binary, whose empty section table passes the check above.
        // More than two characters are needed because the id is split after the second.
        ASSERT_GT(id.size(), 2) << qPrintable(name);
        // Debuggers look symbols up by build id: the first two digits name the folder and the rest
        // the file, so ab12cd is found at ab/12cd.debug.
        const QString symbols = debug.filePath(QStringLiteral("usr/lib/debug/.build-id/%1/%2.debug").arg(id.left(2), id.mid(2)));
        EXPECT_TRUE(Sections(symbols).contains(QLatin1String(".debug_info"))) << qPrintable(name);
    }

    // The resource libraries carry the same resources as the built ones.
    for (const QString& name : {QStringLiteral("Dizionario\\QorLanguages.dll"), QStringLiteral("ConfigQor.dll")}) {
        // Turns the system's name into the one on disk, Dizionario\QorLanguages.dll into
        // Dizionario/libQorLanguages.so, which fits both the build folder and the package.
        const QString file = PlatformLibraryFileName(name);
        const TResourceDirectory built = TResourceDirectory::ReadFile(QDir(ProgramFolder()).filePath(file));
        const TResourceDirectory packaged =
            TResourceDirectory::ReadFile(InRoot(QStringLiteral("/usr/lib/corvina/")) + file);
        ASSERT_FALSE(built.IsEmpty()) << qPrintable(file);
        // Equal counts rule out additions; the loop then looks up each built resource by type,
        // name and language and compares its data.
        ASSERT_EQ(packaged.Entries().size(), built.Entries().size()) << qPrintable(file);
        for (const TResourceEntry& e : built.Entries())
            EXPECT_EQ(packaged.Find(e.Type, e.Name, e.Language), e.Data) << qPrintable(file);
    }
}

// Lintian's errors fail the case; its warnings must each be one the README explains.
TEST_F(PackageTest, LintianFindsNoErrorAndOnlyExplainedWarnings)
{
    // With --fail-on error, warnings leave the exit code at 0 and are judged line by line below.
    // Lintian gets four minutes instead of the usual thirty seconds.
    const TRun lintian = Execute(QStringLiteral("lintian"), {QStringLiteral("--fail-on"), QStringLiteral("error"), Package()},
                                 work->path(), 240000);
    // -1 means lintian did not start, did not end in time or crashed, so there is no report to
    // judge.
    ASSERT_NE(lintian.Exit, -1) << qPrintable(lintian.Err);
    EXPECT_EQ(lintian.Exit, 0) << qPrintable(lintian.Out + lintian.Err);
    QFile readme(QStringLiteral(PACKAGE_TEST_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString explained = QString::fromUtf8(readme.readAll());
    for (const QString& line : lintian.Out.split(QLatin1Char('\n'))) {
        EXPECT_FALSE(line.startsWith(QLatin1String("E: "))) << qPrintable(line);
        if (line.startsWith(QLatin1String("W: "))) {
            // Lines read "W: package: tag details", so splitting at blanks puts the tag at index
            // 2.
            const QString tag = line.section(QLatin1Char(' '), 2, 2);
            // The backquotes on both sides demand the whole tag: a longer tag in the README that
            // merely contains this one does not explain it.
            EXPECT_TRUE(explained.contains(QLatin1Char('`') + tag + QLatin1Char('`'))) << "unexplained: " << qPrintable(line);
        }
    }
}
