// The built branding library's pictures and version record, the program's own animation and
// icon, and what a missing library or picture gives.

#include "ProgramResources.h"
#include "ResourcePictures.h"
#include "TestFiles.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// Little-endian: the bytes 18 00 give 24. The step through quint8 matters where char is signed,
// since a byte of 0x80 or more would otherwise set all the high bits of the result.
quint16 Get16(const QByteArray& b, qsizetype at)
{
    return quint16(quint8(b[at]) | (quint8(b[at + 1]) << 8));
}

class BrandingLibraryTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so the tests can use the directory
    // without checking again that it was read.
    void SetUp() override
    {
        ASSERT_TRUE(module.Load(QStringLiteral("ConfigQor.dll")));
        resources = TResourceDirectory::ReadModule(module);
        ASSERT_FALSE(resources.IsEmpty());
    }
    TLibraryModule module;
    TResourceDirectory resources;
};

// Each channel may be off by up to 39. That separates green from white, but not close shades:
// (170, 21, 27) and (206, 43, 55) differ by 36, 22 and 28 and count as near.
bool Near(QRgb a, QColor b)
{
    return std::abs(qRed(a) - b.red()) < 40 && std::abs(qGreen(a) - b.green()) < 40 && std::abs(qBlue(a) - b.blue()) < 40;
}

} // namespace

TEST_F(BrandingLibraryTest, BitmapsHaveTheirSizesAt24BitsPerPixel)
{
    struct Case { TResourceName name; int width, height; };
    const std::vector<Case> cases = {{10020, 53, 36}, {10021, 53, 36}, {10022, 53, 36}, {10005, 600, 150},
                                     {10004, 210, 56}, {TResourceName("IDENT_ABOUT_DORVASK_BMP"), 636, 299}};
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.name.ToString()));
        const auto data = resources.Find(RT_BITMAP, c.name, LANG_ITALIAN);
        ASSERT_TRUE(data);
        // 54 bytes are the 14-byte file header and the 40-byte information header of a BMP file.
        // The depth stands 14 bytes into the second one, hence offset 28, so the stored data has
        // to begin with the file header.
        ASSERT_GT(data->size(), 54);
        EXPECT_EQ(Get16(*data, 28), 24); // bits per pixel of the bitmap header
        const QImage img = LoadBitmapResource(resources, c.name);
        EXPECT_EQ(img.size(), QSize(c.width, c.height));
    }
}

TEST_F(BrandingLibraryTest, GlyphsShowTheFlagsOfTheirLanguages)
{
    const QImage italy = LoadBitmapResource(resources, 10020 + 0);
    const QImage english = LoadBitmapResource(resources, 10020 + 1);
    const QImage spain = LoadBitmapResource(resources, 10020 + 2);
    // On a picture 53 wide and 36 high, columns 5, 26 and 47 fall in the left, middle and right
    // third, and row 18 is halfway down, clear of the borders between the stripes.
    EXPECT_TRUE(Near(italy.pixel(5, 18), QColor(0, 146, 70)));
    EXPECT_TRUE(Near(italy.pixel(26, 18), Qt::white));
    EXPECT_TRUE(Near(italy.pixel(47, 18), QColor(206, 43, 55)));
    EXPECT_TRUE(Near(english.pixel(26, 18), QColor(200, 16, 46))); // the red cross
    // Either of two points near the upper left corner may show the blue; one match is enough.
    EXPECT_TRUE(Near(english.pixel(10, 3), QColor(1, 33, 105)) || Near(english.pixel(14, 2), QColor(1, 33, 105)));
    // Row 2 lies in the upper red band and row 18 in the yellow middle one.
    EXPECT_TRUE(Near(spain.pixel(26, 2), QColor(170, 21, 27)));
    EXPECT_TRUE(Near(spain.pixel(26, 18), QColor(241, 191, 0)));
}

