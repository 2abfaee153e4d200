// Resources carried in a library file's own section or at its end: reading, attaching,
// updating, stripping, and files whose resource area is damaged.

#include "LibraryResource.h"
#include "TestFiles.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Reads the lowest byte first. Each byte is widened to quint32 before the shift, as a byte of 0x80
// or more moved up by 24 would not fit a signed int.
quint32 Get32(const QByteArray& b, qsizetype at)
{
    return quint32(quint8(b[at])) | (quint32(quint8(b[at + 1])) << 8) | (quint32(quint8(b[at + 2])) << 16)
           | (quint32(quint8(b[at + 3])) << 24);
}
// The inverse of Get32: 0x01020304 is stored as 04 03 02 01. It overwrites four bytes in place, so
// the tests can change one field without moving the others.
void Set32(QByteArray& b, qsizetype at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xff);
}
quint64 Get64(const QByteArray& b, qsizetype at)
{
    return quint64(Get32(b, at)) | (quint64(Get32(b, at + 4)) << 32);
}

// Trailer fields of a file with a resource area.
struct TTrailer
{
    // At, Area and Directory are offsets from the start of the file, Count is a number of 32-byte
    // entries, and Pool is the size of the name pool in bytes.
    qsizetype At, Area, Directory, Count, Pool;
};
TTrailer TrailerOf(const QByteArray& f)
{
    // The trailer is the last 40 bytes: area offset at 8, directory offset at 16, both 64 bits
    // wide, then entry count at 24, pool size at 28 and the CRC at 32. The file must have at least
    // 40 bytes, which the callers ensure.
    const qsizetype at = f.size() - 40;
    return {at, qsizetype(Get64(f, at + 8)), qsizetype(Get64(f, at + 16)), qsizetype(Get32(f, at + 24)),
            qsizetype(Get32(f, at + 28))};
}
// Makes the CRC match again, so that only the structural checks can catch a change.
void FixCrc(QByteArray& f)
{
    // The CRC covers the area from its start up to the trailer and leaves the trailer out. A
    // changed trailer field therefore needs no new CRC, but the offsets in the trailer must still
    // be right when this is called.
    const TTrailer t = TrailerOf(f);
    Set32(f, t.At + 32, ResourceCrc32(f.constData() + t.Area, t.At - t.Area));
}

TResourceDirectory Sample()
{
    // Covers the cases a lookup must tell apart: one name in two languages, a name that is a text,
    // and a longer block. The Italian bitmap is set before the English one, and a lookup without a
    // language relies on that order.
    TResourceDirectory d;
    d.Set({TResourceName(RT_BITMAP), TResourceName(10020), LANG_ITALIAN, QByteArray("flag-it")});
    d.Set({TResourceName(RT_GROUP_ICON), TResourceName("MAINICON"), LANG_ITALIAN, QByteArray("icon")});
    d.Set({TResourceName(RT_ANIMATION), TResourceName(10003), LANG_ITALIAN, QByteArray(3000, 'a')});
    d.Set({TResourceName(RT_BITMAP), TResourceName(10020), LANG_ENGLISH_US, QByteArray("flag-en")});
    return d;
}

class LibraryResourceTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
};

} // namespace

TEST_F(LibraryResourceTest, AttachedResourcesReadBackByTypeNameAndLanguage)
{
    const QString file = dir.filePath(QStringLiteral("plain.bin"));
    const QByteArray original("linked bytes that the loader maps");
    ASSERT_TRUE(WriteAll(file, original));
    ASSERT_TRUE(WriteResourceArea(file, Sample()));

    const TResourceDirectory d = TResourceDirectory::ReadFile(file);
    ASSERT_EQ(d.Entries().size(), 4);
    EXPECT_EQ(d.Find(RT_BITMAP, 10020, LANG_ITALIAN), QByteArray("flag-it"));
    EXPECT_EQ(d.Find(RT_BITMAP, 10020, LANG_ENGLISH_US), QByteArray("flag-en"));
    EXPECT_EQ(d.Find(RT_BITMAP, 10020), QByteArray("flag-it")); // any language: the first
    EXPECT_EQ(d.Find(RT_GROUP_ICON, "mainicon"), QByteArray("icon")); // names ignore case
    // The animation type is itself a text, so it too is found whatever its case.
    EXPECT_EQ(d.Find(TResourceName("avi"), 10003)->size(), 3000);
    EXPECT_FALSE(d.Find(RT_BITMAP, 10021));
    // A language that is asked for must match; there is no falling back to another one.
    EXPECT_FALSE(d.Find(RT_BITMAP, 10020, 0x0407));
    EXPECT_FALSE(d.Find(RT_GROUP_ICON, 10003)); // a number is not the text of that number
    EXPECT_TRUE(ReadAll(file).startsWith(original));
}

