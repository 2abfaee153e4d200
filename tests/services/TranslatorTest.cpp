// The translator over the built language library, a copy of it for writing texts, and
// libraries that are missing or report other counts.

#include "Translator.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

namespace {

// The path the main window gives: the program's folder, then the system's name.
QString LanguageDllIn(const QString& Folder)
{
    // The name keeps its backslash and its .dll ending on every platform, while UseCopy() stores
    // the copy under the platform's own file name. A load therefore has to map the one to the
    // other.
    return QDir(Folder).filePath(QStringLiteral("Dizionario\\QorLanguages.dll"));
}

class TranslatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With nothing loaded yet, setting the name does not load, so the load is a step of its
        // own. When it fails, the test body does not run.
        t.SetDllName(LanguageDllIn(ProgramFolder()));
        ASSERT_TRUE(t.LoadLanguageLibrary());
    }
    // A copy of the language library below a temporary program folder; DllName points at it.
    void UseCopy()
    {
        // CopyInto() creates no folders, so without this one the copy would fail.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Dizionario")));
        copy = CopyInto(dir, BuiltLanguageLibrary(), QStringLiteral("Dizionario/") + QFileInfo(BuiltLanguageLibrary()).fileName());
        // SetUp() left a library loaded, so setting the name reloads at once, now from the copy.
        t.SetDllName(LanguageDllIn(dir.path()));
        ASSERT_TRUE(t.IsLibraryLoaded());
    }

    TTranslator t;
    QTemporaryDir dir;
    // Empty until UseCopy() has run. The tests that change a library work on this file, so the
    // built one stays as it was for the other tests.
    QString copy;
};

} // namespace

TEST_F(TranslatorTest, LoadsCountsAndLooksUpByLanguageAndIndex)
{
    EXPECT_EQ(t.MaxLanguages(), 3);
    EXPECT_EQ(t.MaxStrings(), kTextsPerLanguage);
    t.SetLinguaCorrente(1);
    EXPECT_EQ(t.GetString(3, 0), QStringLiteral("MAIN MENU")); // id texts per language + 3
    t.SetLinguaCorrente(2);
    // Language 2 starts at id 2 * 400 = 800, so index 103 is id 903.
    EXPECT_EQ(t.GetString(103, 0), QStringLiteral("Construcción Onda "));
    t.SetLinguaCorrente(0);
    EXPECT_EQ(t.GetString(66, 0), QStringLiteral("0,8 - 1,6V"));
    // Indexes are not range-checked: the first index past language 0 is the name of language 1.
    EXPECT_EQ(t.GetString(kTextsPerLanguage, 0), QStringLiteral("English"));
}

TEST_F(TranslatorTest, CurrentLanguageTakesOnlyExistingLanguages)
{
    t.SetLinguaCorrente(2);
    // Languages run from 0 to 2. A value outside is ignored rather than moved to the nearest
    // language, so 2 must survive each attempt.
    for (int bad : {3, -1, 127}) {
        t.SetLinguaCorrente(bad);
        EXPECT_EQ(t.LinguaCorrente(), 2) << bad;
    }
    t.FreeLanguageLibrary();
    // Without a library both counts fall back to 1, not to 0.
    EXPECT_EQ(t.MaxLanguages(), 1);
    EXPECT_EQ(t.MaxStrings(), 1);
    EXPECT_EQ(t.LinguaCorrente(), 2); // freeing keeps it; the next load corrects it
}

