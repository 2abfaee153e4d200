// Texts added after the first 145: from the language library when it holds them, in English
// from the program when the library is one of the first 145 texts a language.

#include "AddedText.h"
#include "LibraryLoader.h"
#include "ProgramTexts.h"
#include "Translator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The translator on the library as the program finds it: Dizionario below a program folder.
bool LoadFrom(TTranslator& t, const QString& Folder)
{
    t.SetDllName(QDir(Folder).filePath(QStringLiteral("Dizionario\\QorLanguages.dll")));
    return t.LoadLanguageLibrary();
}

TEST(AddedTextTest, ComesFromTheLibraryInEveryLanguage)
{
    TTranslator t;
    ASSERT_TRUE(LoadFrom(t, ProgramFolder()));
    const struct { int Language; const char* Text; } cases[] = {
        {0, "Tutti i parametri"}, {1, "All parameters"}, {2, "Todos los parámetros"}};
    for (const auto& c : cases) {
        t.SetLinguaCorrente(c.Language);
        EXPECT_EQ(AddedText(&t, 170, QStringLiteral("fallback")), QString::fromUtf8(c.Text)) << c.Language;
    }
    // An index the library leaves empty takes the program's own text.
    t.SetLinguaCorrente(0);
    EXPECT_EQ(AddedText(&t, 219, QStringLiteral("fallback")), QStringLiteral("fallback"));
}

TEST(AddedTextTest, ALibraryOfTheFirstTextsGivesTheProgramsEnglishNotTheNextLanguage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Dizionario")));
    const QString target = dir.filePath(QStringLiteral("Dizionario/")
                                        + PlatformLibraryFileName(QStringLiteral("QorLanguages.dll")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(FIRST_TEXTS_LIBRARY), target));
    TTranslator t;
    ASSERT_TRUE(LoadFrom(t, dir.path()));
    ASSERT_EQ(t.MaxStrings(), 145);
    t.SetLinguaCorrente(0);
    EXPECT_EQ(t.GetString(107), QStringLiteral("Menu configurazione software"));
    // 170 of Italian would be text 25 of English in such a library.
    EXPECT_EQ(AddedText(&t, 170, QStringLiteral("All parameters")), QStringLiteral("All parameters"));
    EXPECT_EQ(AddedText(nullptr, 170, QStringLiteral("All parameters")), QStringLiteral("All parameters"));
}

// The English texts compiled in are those of the language library.
TEST(AddedTextTest, CompiledInEnglishMatchesTheLibrary)
{
    TTranslator t;
    ASSERT_TRUE(LoadFrom(t, ProgramFolder()));
    t.SetLinguaCorrente(1);
    for (int i = ltAllParameters; i <= ltSettingsWithoutField; ++i)
        EXPECT_EQ(t.GetString(i, 0), EnglishLiveText(TLiveText(i))) << i;
}

} // namespace