TEST_F(LibraryResourceTest, AttachingAgainReplacesTheAreaAndAnEmptyDirectoryRemovesIt)
{
    const QString file = dir.filePath(QStringLiteral("plain.bin"));
    const QByteArray original("linked part");
    ASSERT_TRUE(WriteAll(file, original));
    ASSERT_TRUE(WriteResourceArea(file, Sample()));
    // The second write has to find the first area and replace it. If it appended another one, the
    // file would grow each time.
    const qint64 once = QFileInfo(file).size();
    ASSERT_TRUE(WriteResourceArea(file, Sample()));
    EXPECT_EQ(QFileInfo(file).size(), once);

    ASSERT_TRUE(WriteResourceArea(file, TResourceDirectory()));
    EXPECT_EQ(ReadAll(file), original);
    TResourceDirectory d;
    // Starts at an impossible value, so the check below shows that the length of the linked part
    // is reported even when there is no area.
    qint64 linked = -1;
    EXPECT_EQ(ReadResourceArea(file, d, linked), TResourceArea::None);
    EXPECT_EQ(linked, original.size());
}

TEST_F(LibraryResourceTest, UpdateReplacesOneBlockKeepsTheRestAndTheLibraryStillLoads)
{
    const QString file = CopyInto(dir, BuiltLanguageLibrary());
    const QByteArray before = ReadAll(file);
    const TResourceDirectory old = TResourceDirectory::ReadFile(file);
    ASSERT_FALSE(old.IsEmpty());
    qint64 linked = 0;
    TResourceDirectory ignored;
    // The linked length is where an appended area begins. This library carries its resources in a
    // section, so the length is the whole file and the comparison further down covers all of its
    // original bytes.
    ASSERT_EQ(ReadResourceArea(file, ignored, linked), TResourceArea::Valid);

    TStringBlock texts;
    // Block 1 holds the string ids 0 to 15, so place 3 is id 3, a text of the first language. The
    // block is replaced as a whole, which leaves its other fifteen texts empty.
    texts[3] = QStringLiteral("Nuovo testo");
    TResourceUpdate update;
    ASSERT_TRUE(update.Begin(file));
    ASSERT_TRUE(update.Replace({TResourceName(RT_STRING), TResourceName(1), LANG_ENGLISH_US, EncodeStringBlock(texts)}));
    ASSERT_TRUE(update.Commit());

    const QByteArray after = ReadAll(file);
    EXPECT_EQ(after.left(linked), before.left(linked)); // the linked part is untouched
    const TResourceDirectory now = TResourceDirectory::ReadFile(file);
    // Replacing an existing type, name and language must not add an entry; the loop then shows
    // that only this block changed.
    ASSERT_EQ(now.Entries().size(), old.Entries().size());
    for (const TResourceEntry& e : old.Entries()) {
        const auto data = now.Find(e.Type, e.Name, e.Language);
        ASSERT_TRUE(data);
        if (e.Type == TResourceName(RT_STRING) && e.Name == TResourceName(1))
            EXPECT_EQ(*data, EncodeStringBlock(texts));
        else
            EXPECT_EQ(*data, e.Data) << qPrintable(e.Name.ToString());
    }
    // The update must keep the file's permissions as well as its contents.
    EXPECT_TRUE(QFileInfo(file).permission(QFile::ExeOwner));

    // The loader has to accept the file with the resource area behind the linked part, and its
    // exported functions must still work.
    TLibraryModule module;
    ASSERT_TRUE(module.Load(file));
    auto count = reinterpret_cast<void (*)(int*)>(module.Resolve("_MaxStrings"));
    ASSERT_NE(count, nullptr);
    int n = 0;
    count(&n);
    EXPECT_EQ(n, kTextsPerLanguage);
    EXPECT_EQ(FindStringResource(TResourceDirectory::ReadModule(module), 3), QStringLiteral("Nuovo testo"));
}

