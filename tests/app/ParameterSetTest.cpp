// Parameter sets: which bytes a load writes, and which settings two configurations leave
// different in the unit.

#include "CatalogueItem.h"
#include "ParameterSet.h"
#include "QorNumber.h"

#include <gtest/gtest.h>

#include <QObject>
#include <memory>

namespace {

// One catalogue row, which SetUp turns into a TQorNumber. Rows may share an address, and their
// order counts because later writes within a group win over earlier ones.
struct TSpec
{
    // Upper-cased, it is also the item's key in the file text, so Rpm is kept there as RPM.
    const char* Name;
    int Address;
    int Mask;
    TItemRole Role;
    // The pass in which a load writes the item. Pass 1 comes after pass 0 wherever the rows stand
    // in the list.
    int Group;
};

// A small catalogue: a byte read two ways, the erase order's byte, two bit fields of one byte,
// a type inside a flags byte written after it, and a byte written in both passes.
const TSpec kSpecs[] = {
    {"Rpm", 10, 0xFF, TItemRole::Setting, 0},      {"Priming", 10, 0xFF, TItemRole::Alias, 0},
    {"Erase", 11, 0xFF, TItemRole::Command, 0},    {"Low", 12, 0x07, TItemRole::Setting, 0},
    {"Middle", 12, 0x18, TItemRole::Setting, 0},   {"Type", 13, 0xE0, TItemRole::Setting, 0},
    {"Flags", 13, 0xFF, TItemRole::Setting, 0},    {"Second", 14, 0xFF, TItemRole::Setting, 1},
    {"First", 14, 0xFF, TItemRole::Setting, 0},
};

// Keeps one set of live items for the whole test, from which With takes a parameter set for each
// combination of values.
class ParameterSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const TSpec& s : kSpecs) {
            auto* n = new TQorNumber(&owner);
            n->SetName(QString::fromLatin1(s.Name));
            n->SetByAddress(true);
            n->SetAddress(s.Address);
            n->SetDataMask(s.Mask);
            n->SetDataGroup(s.Group);
            n->SetFileSection(QStringLiteral("CONFIGURAZIONE"));
            n->SetFileKeyName(QString::fromLatin1(s.Name).toUpper());
            SetItemRole(n, s.Role);
            items << n;
        }
    }
    // Sets the named items to the given raw values and the others to zero, then takes a set from
    // them. The difference test takes two sets from the same items before it compares them, so a
    // set has to keep values of its own.
    TParameterSet With(std::initializer_list<std::pair<const char*, int>> Raws)
    {
        // Without this reset, values from the previous call would leak into the next set. The
        // casts here rely on the list holding nothing but TQorNumber objects.
        for (QObject* c : items) {
            const int zero = 0;
            static_cast<TQorNumber*>(c)->InitData(&zero);
        }
        for (const auto& [name, raw] : Raws)
            for (QObject* c : items)
                if (static_cast<TQorNumber*>(c)->Name() == QLatin1String(name))
                    static_cast<TQorNumber*>(c)->InitData(&raw);
        return TParameterSet::FromItems(items);
    }

    QObject owner;
    QList<QObject*> items;
};