TEST_F(TranslatorTest, MissingTextGivesHandlerTextOrDefault)
{
    // Text 129 is missing in language 0 as well, and with no handler set the result is empty.
    EXPECT_EQ(t.GetString(129, 0), QString());
    int asked = -1;
    int calls = 0;
    // The handler receives the text empty and fills it in place; what it leaves there becomes the
    // result. The counter shows below which lookups asked it.
    t.OnMissingString = [&](TTranslator* sender, int id, QString& text) {
        EXPECT_EQ(sender, &t);
        EXPECT_TRUE(text.isEmpty());
        asked = id;
        ++calls;
        text = QStringLiteral("?missing?");
    };
    t.SetLinguaCorrente(1);
    EXPECT_EQ(t.GetString(129, 0), QStringLiteral("?missing?"));
    EXPECT_EQ(asked, 129); // the index, not the string id
    // A default given by the caller comes before the handler, which is not asked. That is why
    // calls is still 1 after the three lookups with a default. Len cuts the default too: 4 leaves
    // "fall".
    EXPECT_EQ(t.GetString(129, QStringLiteral("fallback"), 0), QStringLiteral("fallback"));
    EXPECT_EQ(t.GetString(129, QStringLiteral("fallback"), 4), QStringLiteral("fall"));
    // The default of a code-page lookup is already bytes and comes back unconverted, even a lone
    // 0xE9.
    EXPECT_EQ(t.GetStringCP(129, QByteArray("raw\xe9")), QByteArray("raw\xe9"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(t.GetStringCP(129), QByteArray("?missing?"));
    // Language 1 with index -401 gives id 400 - 401 = -1, which counts as a missing text.
    EXPECT_EQ(t.GetString(-kTextsPerLanguage - 1, 0), QStringLiteral("?missing?")); // below id 0
}

TEST_F(TranslatorTest, LenCutsTheResult)
{
    t.SetLinguaCorrente(1);
    EXPECT_EQ(t.GetString(3, 4), QStringLiteral("MAIN"));
    EXPECT_EQ(t.GetString(3, 0), QStringLiteral("MAIN MENU"));
    // Zero and negative lengths both mean no cut, and a length past the nine characters of the
    // text adds no padding.
    EXPECT_EQ(t.GetString(3, -2), QStringLiteral("MAIN MENU"));
    EXPECT_EQ(t.GetString(3, 99), QStringLiteral("MAIN MENU"));
}

TEST_F(TranslatorTest, ComposedStringReplacesOnlyTheFirstPercentS)
{
    // Text 129 is missing, so the default serves as the pattern. The second %s stays as it is.
    EXPECT_EQ(t.GetComposedString(129, QStringLiteral("Port %s, then %s"), QStringLiteral("COM1"), 0),
              QStringLiteral("Port COM1, then %s"));
    t.SetLinguaCorrente(1);
    // A text without %s comes back unchanged and the argument is dropped.
    EXPECT_EQ(t.GetComposedString(3, QStringLiteral("x")), QStringLiteral("MAIN MENU"));
    // Len limits composed texts too: "ab!" has three characters, and two come back.
    EXPECT_EQ(t.GetComposedString(129, QStringLiteral("%s!"), QStringLiteral("ab"), 2), QStringLiteral("ab"));
}

TEST_F(TranslatorTest, LanguageNamesDoNotDependOnTheCurrentLanguage)
{
    // The handler writes the id it was given into the text, so the checks below can tell what was
    // asked for.
    t.OnMissingString = [](TTranslator*, int id, QString& text) { text = QStringLiteral("missing %1").arg(id); };
    for (int current : {0, 1, 2}) {
        t.SetLinguaCorrente(current);
        EXPECT_EQ(t.GetFirstString(0), QStringLiteral("Italiano"));
        // The name of a language is its text 0, here id 2 * 400 = 800, whichever language is
        // current.
        EXPECT_EQ(t.GetFirstString(2), QStringLiteral("Español"));
    }
    // A language outside 0 to 2 asks the handler for index 0, the place of a name, and not for the
    // language number.
    EXPECT_EQ(t.GetFirstString(3), QStringLiteral("missing 0"));
    EXPECT_EQ(t.GetFirstString(-1), QStringLiteral("missing 0"));
    EXPECT_EQ(t.GetFirstStringCP(3), QByteArray("missing 0"));
}

TEST_F(TranslatorTest, CodePageLookupsConvertIntoTheChosenCodePage)
{
    t.SetLinguaCorrente(2);
    struct Case { int codePage; QByteArray expected; };
    // The order matters: the last code page stays set, and the refused values further down must
    // leave it at 1251.
    const std::vector<Case> cases = {
        {1252, QByteArray("Espa\xf1ol")},
        {437, QByteArray("Espa\xa4ol")},
        {65001, QByteArray("Espa\xc3\xb1ol")},
        {37, QByteArray("\xc5\xa2\x97\x81\x49\x96\x93")}, // EBCDIC (US-Canada)
        {1251, QByteArray("Espa?ol")}, // no n with tilde in Cyrillic
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(t.SetCodePage(c.codePage)) << c.codePage;
        // With language 2 current, index 0 is the same text as the name of language 2, so both
        // lookups must give the same bytes.
        EXPECT_EQ(t.GetStringCP(0), c.expected) << c.codePage;
        EXPECT_EQ(t.GetFirstStringCP(2), c.expected) << c.codePage;
    }
    for (int bad : {0, -1, 12345, 99999, 1200}) {
        EXPECT_FALSE(t.SetCodePage(bad)) << bad;
        EXPECT_EQ(t.CodePage(), 1251);
    }
}

TEST_F(TranslatorTest, CharsetTakesOnlyFontCharacterSets)
{
    EXPECT_EQ(t.Charset(), 1);
    t.SetCharset(238);
    EXPECT_EQ(t.Charset(), 238);
    // 3 and 100 would fit in a byte and are still refused, so the check goes by a list of known
    // sets and not by a range.
    for (int bad : {3, -1, 256, 100}) {
        t.SetCharset(bad);
        EXPECT_EQ(t.Charset(), 238) << bad;
    }
}

TEST_F(TranslatorTest, EightBitPathGivesTheSameTextsInTheSystemEncoding)
{
    t.SetUnicodeMode(false);
    EXPECT_FALSE(t.IsUnicode());
    t.SetLinguaCorrente(2);
    // The code page is accepted in this mode too, but it has no effect on lookups until Unicode
    // mode is back.
    ASSERT_TRUE(t.SetCodePage(1252));
    EXPECT_EQ(t.GetString(3, 0), QStringLiteral("MENÚ PRINCIPAL"));
    // Read as 8-bit text, a code-page lookup returns it as read.
    EXPECT_EQ(t.GetStringCP(0), QStringLiteral("Español").toLocal8Bit());
    // The mode applies from the next lookup on, without a reload, and the 1252 set above now takes
    // effect.
    t.SetUnicodeMode(true);
    EXPECT_EQ(t.GetStringCP(0), QByteArray("Espa\xf1ol"));
}

TEST(TranslatorWithoutLibraryTest, MissingLibraryGivesOneLanguageAndEmptyTexts)
{
    TTranslator t;
    t.SetDllName(LanguageDllIn(ProgramFolder()));
    ASSERT_TRUE(t.LoadLanguageLibrary());
    // Language 2 is chosen so that the failed load has something to correct: it goes back to 0
    // below, whereas freeing a library keeps it.
    t.SetLinguaCorrente(2);
    QTemporaryDir empty;
    t.SetDllName(LanguageDllIn(empty.path())); // reloads, from a folder without the library
    // The failed reload does not fall back to the library that was loaded before.
    EXPECT_FALSE(t.IsLibraryLoaded());
    EXPECT_FALSE(t.LoadLanguageLibrary());
    EXPECT_EQ(t.MaxLanguages(), 1);
    EXPECT_EQ(t.MaxStrings(), 1);
    EXPECT_EQ(t.LinguaCorrente(), 0);
    EXPECT_EQ(t.GetString(3, 0), QString());
    EXPECT_EQ(t.GetFirstString(0), QString());
    EXPECT_EQ(t.GetStringCP(3), QByteArray());
    EXPECT_EQ(t.GetString(3, QStringLiteral("d"), 0), QStringLiteral("d"));
    EXPECT_FALSE(t.SetString(3, QStringLiteral("x"), 0));

    TTranslator unnamed;
    EXPECT_FALSE(unnamed.LoadLanguageLibrary()); // empty name
    EXPECT_FALSE(unnamed.IsLibraryLoaded());
}

TEST(TranslatorWithoutLibraryTest, SettingTheNameLoadsOnlyWhenALibraryIsLoaded)
{
    TTranslator t;
    t.SetDllName(LanguageDllIn(ProgramFolder()));
    EXPECT_FALSE(t.IsLibraryLoaded());
    EXPECT_EQ(t.MaxLanguages(), 1);
}

TEST(TranslatorOtherLibrariesTest, FewerLanguagesMoveTheCurrentOneAndAMissingExportCountsOne)
{
    TTranslator t;
    t.SetDllName(LanguageDllIn(ProgramFolder()));
    ASSERT_TRUE(t.LoadLanguageLibrary());
    t.SetLinguaCorrente(2);
    // This library reports two languages, so the current language 2 drops to 1, the highest left.
    // It has no export for the texts per language, which then count as 1.
    t.SetDllName(TestLibrary("TwoLanguages.dll"));
    ASSERT_TRUE(t.IsLibraryLoaded());
    EXPECT_EQ(t.MaxLanguages(), 2);
    EXPECT_EQ(t.MaxStrings(), 1);
    EXPECT_EQ(t.LinguaCorrente(), 1);
    // Ids collapse to language + index: id 4 holds the English text of index 4.
    EXPECT_EQ(t.GetString(3, 0), QStringLiteral("Car configuration menu"));

    t.SetDllName(BuiltBrandingLibrary()); // loads, but has neither export nor texts
    ASSERT_TRUE(t.IsLibraryLoaded());
    EXPECT_EQ(t.MaxLanguages(), 1);
    EXPECT_EQ(t.MaxStrings(), 1);
    EXPECT_EQ(t.LinguaCorrente(), 0);
    EXPECT_EQ(t.GetString(0, 0), QString());
}

TEST_F(TranslatorTest, SetStringRewritesOneBlockAcrossTwoLanguages)
{
    UseCopy();
    t.SetLinguaCorrente(0);
    std::vector<QString> before;
    // A string block holds 16 ids, and block id / 16 + 1 holds an id. Id 399, the last text of
    // language 0, is in block 25; ids 400 to 414, from language 1, are in block 26. The range thus
    // covers the rewritten block and its neighbour.
    const int first = kTextsPerLanguage - 1;
    for (int id = first; id < first + 16; ++id)
        before.push_back(t.GetString(id, 0)); // language 0: index = id
    const TResourceDirectory old = TResourceDirectory::ReadFile(copy);

    ASSERT_TRUE(t.SetString(0, QStringLiteral("Inglese"), 1)); // id texts per language
    EXPECT_TRUE(t.IsLibraryLoaded());
    // Writing to a given language also makes it the current one.
    EXPECT_EQ(t.LinguaCorrente(), 1);
    EXPECT_EQ(t.GetString(0, 0), QStringLiteral("Inglese"));
    EXPECT_EQ(t.GetFirstString(1), QStringLiteral("Inglese"));
    t.SetLinguaCorrente(0);
    for (int id = first; id < first + 16; ++id)
        if (id != kTextsPerLanguage) {
            EXPECT_EQ(t.GetString(id, 0), before[size_t(id - first)]) << id;
        }

    const TResourceDirectory now = TResourceDirectory::ReadFile(copy);
    // The loop below walks the old entries only, so an added entry would show just in this count.
    ASSERT_EQ(now.Entries().size(), old.Entries().size());
    // Block 400 / 16 + 1 = 26 holds the new text and may differ; the data of the other entries
    // must be identical.
    for (const TResourceEntry& e : old.Entries())
        if (!(e.Name == TResourceName(kTextsPerLanguage / 16 + 1))) {
            EXPECT_EQ(now.Find(e.Type, e.Name, e.Language), e.Data) << e.Name.Id();
        }

    TLibraryModule other; // the rewritten file still loads
    EXPECT_TRUE(other.Load(copy));
    EXPECT_TRUE(other.Resolve("_MaxStrings"));
}

TEST_F(TranslatorTest, SetStringKeepsTheLoadedStateAndUsesTheCurrentLanguageForNegative)
{
    UseCopy();
    t.SetLinguaCorrente(2);
    // Writing works from the file name alone, with no library loaded, and must not leave one
    // loaded behind.
    t.FreeLanguageLibrary();
    // Language -1 stands for the current one, so this is id 2 * 400 + 95 = 895. The tab and space
    // at the end must survive.
    ASSERT_TRUE(t.SetString(95, QStringLiteral("Enviando datos\t "), -1));
    EXPECT_FALSE(t.IsLibraryLoaded());
    EXPECT_EQ(t.LinguaCorrente(), 2);

    // A second translator reads the file, because t has to stay unloaded.
    TTranslator reader;
    reader.SetDllName(t.DllName());
    ASSERT_TRUE(reader.LoadLanguageLibrary());
    reader.SetLinguaCorrente(2);
    EXPECT_EQ(reader.GetString(95, 0), QStringLiteral("Enviando datos\t "));
    reader.SetLinguaCorrente(1);
    EXPECT_EQ(reader.GetString(95, 0), QStringLiteral("Downloading data to ECU "));
}

TEST_F(TranslatorTest, SetStringRefusesOutOfRangeAndLeavesTheFileAlone)
{
    UseCopy();
    const QByteArray before = ReadAll(copy);
    t.SetLinguaCorrente(1);
    // Reading accepts index 400 in language 0 and reaches language 1, but writing refuses it.
    EXPECT_FALSE(t.SetString(kTextsPerLanguage, QStringLiteral("x"), 0));
    EXPECT_FALSE(t.SetString(-1, QStringLiteral("x"), 0));
    EXPECT_FALSE(t.SetString(3, QStringLiteral("x"), 3));
    EXPECT_TRUE(t.IsLibraryLoaded());
    EXPECT_EQ(t.LinguaCorrente(), 1);
    // The refusal must hold without a loaded library too, and must not load one.
    t.FreeLanguageLibrary();
    EXPECT_FALSE(t.SetString(3, QStringLiteral("x"), 3));
    EXPECT_FALSE(t.IsLibraryLoaded());
    EXPECT_EQ(ReadAll(copy), before);
}

TEST_F(TranslatorTest, LongTextsComeBackCutTo254Characters)
{
    UseCopy();
    const QString longText(300, u'x');
    // Writing accepts all 300 characters; the limit shows on reading, in both modes.
    ASSERT_TRUE(t.SetString(7, longText, 0));
    EXPECT_EQ(t.GetString(7, 0), longText.left(254));
    t.SetUnicodeMode(false);
    EXPECT_EQ(t.GetString(7, 0), longText.left(254));
}

// A library whose resource area is damaged still loads and gives no texts; writing a text
// into it is refused, so what is left of its resources is not thrown away.
TEST_F(TranslatorTest, SetStringRefusesALibraryWithADamagedResourceArea)
{
    UseCopy();
    // Freed before the file changes, so that the load below reads the damaged bytes.
    t.FreeLanguageLibrary();
    QByteArray bytes = ReadAll(copy);
    // Inside the name pool, just before the trailer: the CRC no longer matches.
    const qsizetype trailer = bytes.lastIndexOf("CRVRSRC1");
    ASSERT_GT(trailer, 20);
    // Inverting all eight bits makes sure that the byte differs from what it was.
    bytes[trailer - 20] = char(~bytes[trailer - 20]);
    ASSERT_TRUE(WriteAll(copy, bytes));
    ASSERT_TRUE(t.LoadLanguageLibrary());
    // The count comes from an exported function, not from the resources, so the damage does not
    // reach it.
    EXPECT_EQ(t.MaxStrings(), kTextsPerLanguage);
    EXPECT_EQ(t.GetString(3, 0), QString());
    EXPECT_FALSE(t.SetString(3, QStringLiteral("x"), 1));
    EXPECT_TRUE(t.IsLibraryLoaded());
    EXPECT_EQ(ReadAll(copy), bytes);
}