TEST_F(LibraryResourceTest, UpdateRefusesMissingFilesEmptyDataAndCommitWithoutBegin)
{
    TResourceUpdate update;
    EXPECT_FALSE(update.Commit());
    EXPECT_FALSE(update.Begin(dir.filePath(QStringLiteral("absent.so"))));
    const QString file = CopyInto(dir, BuiltLanguageLibrary());
    const QByteArray before = ReadAll(file);
    ASSERT_TRUE(update.Begin(file));
    EXPECT_FALSE(update.Replace({TResourceName(RT_STRING), TResourceName(1), LANG_ENGLISH_US, QByteArray()}));
    // Neither Begin nor the refused Replace may write to the file; changes reach it only through
    // Commit.
    EXPECT_EQ(ReadAll(file), before);
}

// Every damaged copy carries no resources, refuses an update and is left as it was. The
// branding library's resources, appended to a file without a section of its own.
TEST_F(LibraryResourceTest, DamagedAreasGiveNotFoundAndAreNeverUpdated)
{
    const QString plain = dir.filePath(QStringLiteral("appended.bin"));
    ASSERT_TRUE(WriteAll(plain, QByteArray(100, 'x')));
    ASSERT_TRUE(WriteResourceArea(plain, TResourceDirectory::ReadFile(BuiltBrandingLibrary())));
    const QByteArray good = ReadAll(plain);
    // TrailerOf reads the last 40 bytes without checking the length.
    ASSERT_GT(good.size(), 40);
    const TTrailer t = TrailerOf(good);
    const qsizetype firstEntry = t.Directory;
    // Entries are 32 bytes each, so the last of twelve starts 352 bytes after the first.
    const qsizetype lastEntry = t.Directory + (t.Count - 1) * 32;

    // Changes to the trailer lie outside the CRC, so the checks on the fields themselves must
    // catch them. The cases marked as fixed change a directory entry and renew the CRC, since
    // otherwise the checksum alone would refuse them and the entry checks would never be reached.
    const std::vector<std::pair<const char*, std::function<void(QByteArray&)>>> damages = {
        {"one byte cut off", [](QByteArray& f) { f.chop(1); }},
        {"trailer cut off", [](QByteArray& f) { f.chop(40); }},
        {"cut in half", [](QByteArray& f) { f.truncate(f.size() / 2); }},
        {"data byte changed", [&](QByteArray& f) { f[t.Area + 5] = char(~f[t.Area + 5]); }},
        {"area offset past the directory", [&](QByteArray& f) { Set32(f, t.At + 8, quint32(t.Directory + 1)); }},
        {"area offset past the file", [&](QByteArray& f) { Set32(f, t.At + 8, 0xfffffff0u); Set32(f, t.At + 12, 0xffu); }},
        {"directory offset inside the trailer", [&](QByteArray& f) { Set32(f, t.At + 16, quint32(t.At + 4)); }},
        {"huge entry count", [&](QByteArray& f) { Set32(f, t.At + 24, 0x7fffffffu); }},
        {"pool size off by one", [&](QByteArray& f) { Set32(f, t.At + 28, quint32(t.Pool + 1)); }},
        {"entry data past the directory (CRC fixed)",
         [&](QByteArray& f) { Set32(f, lastEntry + 24, quint32(t.Directory - t.Area)); FixCrc(f); }},
        {"entry size beyond everything (CRC fixed)",
         [&](QByteArray& f) { Set32(f, firstEntry + 28, 0xffffffffu); FixCrc(f); }},
        {"name past the pool (CRC fixed)", [&](QByteArray& f) {
             // The entry whose name is a text: MAINICON.
             for (qsizetype e = firstEntry; e <= lastEntry; e += 32)
                 if (quint8(f[e + 14]) != 0) {
                     // Valid offsets end at the pool size minus one, so this is the first one
                     // outside.
                     Set32(f, e + 16, quint32(t.Pool));
                     break;
                 }
             FixCrc(f);
         }},
    };
    for (const auto& [what, damage] : damages) {
        SCOPED_TRACE(what);
        QByteArray bad = good;
        damage(bad);
        const QString file = dir.filePath(QStringLiteral("damaged.so"));
        ASSERT_TRUE(WriteAll(file, bad));
        const TResourceDirectory d = TResourceDirectory::ReadFile(file);
        EXPECT_TRUE(d.IsEmpty());
        EXPECT_FALSE(d.Find(RT_BITMAP, 10005));
        TResourceUpdate update;
        // Begin may accept a damaged copy only if the file reads as having no area at all; in
        // every other case it must refuse and leave the bytes alone.
        if (update.Begin(file)) {
            // Only a file whose trailer is gone altogether looks like one without resources.
            TResourceDirectory none;
            qint64 linked = 0;
            EXPECT_EQ(ReadResourceArea(file, none, linked), TResourceArea::None);
        } else {
            EXPECT_EQ(ReadAll(file), bad);
        }
    }
}