TEST_F(ParameterSetTest, DifferencesAreTheSettingsWhoseWrittenBitsDiffer)
{
    struct TCase
    {
        const char* What;
        std::initializer_list<std::pair<const char*, int>> First, Second;
        QStringList Expected;
    };
    // Comparison goes by what a byte holds after the whole load. With Type 0x20 or 0x40 followed
    // by Flags 0x20, byte 13 ends as 0x20 both times, so nothing differs. With Second 7 or 8, byte
    // 14 ends as 7 or 8, and both items that read it are named, in catalogue order and not in
    // writing order. Low at 0xFB counts as 0xFB & 0x07 = 3.
    const TCase cases[] = {
        {"the same values", {{"Rpm", 58}, {"Low", 3}}, {{"Rpm", 58}, {"Low", 3}}, {}},
        {"the second reading of a byte is never compared", {{"Rpm", 58}, {"Priming", 50}}, {{"Rpm", 58}, {"Priming", 58}}, {}},
        {"a byte read two ways differs once", {{"Rpm", 58}, {"Priming", 58}}, {{"Rpm", 59}, {"Priming", 58}}, {"Rpm"}},
        {"the erase order's byte is no part of a load", {{"Erase", 5}}, {{"Erase", 0}}, {}},
        {"bit fields of one byte differ by their own bits", {{"Low", 3}, {"Middle", 8}}, {{"Low", 3}, {"Middle", 16}}, {"Middle"}},
        {"bits a masked item carries outside its mask do not count", {{"Low", 0xFB}}, {{"Low", 0x03}}, {}},
        {"a later write of the whole byte holds the type's bits", {{"Type", 0x20}, {"Flags", 0x20}}, {{"Type", 0x40}, {"Flags", 0x20}}, {}},
        {"both readings of the shared bits differ", {{"Type", 0x20}, {"Flags", 0x20}}, {{"Type", 0x40}, {"Flags", 0x40}}, {"Type", "Flags"}},
        {"the second pass's write holds a byte both write", {{"First", 1}, {"Second", 7}}, {{"First", 2}, {"Second", 7}}, {}},
        {"the second pass's value is compared", {{"First", 1}, {"Second", 7}}, {{"First", 1}, {"Second", 8}}, {"Second", "First"}},
    };
    for (const TCase& c : cases) {
        const TParameterSet first = With(c.First);
        const TParameterSet second = With(c.Second);
        // Checked in both directions, because the list must not depend on which set is asked.
        EXPECT_EQ(first.Differences(second), c.Expected) << c.What;
        EXPECT_EQ(second.Differences(first), c.Expected) << c.What;
    }
}

TEST_F(ParameterSetTest, ALoadWritesTheSettingsBytesOnly)
{
    const TParameterSet set = With({{"Low", 5}, {"Middle", 0x18}, {"Type", 0xE0}, {"Flags", 0x0F}, {"Second", 9}, {"First", 3}});
    const QMap<int, int> written = set.WrittenBits();
    // Masks of settings at one address are joined: 0x07 | 0x18 gives 0x1F for byte 12. Byte 11 is
    // absent because its one item is a command, and byte 10 is there through Rpm, not through its
    // alias.
    EXPECT_EQ(written, (QMap<int, int>{{10, 0xFF}, {12, 0x1F}, {13, 0xFF}, {14, 0xFF}}));
    // Low 5 and Middle 0x18 share the byte: 0x05 | 0x18 = 0x1D.
    EXPECT_EQ(set.ByteAfterLoad(12), 0x1D);
    EXPECT_EQ(set.ByteAfterLoad(13), 0x0F); // the flags byte, written after the type
    EXPECT_EQ(set.ByteAfterLoad(14), 9);    // pass 1 after pass 0
    QStringList order;
    for (const TParameter* p : set.LoadOrder())
        order << p->Name;
    // Sorted by group and, within a group, by catalogue order: Second stands before First in the
    // catalogue but is written last.
    EXPECT_EQ(order, QStringList({"Rpm", "Low", "Middle", "Type", "Flags", "First", "Second"}));
}

TEST_F(ParameterSetTest, TextHoldsEveryItemKeptInFilesCommandsAndAliasesToo)
{
    TParameterSet set = With({{"Rpm", 58}, {"Priming", 50}, {"Erase", 5}});
    const QByteArray text = set.Text();
    // The line breaks on both sides make the match cover a whole line, so RPM=580 would not pass
    // for RPM=58. FIRST was not given a value and appears as the zero that With put there.
    for (const char* line : {"RPM=58", "PRIMING=50", "ERASE=5", "FIRST=0"})
        EXPECT_TRUE(text.contains(QByteArray("\r\n") + line + "\r\n")) << line;
    // A value without a user value is not written, and named.
    ASSERT_TRUE(set.SetValue(QStringLiteral("Low"), 1, double(ERR_NOT_IN_TABLE)));
    QStringList failed;
    EXPECT_FALSE(set.Text(&failed).contains("LOW="));
    EXPECT_EQ(failed, QStringList{"Low"});
    // A name that is not in the set is refused, not added.
    EXPECT_FALSE(set.SetValue(QStringLiteral("Absent"), 1, 1.0));
}

} // namespace
