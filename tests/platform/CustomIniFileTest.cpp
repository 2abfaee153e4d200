// The typed reads and writes over a small in-test store of string primitives.
#include "CustomIniFile.h"
#include "LocaleGuard.h"

#include <ostream>
#include <gtest/gtest.h>

#include <QList>
#include <QPair>

#include <cmath>

namespace {

// Sections and keys in insertion order, matched without regard to case.
class TListIni : public TCustomIniFile
{
public:
    struct Section
    {
        QString Name;
        QList<QPair<QString, QString>> Keys;
    };
    QList<Section> Sections;
    bool FailWrites = false;

    // The returned pointer points into Sections, so appending a section can invalidate it. Null
    // means that no section has that name.
    Section* Find(const QString& s)
    {
        for (auto& sec : Sections)
            if (sec.Name.compare(s, Qt::CaseInsensitive) == 0)
                return &sec;
        return nullptr;
    }
    QString ReadString(const QString& s, const QString& k, const QString& def) override
    {
        // A missing section and a missing key both give def, but a key stored with an empty value
        // gives the empty text.
        if (Section* sec = Find(s))
            for (auto& kv : sec->Keys)
                if (kv.first.compare(k, Qt::CaseInsensitive) == 0)
                    return kv.second;
        return def;
    }
    bool WriteString(const QString& s, const QString& k, const QString& v) override
    {
        // Fails before anything is touched, so a refused write leaves the store as it was.
        if (FailWrites)
            return false;
        Section* sec = Find(s);
        if (!sec) {
            Sections.append(Section{s, {}});
            // Fetched after the append, because the list may have moved its elements.
            sec = &Sections.last();
        }
        for (auto& kv : sec->Keys)
            if (kv.first.compare(k, Qt::CaseInsensitive) == 0) {
                // Only the value is replaced. The key keeps its place and the spelling of its
                // first write.
                kv.second = v;
                return true;
            }
        sec->Keys.append({k, v});
        return true;
    }
    void ReadSection(const QString& s, QStringList& idents) override
    {
        // Cleared first, so a missing section gives an empty list and not the caller's old
        // content.
        idents.clear();
        if (Section* sec = Find(s))
            for (auto& kv : sec->Keys)
                idents << kv.first;
    }
    void ReadSections(QStringList& out) override
    {
        out.clear();
        for (auto& sec : Sections)
            out << sec.Name;
    }
    // These only make the class concrete. Sections stays unchanged, so a test of erasing or
    // deleting cannot use this store as it is.
    void ReadSectionValues(const QString&, QStringList&) override {}
    void EraseSection(const QString&) override {}
    void DeleteKey(const QString&, const QString&) override {}
    bool UpdateFile() override { return true; }
};

TEST(CustomIniFile, FloatsAreWrittenInTheGeneralFormatOfTheLocale)
{
    // The text depends on the locale, so writing and reading back both happen under the same
    // guard. The default of 9 differs from the stored numbers, so a failed read cannot pass for a
    // good one.
    TLocaleGuard guard(CommaLocale());
    TListIni ini;
    EXPECT_TRUE(ini.WriteFloat("S", "a", 0.4));
    EXPECT_TRUE(ini.WriteFloat("S", "b", -55));
    EXPECT_TRUE(ini.WriteFloat("S", "c", 1e-6));
    EXPECT_EQ(ini.ReadString("S", "a", ""), QStringLiteral("0,4"));
    EXPECT_EQ(ini.ReadString("S", "b", ""), QStringLiteral("-55"));
    EXPECT_EQ(ini.ReadString("S", "c", ""), QStringLiteral("1E-6"));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "a", 9), 0.4);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "c", 9), 1e-6);
}

struct TypedReadCase
{
    const char* Stored; // null: key missing
    double Float;       // ReadFloat with default 7.5
    int Integer;        // ReadInteger with default -3
    bool BoolFromFalse; // ReadBool with default false
    bool BoolFromTrue;  // ReadBool with default true
};

// Gives failure messages readable text, and handles the null pointer that stands for a missing
// key, which must not be streamed.
void PrintTo(const TypedReadCase& c, std::ostream* os) { *os << (c.Stored ? c.Stored : "(missing)"); }