TEST(StringBlockTest, EncodesSixteenLengthPrefixedUtf16Entries)
{
    TStringBlock texts;
    texts[0] = QStringLiteral("Ab");
    texts[15] = QStringLiteral("\u00f1");
    const QByteArray data = EncodeStringBlock(texts);
    // Every entry has a two-byte length, even an empty one: 2 + 4 for "Ab", 28 for the fourteen
    // empty texts and 2 + 2 for the last, 38 bytes in all.
    ASSERT_EQ(data.size(), 2 + 4 + 14 * 2 + 2 + 2);
    // The size is given because the text holds zero bytes. The literal is split before "b", which
    // would otherwise be read as another hex digit of \x00.
    EXPECT_EQ(data.left(6), QByteArray("\x02\x00" "A\x00" "b\x00", 6));
    EXPECT_EQ(data.right(4), QByteArray("\x01\x00\xf1\x00", 4));

    TStringBlock back;
    EXPECT_TRUE(DecodeStringBlock(data, back));
    EXPECT_EQ(back, texts);
}

TEST(StringBlockTest, TruncatedBlockKeepsOnlyTheWholeEntries)
{
    TStringBlock texts;
    texts[0] = QStringLiteral("one");
    texts[1] = QStringLiteral("two");
    const QByteArray data = EncodeStringBlock(texts);
    TStringBlock back;
    // 13 bytes hold the first entry whole (2 + 6), the second one's length and half of its six
    // bytes. The result is false, yet the first text is kept.
    EXPECT_FALSE(DecodeStringBlock(data.left(2 + 6 + 2 + 3), back));
    EXPECT_EQ(back[0], QStringLiteral("one"));
    EXPECT_TRUE(back[1].isEmpty());
    // A length of 65535 with nothing behind it must not be believed.
    EXPECT_FALSE(DecodeStringBlock(QByteArray("\xff\xff", 2), back));

    // One text over the limit makes the whole block empty. TResourceUpdate::Replace refuses empty
    // data, so such a block cannot get into a file by that way.
    texts[2] = QString(MaxStringResourceLength + 1, u'x');
    EXPECT_TRUE(EncodeStringBlock(texts).isEmpty());
}

TEST(VersionRecordTest, RoundTripsAndRejectsTruncatedData)
{
    TVersionRecord v;
    v.FileVersion = {1, 0, 0, 7};
    v.ProductVersion = {1, 0, 0, 7};
    v.StringTableKey = QStringLiteral("041004E4");
    // One string is present but empty. Decoding must keep it apart from a missing one, which gives
    // no value, as the two checks below show.
    v.Strings = {{QStringLiteral("FileVersion"), QStringLiteral("1.0.0.7")}, {QStringLiteral("Written by"), QString()}};
    v.Translations = {{0x0410, 0x04E4}};
    const QByteArray data = v.Encode();
    const auto back = TVersionRecord::Decode(data);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->FileVersion, v.FileVersion);
    EXPECT_EQ(back->StringTableKey, v.StringTableKey);
    EXPECT_EQ(back->Value(QStringLiteral("Written by")), QString());
    EXPECT_FALSE(back->Value(QStringLiteral("Comments")));
    EXPECT_EQ(back->Translations, v.Translations);
    // No shorter length is accepted, so a record cut at any byte is refused as a whole and not
    // returned in part.
    for (qsizetype n = 0; n < data.size(); ++n)
        EXPECT_FALSE(TVersionRecord::Decode(data.left(n))) << n;
}