TEST_F(BrandingLibraryTest, IconsHaveTheirSizesAndColourDepths)
{
    struct Case { TResourceName name; int size, bits; };
    const std::vector<Case> cases = {{10002, 32, 4}, {TResourceName("MAINICON"), 32, 4}, {10001, 32, 8}, {10006, 64, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.name.ToString()));
        const auto data = resources.Find(RT_GROUP_ICON, c.name, LANG_ITALIAN);
        ASSERT_TRUE(data);
        // An icon file starts with a 6-byte header, with the image count at offset 4, and one
        // 16-byte entry per image, with the depth 6 bytes into it. For one image that makes 22
        // bytes, and the picture has to follow them.
        ASSERT_GT(data->size(), 22);
        EXPECT_EQ(Get16(*data, 4), 1);          // one image
        EXPECT_EQ(Get16(*data, 6 + 6), c.bits); // its bits per pixel
        EXPECT_EQ(LoadIconResource(resources, c.name).size(), QSize(c.size, c.size));
    }
}

TEST_F(BrandingLibraryTest, AnimationHasNineFramesOf200Milliseconds)
{
    const TAnimation a = LoadAnimationResource(resources, 10003);
    ASSERT_EQ(a.Frames.size(), 9);
    EXPECT_EQ(a.FrameMilliseconds, 200);
    // Gathered over all frames, so the limit of 16 holds for the whole animation and not just for
    // one picture.
    QSet<QRgb> colours;
    for (const QImage& f : a.Frames) {
        EXPECT_EQ(f.size(), QSize(120, 32));
        for (int y = 0; y < f.height(); ++y)
            for (int x = 0; x < f.width(); ++x)
                colours.insert(f.pixel(x, y));
    }
    EXPECT_LE(colours.size(), 16);
    EXPECT_NE(a.Frames[0], a.Frames[1]); // it moves
    const auto raw = resources.Find(RT_ANIMATION, 10003, LANG_ITALIAN);
    ASSERT_TRUE(raw);
    EXPECT_TRUE(raw->startsWith("RIFF"));
}

TEST_F(BrandingLibraryTest, VersionRecordIs1007)
{
    const auto data = resources.Find(RT_VERSION, 1, LANG_ITALIAN);
    ASSERT_TRUE(data);
    const auto v = TVersionRecord::Decode(*data);
    ASSERT_TRUE(v);
    const std::array<quint16, 4> version = {1, 0, 0, 7};
    EXPECT_EQ(v->FileVersion, version);
    EXPECT_EQ(v->ProductVersion, version);
    EXPECT_EQ(v->FileOS, 4u);
    EXPECT_EQ(v->FileType, 1u);
    // The key spells the language 0x0410 and the code page 0x04E4 as eight hex digits, the same
    // pair the translation list holds. A change to one needs the other.
    EXPECT_EQ(v->StringTableKey, QStringLiteral("041004E4"));
    EXPECT_EQ(v->Value(QStringLiteral("FileVersion")), QStringLiteral("1.0.0.7"));
    // The text differs from the numeric product version checked above, which ends in 7; both are
    // expected as they stand.
    EXPECT_EQ(v->Value(QStringLiteral("ProductVersion")), QStringLiteral("1.0.0.0"));
    // These keys must be present with an empty text. A missing key gives no value at all, which
    // does not equal an empty string.
    for (const char* key : {"CompanyName", "FileDescription", "InternalName", "LegalCopyright", "LegalTrademarks",
                            "OriginalFilename", "ProductName", "Comments", "Written by"})
        EXPECT_EQ(v->Value(QString::fromLatin1(key)), QString()) << key;
    // The nine empty texts and the two versions make 11, so an additional key fails here.
    EXPECT_EQ(v->Strings.size(), 11);
    ASSERT_EQ(v->Translations.size(), 1);
    EXPECT_EQ(v->Translations[0], (QPair<quint16, quint16>(0x0410, 0x04E4)));
}

TEST_F(BrandingLibraryTest, EveryResourceIsItalianAndTheTableIsComplete)
{
    // Six bitmaps, four icon groups, one animation and one version record, as the tests above look
    // them up.
    EXPECT_EQ(resources.Entries().size(), 12);
    for (const TResourceEntry& e : resources.Entries())
        EXPECT_EQ(e.Language, LANG_ITALIAN) << qPrintable(e.Name.ToString());
}

