// The source form of the language texts, as the build reads it.

#include "EnglishTexts.h"
#include "LanguageTextFile.h"
#include "TextArgument.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

TEST(LanguageTextFileTest, ReadsIndexesTextsAndEscapes)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.txt"));
    // Mixes both line ends and has a comment and an empty line, which must not count as texts. The
    // \s stands for a blank at the end of a text, where a plain one is refused.
    ASSERT_TRUE(WriteAll(file, "# comment\r\n\r\n0\tEspa\xc3\xb1ol\r\n95\tDownloading data to ECU\\s\n7\ta\\\\b\\tc\\nd\n"));
    QMap<int, QString> texts;
    QString error;
    // 144 is the highest index allowed, not the number of texts: 145 is refused in the next test.
    ASSERT_TRUE(ReadLanguageTextFile(file, 144, texts, error)) << qPrintable(error);
    EXPECT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0], QStringLiteral("Español"));
    EXPECT_EQ(texts[95], QStringLiteral("Downloading data to ECU "));
    EXPECT_EQ(texts[7], QStringLiteral("a\\b\tc\nd"));
}

TEST(LanguageTextFileTest, RefusesWhatWouldLoseOrMisplaceAText)
{
    // In the last case the byte f1 is a Latin-1 letter; in UTF-8 it opens a four-byte sequence,
    // which "ol" cannot continue.
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"bare trailing blank", "95\tDownloading data to ECU \n"},
        {"index given twice", "1\ta\n1\tb\n"},
        {"index out of range", "145\ta\n"},
        {"negative index", "-1\ta\n"},
        {"no tab", "1 a\n"},
        {"empty text", "1\t\n"},
        {"unknown escape", "1\ta\\q\n"},
        {"backslash at the end", "1\ta\\\n"},
        {"not UTF-8", "1\tEspa\xf1ol\n"},
    };
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.txt"));
    for (const auto& [what, content] : cases) {
        ASSERT_TRUE(WriteAll(file, content));
        // Fresh for each case, so that no text or message of an earlier one can decide the result.
        QMap<int, QString> texts;
        QString error;
        EXPECT_FALSE(ReadLanguageTextFile(file, 144, texts, error)) << what;
        // The message has to lead to the place: the line number after a colon, which is 2 for the
        // repeated index, or the encoding.
        EXPECT_TRUE(error.contains(QStringLiteral(":1")) || error.contains(QStringLiteral(":2")) || error.contains(QStringLiteral("UTF-8")))
            << what << ": " << qPrintable(error);
    }
    QMap<int, QString> texts;
    QString error;
    EXPECT_FALSE(ReadLanguageTextFile(dir.filePath(QStringLiteral("absent.txt")), 144, texts, error));
}

// The program's own English texts are the language file's, every one of them, escapes and
// characters beyond ASCII included; an index without a text has none.
TEST(LanguageTextFileTest, TheProgramsEnglishTextsAreTheLanguageFiles)
{
    QMap<int, QString> texts;
    QString error;
    ASSERT_TRUE(ReadLanguageTextFile(QStringLiteral(ENGLISH_TEXTS_FILE), 399, texts, error)) << qPrintable(error);
    // Guards the loop below, which would also pass if both sides were empty.
    ASSERT_GT(texts.size(), 200);
    // Limit 399 makes 400 indexes. value() gives an empty text for an absent one, so gaps are
    // compared too.
    for (int i = 0; i < 400; ++i)
        EXPECT_EQ(EnglishText(i), texts.value(i)) << i;
    EXPECT_EQ(EnglishText(95), QStringLiteral("Downloading data to ECU "));
    EXPECT_TRUE(EnglishText(-1).isEmpty());
    EXPECT_TRUE(EnglishText(400).isEmpty());
}

TEST(LanguageTextFileTest, AnArgumentFillsTheFirstPlaceOnly)
{
    EXPECT_EQ(WithArgument(QStringLiteral("%s parameters differ"), QStringLiteral("3")), QStringLiteral("3 parameters differ"));
    EXPECT_EQ(WithArgument(QStringLiteral("a %s b %s"), QStringLiteral("x")), QStringLiteral("a x b %s"));
    // Without a place the argument is dropped.
    EXPECT_EQ(WithArgument(QStringLiteral("none"), QStringLiteral("x")), QStringLiteral("none"));
}
