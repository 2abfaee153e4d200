// Little-endian fields and length-prefixed text blocks.
#include "LittleEndian.h"

#include <gtest/gtest.h>

#include <ostream>

#include <memory>

namespace {

TEST(LittleEndian, FieldsGoLowByteFirstAndReadBack)
{
    // The Put functions append, so the fields lie at offsets 0, 2 and 6 of 14 bytes. 0x1234 is
    // stored as 34 12.
    QByteArray b;
    PutLE16(b, 0x1234);
    PutLE32(b, 0x89ABCDEFu);
    PutLE64(b, 0x0102030405060708ull);
    EXPECT_EQ(b.toHex(), QByteArray("3412efcdab890807060504030201"));
    EXPECT_EQ(GetLE16(b.constData()), 0x1234);
    EXPECT_EQ(GetLE32(b.constData() + 2), 0x89ABCDEFu);
    EXPECT_EQ(GetLE64(b.constData() + 6), 0x0102030405060708ull);
}

TEST(LittleEndian, ABlockCarriesItsLengthAndTextAndOptionallyAZero)
{
    for (bool terminated : {false, true}) {
        // The caller owns the block, and the array form of unique_ptr frees it with delete[].
        std::unique_ptr<char[]> block(NewLengthPrefixedBlock("abc", terminated));
        ASSERT_TRUE(block);
        // The prefix counts the text alone: the block has 7 or 8 bytes, yet the length is 3 both
        // times.
        const qint64 size = 4 + 3 + (terminated ? 1 : 0);
        EXPECT_EQ(LengthPrefixOf(block.get(), size), 3);
        EXPECT_EQ(QByteArray(block.get() + 4, 3), QByteArray("abc"));
        if (terminated) {
            EXPECT_EQ(block[7], '\0');
        }
    }
}

// Block holds the prefix and what follows it; Expected is the text length, or -1 when the prefix
// can't be right.
struct TPrefixCase
{
    const char* Name;
    QByteArray Block;
    qint64 Expected;
};

// The case's name, not a dump of its bytes, in the test's name and messages.
void PrintTo(const TPrefixCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class LengthPrefixTest : public ::testing::TestWithParam<TPrefixCase> {};

TEST_P(LengthPrefixTest, IsTrustedOnlyWithinTheBlock)
{
    const TPrefixCase& c = GetParam();
    EXPECT_EQ(LengthPrefixOf(c.Block.constData(), c.Block.size()), c.Expected);
}

// With two bytes after the prefix, lengths 1 and 2 fit and 3 doesn't. The last block has two
// bytes, too few for the prefix itself. Case names become part of the test names, so they must be
// unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Blocks, LengthPrefixTest,
    ::testing::Values(TPrefixCase{"Empty", QByteArray::fromHex("00000000"), 0},
                      TPrefixCase{"Exact", QByteArray::fromHex("02000000") + "ab", 2},
                      TPrefixCase{"Spare", QByteArray::fromHex("01000000") + "ab", 1},
                      TPrefixCase{"Beyond", QByteArray::fromHex("03000000") + "ab", -1},
                      TPrefixCase{"Negative", QByteArray::fromHex("ffffffff") + "ab", -1},
                      TPrefixCase{"ShorterThanThePrefix", QByteArray::fromHex("0100"), -1}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(LittleEndian, NoBlockHasNoLength)
{
    // A size of 8 would hold a prefix, so the null pointer alone decides.
    EXPECT_EQ(LengthPrefixOf(nullptr, 8), -1);
}

} // namespace