class TypedReadTest : public ::testing::TestWithParam<TypedReadCase>
{
};

TEST_P(TypedReadTest, GivesTheValueOrTheDefault)
{
    TLocaleGuard guard(PointLocale());
    const TypedReadCase& c = GetParam();
    TListIni ini;
    // Keeps the store from being empty in the missing-key case, so the default has to come from a
    // real search.
    ini.WriteString("other", "k", "1");
    if (c.Stored)
        ini.WriteString("Sec", "Key", QString::fromLatin1(c.Stored));
    // The spellings of section and key differ from the stored ones on purpose: typed reads must
    // ignore case as the string primitives do.
    EXPECT_DOUBLE_EQ(ini.ReadFloat("SEC", "key", 7.5), c.Float);
    EXPECT_EQ(ini.ReadInteger("sec", "KEY", -3), c.Integer);
    EXPECT_EQ(ini.ReadBool("Sec", "Key", false), c.BoolFromFalse);
    EXPECT_EQ(ini.ReadBool("Sec", "Key", true), c.BoolFromTrue);
}

// Each reader falls back on its own. "-2.5" is a float but not an integer, so ReadInteger gives
// -3, and "0x10" is the integer 16 but not a float, so ReadFloat gives 7.5. ReadBool follows the
// integer reading: non-zero is true, zero is false, and text that is no integer gives the caller's
// default, which is why both defaults are tried.
INSTANTIATE_TEST_SUITE_P(Cases, TypedReadTest, ::testing::Values(
    TypedReadCase{nullptr, 7.5, -3, false, true},
    TypedReadCase{"", 7.5, -3, false, true},
    TypedReadCase{"12", 12.0, 12, true, true},
    TypedReadCase{" 0 ", 0.0, 0, false, false},
    TypedReadCase{"-2.5", -2.5, -3, false, true},
    TypedReadCase{"0x10", 7.5, 16, true, true},
    TypedReadCase{"abc", 7.5, -3, false, true},
    // A file from a PC whose separator is the comma reads the same.
    TypedReadCase{"1,5", 1.5, -3, false, true}));

TEST(CustomIniFile, IntegersAndBoolsAreWrittenAsDecimalText)
{
    TListIni ini;
    EXPECT_TRUE(ini.WriteInteger("S", "i", -42));
    EXPECT_TRUE(ini.WriteBool("S", "t", true));
    EXPECT_TRUE(ini.WriteBool("S", "f", false));
    EXPECT_EQ(ini.ReadString("S", "i", ""), QStringLiteral("-42"));
    // Bools are stored as numbers, the form that ReadBool understands, not as words.
    EXPECT_EQ(ini.ReadString("S", "t", ""), QStringLiteral("1"));
    EXPECT_EQ(ini.ReadString("S", "f", ""), QStringLiteral("0"));
}

TEST(CustomIniFile, TypedWritesReportAFailedPrimitive)
{
    TListIni ini;
    // The typed writes go through WriteString, so its false has to reach their callers.
    ini.FailWrites = true;
    EXPECT_FALSE(ini.WriteFloat("S", "a", 1));
    EXPECT_FALSE(ini.WriteInteger("S", "a", 1));
    EXPECT_FALSE(ini.WriteBool("S", "a", true));
}

TEST(CustomIniFile, ExistenceIgnoresCase)
{
    TListIni ini;
    ini.WriteString("Config", "Speed", "");
    // Appended directly because WriteString cannot create a section without a key. Such a section
    // must still count as existing.
    ini.Sections.append(TListIni::Section{QStringLiteral("Empty"), {}});
    EXPECT_TRUE(ini.SectionExists("CONFIG"));
    EXPECT_TRUE(ini.SectionExists("empty"));
    EXPECT_FALSE(ini.SectionExists("Missing"));
    EXPECT_TRUE(ini.ValueExists("config", "SPEED")); // present even with an empty value
    EXPECT_FALSE(ini.ValueExists("Config", "Speed2"));
    EXPECT_FALSE(ini.ValueExists("Missing", "Speed"));
}

} // namespace