// Every single-bit change of the directory, pool or trailer, with the CRC made to match again
// where the change is inside the area: the file either still reads with every entry's data
// taken from the file (entries may then share bytes), or reads as damaged; nothing is read
// outside it (the sanitizer build checks that).
TEST_F(LibraryResourceTest, EveryBitFlipOfTheDirectoryIsCaught)
{
    const QString plain = dir.filePath(QStringLiteral("plain.bin"));
    ASSERT_TRUE(WriteAll(plain, QByteArray("linked")));
    ASSERT_TRUE(WriteResourceArea(plain, Sample()));
    const QByteArray good = ReadAll(plain);
    const TTrailer t = TrailerOf(good);
    const QString file = dir.filePath(QStringLiteral("flipped.bin"));
    int damaged = 0;
    // Starts at the directory: the bytes before it are entry data, where a change with a matching
    // CRC is simply other data and nothing a reader could notice.
    for (qsizetype at = t.Directory; at < good.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            QByteArray bad = good;
            bad[at] = char(bad[at] ^ (1 << bit));
            // The trailer is not covered by the CRC and is left as flipped. That includes the
            // stored CRC itself, which then no longer matches.
            if (at < t.At)
                FixCrc(bad);
            ASSERT_TRUE(WriteAll(file, bad));
            TResourceDirectory d;
            qint64 linked = 0;
            const TResourceArea area = ReadResourceArea(file, d, linked);
            if (area == TResourceArea::Valid) {
                // Data has to come from behind the linked part. The last occurrence is taken, as a
                // short block may also appear earlier in the file by chance. A flipped size can
                // leave an entry empty, which is allowed.
                for (const TResourceEntry& e : d.Entries())
                    EXPECT_TRUE(e.Data.isEmpty() || bad.lastIndexOf(e.Data) >= linked) << at << ':' << bit;
                EXPECT_LE(linked, bad.size());
            } else {
                EXPECT_TRUE(d.IsEmpty());
                ++damaged;
            }
        }
    }
    // Without this a reader that accepted every change could pass.
    EXPECT_GT(damaged, 0);
}

namespace {
// Only its address is used: it lies in the test program and so stands for the module the program
// itself is.
int MarkerInThisProgram = 0;
}

// The resources of the module that holds an address: the loaded library's, or the program's
// own, whatever name the program was started by and whichever the current folder is.
TEST(ModuleResourcesTest, AnAddressGivesTheResourcesOfItsLibraryOrOfTheProgram)
{
    TLibraryModule library;
    ASSERT_TRUE(library.Load(QStringLiteral("Dizionario\\QorLanguages.dll")));
    // Ids run on from one language to the next, so adding the texts of one language to 3 gives
    // text 3 of the second, English.
    EXPECT_EQ(FindStringResource(TResourceDirectory::ReadModuleOf(library.Resolve("_MaxStrings")), kTextsPerLanguage + 3),
              QStringLiteral("MAIN MENU"));
    EXPECT_TRUE(TResourceDirectory::ReadModuleOf(nullptr).IsEmpty());

    const QByteArray own = ReadAll(QStringLiteral(SERVICES_TEST_PROGRAM_RESOURCE));
    ASSERT_FALSE(own.isEmpty());
    QTemporaryDir elsewhere;
    const QString started = QDir::currentPath();
    // The folder is changed only for this one read, so a program path taken relative to it would
    // fail. It is set back before the result is checked, so that later tests find their files.
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    const TResourceDirectory program = TResourceDirectory::ReadModuleOf(&MarkerInThisProgram);
    QDir::setCurrent(started);
    EXPECT_EQ(program.Find(10, "SERVICES_TESTS"), own);
}

// The same from a copy of this program started by a relative name from its own folder.
TEST(ModuleResourcesTest, ProgramStartedByARelativeNameFindsItsOwnResources)
{
    // The child has this variable set, so even if its filter let this test through it would not
    // start another child.
    if (qEnvironmentVariableIsSet("SERVICES_TEST_CHILD"))
        GTEST_SKIP() << "runs only in the parent";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SERVICES_TEST_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The relative name is resolved in the child's working folder, which therefore has to be the
    // one the program is in.
    child.setWorkingDirectory(QCoreApplication::applicationDirPath());
    child.start(QStringLiteral("./") + QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                {QStringLiteral("--gtest_filter=ModuleResourcesTest.AnAddressGivesTheResourcesOfItsLibraryOrOfTheProgram")});
    ASSERT_TRUE(child.waitForStarted(10000));
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << qPrintable(output);
    // The exit code alone is not enough: a filter that matches no test can also end with 0. The
    // output has to say that one test ran and passed.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << qPrintable(output);
}