TEST_F(BrandingLibraryTest, TheProgramCarriesTheSameAnimationAndIcon)
{
    const QByteArray animation = ProgramResource(ProgramAnimation10003);
    // The fallback text keeps an animation missing from the library from comparing equal to an
    // empty program resource.
    EXPECT_EQ(animation, resources.Find(RT_ANIMATION, 10003).value_or(QByteArray("none")));
    EXPECT_EQ(DecodeAnimation(animation).Frames.size(), 9);
    const QImage icon = DecodeIcon(ProgramResource(ProgramIconMainIcon));
    EXPECT_EQ(icon.size(), QSize(32, 32));
    EXPECT_EQ(icon, LoadIconResource(resources, 10002));
    EXPECT_TRUE(ProgramResource(":/corvina/absent").isEmpty());
}

TEST(BrandingMissingTest, WithoutTheLibraryThereIsNoIconGlyphOrPicture)
{
    QTemporaryDir empty;
    TLibraryModule module;
    // The failed load leaves the module without a library, and reading resources from it must give
    // an empty directory, not an error.
    EXPECT_FALSE(module.Load(QDir(empty.path()).filePath(QStringLiteral("ConfigQor.dll"))));
    const TResourceDirectory none = TResourceDirectory::ReadModule(module);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_TRUE(LoadIconResource(none, 10002).isNull());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(LoadBitmapResource(none, 10020 + i).isNull());
    EXPECT_TRUE(LoadBitmapResource(none, 10005).isNull());
    // The program's own animation does not depend on the library.
    EXPECT_EQ(DecodeAnimation(ProgramResource(ProgramAnimation10003)).Frames.size(), 9);
}

TEST(BrandingMissingTest, ALibraryWithoutOneGlyphKeepsTheOthers)
{
    QTemporaryDir dir;
    const QString copy = CopyInto(dir, BuiltBrandingLibrary());
    TResourceDirectory kept;
    // Both type and name are compared, since the same number may also name a resource of another
    // type.
    for (const TResourceEntry& e : TResourceDirectory::ReadFile(copy).Entries())
        if (!(e.Type == TResourceName(RT_BITMAP) && e.Name == TResourceName(10022)))
            kept.Set(e);
    // The copy still has picture 10022 in its own section. The appended directory takes precedence
    // as a whole, so an entry left out of it is gone for the reader.
    ASSERT_TRUE(WriteResourceArea(copy, kept));

    TLibraryModule module;
    ASSERT_TRUE(module.Load(copy));
    const TResourceDirectory r = TResourceDirectory::ReadModule(module);
    EXPECT_TRUE(LoadBitmapResource(r, 10022).isNull());
    EXPECT_EQ(LoadBitmapResource(r, 10020).size(), QSize(53, 36));
    EXPECT_EQ(LoadBitmapResource(r, 10021).size(), QSize(53, 36));
}

TEST(AnimationDecodeTest, DamagedFilesGiveNoFrames)
{
    const QByteArray good = ProgramResource(ProgramAnimation10003);
    ASSERT_FALSE(good.isEmpty());
    // 11 bytes are one short of the 12-byte RIFF header. The longer cuts may leave some whole
    // frames, so the check asks only for fewer than nine.
    for (qsizetype n : {qsizetype(0), qsizetype(11), qsizetype(100), good.size() / 2, good.size() - 200}) {
        const TAnimation a = DecodeAnimation(good.left(n));
        EXPECT_LT(a.Frames.size(), 9) << n;
    }
    QByteArray wrongDepth = good;
    const qsizetype strf = good.indexOf("strf");
    ASSERT_GT(strf, 0);
    // The chunk's name and size take 8 bytes, and the depth is 14 bytes into the bitmap header
    // that follows.
    wrongDepth[strf + 8 + 14] = 3; // 3 bits per pixel
    EXPECT_TRUE(DecodeAnimation(wrongDepth).IsEmpty());
    QByteArray bigChunk = good;
    // The size is little-endian at offsets 4 to 7 of the chunk. With 0xff lowest and 0x7f highest
    // it is over two billion, far past the end of the file, yet still positive as a signed 32-bit
    // number.
    bigChunk[strf + 4] = char(0xff);
    bigChunk[strf + 7] = char(0x7f);
    EXPECT_TRUE(DecodeAnimation(bigChunk).IsEmpty());
}
