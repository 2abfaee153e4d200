// The built language library: its exports and every text of its string tables.

#include "ElfModuleName.h"
#include "ExpectedTexts.h"
#include "LibraryResource.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

namespace {

constexpr int Languages = 3;
constexpr int Strings = kTextsPerLanguage;

class LanguageLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(module.Load(QStringLiteral("Dizionario\\QorLanguages.dll")));
        texts = TResourceDirectory::ReadModule(module);
        ASSERT_FALSE(texts.IsEmpty());
    }
    QString Text(int Language, int Index) const { return FindStringResource(texts, quint32(Language * Strings + Index)); }

    TLibraryModule module;
    TResourceDirectory texts;
};

} // namespace

TEST_F(LanguageLibraryTest, ExportsGiveThreeLanguagesAndTheTextsPerLanguage)
{
    EXPECT_EQ(QFileInfo(module.FileName()).canonicalFilePath(), QFileInfo(BuiltLanguageLibrary()).canonicalFilePath());
    auto maxLanguages = reinterpret_cast<void (*)(signed char*)>(module.Resolve("_MaxLanguages"));
    auto maxStrings = reinterpret_cast<void (*)(int*)>(module.Resolve("_MaxStrings"));
    ASSERT_NE(maxLanguages, nullptr);
    ASSERT_NE(maxStrings, nullptr);
    signed char languages = 0;
    int strings = 0;
    maxLanguages(&languages);
    maxStrings(&strings);
    EXPECT_EQ(languages, Languages);
    EXPECT_EQ(strings, Strings);
}

TEST_F(LanguageLibraryTest, EveryIndexHasATextInEveryLanguageExcept129AndTheFreeOnes)
{
    for (int language = 0; language < Languages; ++language)
        for (int index = 0; index < kFirstTexts; ++index)
            EXPECT_EQ(Text(language, index).isEmpty(), index == 129) << "language " << language << " index " << index;
    // A text added later exists in all three languages or in none.
    int added = 0;
    for (int index = kFirstTexts; index < Strings; ++index) {
        const bool present = !Text(1, index).isEmpty();
        added += present;
        EXPECT_EQ(Text(0, index).isEmpty(), !present) << "Italian " << index;
        EXPECT_EQ(Text(2, index).isEmpty(), !present) << "Spanish " << index;
    }
    EXPECT_GT(added, 0);
}

TEST_F(LanguageLibraryTest, TheFixedTextsAreExact)
{
    for (const auto& [index, text] : ExpectedEnglish)
        EXPECT_EQ(Text(1, index), text) << "English " << index;
    for (const TFixedTranslation& t : ExpectedItalianSpanish) {
        EXPECT_EQ(Text(0, t.Index), t.Italian) << "Italian " << t.Index;
        EXPECT_EQ(Text(2, t.Index), t.Spanish) << "Spanish " << t.Index;
    }
    for (int index : SameInAllLanguages) {
        EXPECT_EQ(Text(0, index), Text(1, index)) << index;
        EXPECT_EQ(Text(2, index), Text(1, index)) << index;
    }
    EXPECT_TRUE(Text(0, 1).contains(QStringLiteral("Corvina")));
    EXPECT_TRUE(Text(0, 2).contains(QStringLiteral("Corvina")));
}

// The other Italian and Spanish texts are translations: apart from the texts that are the
// same everywhere, only "&File" (given) and "Standard" read as in English in Italian, and
// "0.8 - 1.6V" (given) in Spanish.
TEST_F(LanguageLibraryTest, ItalianAndSpanishAreTranslatedNotCopied)
{
    const std::vector<int> italianAsEnglish = {12, 35};
    for (int index = 0; index < kFirstTexts; ++index) {
        if (index == 129 || std::count(SameInAllLanguages.begin(), SameInAllLanguages.end(), index))
            continue;
        if (!std::count(italianAsEnglish.begin(), italianAsEnglish.end(), index)) {
            EXPECT_NE(Text(0, index), Text(1, index)) << "Italian " << index;
        }
        if (index != 66) {
            EXPECT_NE(Text(2, index), Text(1, index)) << "Spanish " << index;
        }
    }
    // Trailing blanks of the texts that have one in English stay in the translations.
    EXPECT_TRUE(Text(0, 95).endsWith(u' '));
    EXPECT_TRUE(Text(2, 95).endsWith(u' '));
    EXPECT_FALSE(Text(0, 103).endsWith(u' '));
}

TEST_F(LanguageLibraryTest, IdsRunAcrossLanguagesAndStopAfterTheLast)
{
    EXPECT_EQ(FindStringResource(texts, 2 * Strings), QStringLiteral("Español"));
    EXPECT_EQ(FindStringResource(texts, Strings), QStringLiteral("English"));
    EXPECT_EQ(FindStringResource(texts, 144), Text(0, 144));
    EXPECT_EQ(FindStringResource(texts, 145 + Strings), QStringLiteral("The ECU configuration backup could not be saved: %s"));
    EXPECT_FALSE(FindStringResource(texts, 2 * Strings + 144).isEmpty());
    for (quint32 id = 3 * Strings; id < 3 * Strings + 13; ++id)
        EXPECT_TRUE(FindStringResource(texts, id).isEmpty()) << id;
    // Sixteen texts a block: the block of the last Spanish text of the first 145 is there, none
    // after the last possible id.
    EXPECT_TRUE(texts.Find(RT_STRING, (2 * Strings + 144) / 16 + 1, LANG_ENGLISH_US));
    EXPECT_FALSE(texts.Find(RT_STRING, (3 * Strings - 1) / 16 + 2));
    for (const TResourceEntry& e : texts.Entries()) {
        EXPECT_EQ(e.Type, TResourceName(RT_STRING));
        EXPECT_EQ(e.Language, LANG_ENGLISH_US);
    }
    EXPECT_FALSE(texts.Find(RT_VERSION, 1)); // the library carries no version record
}

// Whatever the file is called, the library names itself "Languages".
TEST_F(LanguageLibraryTest, ModuleNameIsLanguages)
{
    EXPECT_EQ(ElfModuleName(ReadAll(module.FileName())), PlatformLibraryFileName(QStringLiteral("Languages.dll")));
    // The other libraries keep the names of their files.
    EXPECT_EQ(ElfModuleName(ReadAll(BuiltBrandingLibrary())), QFileInfo(BuiltBrandingLibrary()).fileName());
    EXPECT_EQ(ElfModuleName(QByteArray("not a library")), QString());
}