namespace {

// Returns the output and error text together. A failure is marked in front, so for a tool that
// prints nothing on success an empty result means that it worked.
QByteArray RunTool(const QString& Program, const QStringList& Arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(Program, Arguments);
    // The exit code has a meaning only after a normal exit, so that is tested before it.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QByteArray("failed: ") + p.readAll();
    return p.readAll();
}

} // namespace

// The built libraries carry their resources in their own section, which the package's strip
// keeps: a stripped copy has every resource and loses its debug information.
TEST_F(LibraryResourceTest, BuiltLibrariesKeepTheirResourcesWhenStripped)
{
    for (const QString& built : {BuiltBrandingLibrary(), BuiltLanguageLibrary()}) {
        SCOPED_TRACE(qPrintable(built));
        const TResourceDirectory original = TResourceDirectory::ReadFile(built);
        ASSERT_FALSE(original.IsEmpty());
        TResourceDirectory area;
        qint64 linked = 0;
        ASSERT_EQ(ReadResourceArea(built, area, linked), TResourceArea::Valid);
        EXPECT_EQ(linked, QFileInfo(built).size()); // nothing appended
        const QString copy = CopyInto(dir, built);
        // The tool works on the file in place, hence on a copy and not on the built library.
        const QByteArray stripped = RunTool(QStringLiteral("strip"), {QStringLiteral("--strip-unneeded"), copy});
        ASSERT_TRUE(stripped.isEmpty()) << stripped.constData();
        const QByteArray sections = RunTool(QStringLiteral("readelf"), {QStringLiteral("-S"), QStringLiteral("-W"), copy});
        EXPECT_FALSE(sections.contains(".debug_info")) << sections.constData();
        // Looks at the section table before the contents, so a failure shows whether the section
        // was dropped or its data was changed.
        EXPECT_TRUE(sections.contains(ResourceSectionName)) << sections.constData();
        const TResourceDirectory kept = TResourceDirectory::ReadFile(copy);
        ASSERT_EQ(kept.Entries().size(), original.Entries().size());
        for (const TResourceEntry& e : original.Entries())
            EXPECT_EQ(kept.Find(e.Type, e.Name, e.Language), e.Data);
        QFile::remove(copy);
    }
}

// An update of a file whose resources are in its section appends the whole directory, which
// then wins; damage inside the section reads as damaged, and the update is refused.
TEST_F(LibraryResourceTest, SectionResourcesUpdateByAppendingAndDamageIsCaught)
{
    const QString file = CopyInto(dir, BuiltBrandingLibrary());
    const TResourceDirectory original = TResourceDirectory::ReadFile(file);
    TResourceUpdate update;
    ASSERT_TRUE(update.Begin(file));
    ASSERT_TRUE(update.Replace({TResourceName(RT_BITMAP), TResourceName(10005), LANG_ITALIAN, QByteArray("new")}));
    ASSERT_TRUE(update.Commit());
    const TResourceDirectory now = TResourceDirectory::ReadFile(file);
    EXPECT_EQ(now.Find(RT_BITMAP, 10005, LANG_ITALIAN), QByteArray("new"));
    // The appended directory has to hold all the entries and not just the new one, because the
    // section is no longer consulted once it is there.
    EXPECT_EQ(now.Entries().size(), original.Entries().size());

    // The section's trailer is the only "CRVRSRC1" before the section table.
    QByteArray bytes = ReadAll(BuiltBrandingLibrary());
    const qsizetype trailer = bytes.indexOf("CRVRSRC1");
    ASSERT_GT(trailer, 20);
    // The byte lies before the trailer, in the part the CRC covers, and inverting it is sure to
    // change it. The CRC is left as it was, so the two must disagree.
    bytes[trailer - 20] = char(~bytes[trailer - 20]);
    const QString damaged = dir.filePath(QStringLiteral("damaged-section.so"));
    ASSERT_TRUE(WriteAll(damaged, bytes));
    TResourceDirectory none;
    qint64 linked = 0;
    // The answer must be Damaged and not None: None would make the file look like one without
    // resources, and an update would then start from an empty directory and lose the rest.
    EXPECT_EQ(ReadResourceArea(damaged, none, linked), TResourceArea::Damaged);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_FALSE(update.Begin(damaged));
}
