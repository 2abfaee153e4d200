// The line protocol: every message through the encoder and back through the byte-at-a-time
// parser, corruption, garbage and the limits of a frame.
#include "Crc16.h"
#include "Frame.h"
#include "FrameParser.h"
#include "ProtocolMessages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace SerQor;

namespace {

struct TMessageCase
{
    const char* Name;
    TFrame Frame;
};

// Write picks the command and is also handed to the encoder, so the two cannot disagree. A request
// the encoder refuses leaves an empty payload, which the round trip test looks for.
TFrame MemoryFrame(bool Write, TMemoryRequest R)
{
    return {static_cast<std::uint8_t>(Write ? CMD_WRITE_MEMORY : CMD_READ_MEMORY), 17, EncodeMemoryRequest(R, Write)};
}

TFrame ItemFrame(bool Write, TItemRequest R)
{
    return {static_cast<std::uint8_t>(Write ? CMD_WRITE_ITEM : CMD_READ_ITEM), 200, EncodeItemRequest(R, Write)};
}

// An answer carries its request's command with ANSWER_BIT set.
TFrame AnswerFrame(std::uint8_t Command, TAnswer A)
{
    return {static_cast<std::uint8_t>(Command | ANSWER_BIT), 0xFF, EncodeAnswer(A)};
}

std::vector<TMessageCase> AllMessages()
{
    TItemRequest linear{2, 1, true, 7, 0, 1, {}};
    TItemRequest row{2, 2, false, 3, 1, 4, {}};
    TItemRequest write{3, 2, false, 0, 0, 3, {1, 0x1234, 0xFFFF}};
    // 254 data bytes and the status byte make 255, the longest payload EncodeFrame takes.
    TAnswer big{US_OK, std::vector<std::uint8_t>(254, 0xA5)};  // start bytes inside the payload
    return {
        {"identify", {CMD_IDENTIFY, 1, {}}},
        {"open", {CMD_OPEN, 2, {}}},
        {"close", {CMD_CLOSE, 3, {}}},
        {"read memory", MemoryFrame(false, {161, 1, 0})},
        {"read memory two bytes", MemoryFrame(false, {0x1234, 2, 0})},
        {"write memory", MemoryFrame(true, {226, 1, 0xA5})},
        {"write memory two bytes", MemoryFrame(true, {200, 2, 0xBEEF})},
        {"read item linear", ItemFrame(false, linear)},
        {"read item row", ItemFrame(false, row)},
        {"write item", ItemFrame(true, write)},
        {"read packet", {CMD_READ_PACKET, 9, {0}}},
        {"identification answer", AnswerFrame(CMD_IDENTIFY, {US_OK, {0, 3, 1, 0, 36, 25}})},
        {"not defined answer", AnswerFrame(CMD_READ_MEMORY, {US_NOT_DEFINED, {}})},
        {"packet answer", AnswerFrame(CMD_READ_PACKET, {US_OK, {137, 30, 28, 28, 100, 100, 1, 0, 113}})},
        {"longest answer", AnswerFrame(CMD_READ_ITEM, big)},
    };
}

} // namespace

TEST(Crc16Test, MatchesTheCcittCheckValue)
{
    const char* text = "123456789";
    // This value belongs to the CCITT variant that starts from 0xFFFF; starting from 0 gives
    // 0x31C3 for the same nine digits. strlen leaves the closing zero out of the sum.
    EXPECT_EQ(Crc16(reinterpret_cast<const std::uint8_t*>(text), std::strlen(text)), 0x29B1);
}

TEST(FrameCodecTest, EveryMessageParsesBackOneByteAtATime)
{
    for (const TMessageCase& c : AllMessages()) {
        SCOPED_TRACE(c.Name);
        // Identify, open and close rightly have no payload, and the check counts on their codes
        // lying below CMD_READ_MEMORY. For the other commands an empty payload means that the
        // encoder refused the request.
        ASSERT_FALSE(c.Frame.Payload.empty() && c.Frame.Command >= CMD_READ_MEMORY) << "encoder refused the case";
        const std::vector<std::uint8_t> bytes = EncodeFrame(c.Frame);
        ASSERT_EQ(bytes.size(), EncodedFrameSize(c.Frame.Payload.size()));
        TFrameParser parser;
        // Each byte but the last must leave the frame open, so a parser that finishes early fails
        // at the exact byte. Writing i + 1 < size() also avoids the wrap of size() - 1 on an empty
        // vector.
        for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
            ASSERT_EQ(parser.Feed(bytes[i]), TParseResult::Incomplete) << "byte " << i;
        ASSERT_EQ(parser.Feed(bytes.back()), TParseResult::Complete);
        EXPECT_EQ(parser.Frame(), c.Frame);
        // The parser is new for each case, so the counters speak of this frame alone.
        EXPECT_EQ(parser.Counters().Frames, 1u);
        EXPECT_EQ(parser.Counters().SkippedBytes, 0u);
    }
}

TEST(FrameCodecTest, DecodersGiveBackWhatTheEncodersWereGiven)
{
    // The two address bytes differ, so a decoder that swapped them would give 0x0201.
    const TMemoryRequest memory{0x0102, 2, 0xBEEF};
    TMemoryRequest m;
    ASSERT_TRUE(DecodeMemoryRequest(EncodeMemoryRequest(memory, true), true, m));
    EXPECT_EQ(m, memory);
    ASSERT_TRUE(DecodeMemoryRequest(EncodeMemoryRequest(memory, false), false, m));
    // A read request carries no value, so only address and width can be compared; m was already
    // filled by the write case above.
    EXPECT_EQ(m.Address, memory.Address);
    EXPECT_EQ(m.Width, 2);

    // 300 does not fit in one byte, so the index has to survive as two.
    const TItemRequest item{3, 2, true, 300, 0, 2, {7, 0xFFFF}};
    TItemRequest i;
    ASSERT_TRUE(DecodeItemRequest(EncodeItemRequest(item, true), true, i));
    EXPECT_EQ(i, item);

    const TAnswer answer{US_REFUSED, {1, 2, 3}};
    TAnswer a;
    ASSERT_TRUE(DecodeAnswer(EncodeAnswer(answer), a));
    EXPECT_EQ(a, answer);
}

TEST(FrameCodecTest, MalformedPayloadsAreRefused)
{
    TMemoryRequest m;
    TItemRequest i;
    TAnswer a;
    // The payload is two address bytes, the width and, for a write, as many value bytes as the
    // width says. Lengths have to match exactly: a byte too many is refused like one too few.
    EXPECT_FALSE(DecodeMemoryRequest({161, 0}, false, m));            // too short
    EXPECT_FALSE(DecodeMemoryRequest({161, 0, 3}, false, m));         // width 3
    EXPECT_FALSE(DecodeMemoryRequest({161, 0, 1}, true, m));          // write without value
    EXPECT_FALSE(DecodeMemoryRequest({161, 0, 1, 5, 5}, true, m));    // one byte too many
    EXPECT_FALSE(DecodeItemRequest({1, 0, 0, 0, 0, 0}, false, i));    // count 0
    EXPECT_FALSE(DecodeItemRequest({1, 0x80, 0, 0, 0, 1}, false, i)); // unknown flag
    EXPECT_FALSE(DecodeItemRequest({1, 0, 0, 0, 0, 2, 9}, true, i));  // two values announced, one sent
    EXPECT_FALSE(DecodeAnswer({}, a));

    // Encoders report a refusal by an empty result, not by an exception or a flag.
    EXPECT_TRUE(EncodeMemoryRequest({1, 3, 0}, false).empty());
    EXPECT_TRUE(EncodeItemRequest({1, 1, false, 0, 0, 0, {}}, false).empty());
    // 200 values of two bytes and the status byte make 401, over the 255 a frame can carry, so the
    // request is refused before any answer could be asked for.
    EXPECT_TRUE(EncodeItemRequest({1, 2, false, 0, 0, 200, {}}, false).empty());  // answer of 401 bytes
    EXPECT_TRUE(EncodeItemRequest({1, 1, false, 0, 0, 2, {1}}, true).empty());    // values missing
    // The two sides of the limit: 256 bytes are refused, 255 still pass.
    EXPECT_TRUE(EncodeFrame({CMD_READ_ITEM, 0, std::vector<std::uint8_t>(256, 0)}).empty());
    EXPECT_FALSE(EncodeFrame({CMD_READ_ITEM, 0, std::vector<std::uint8_t>(255, 0)}).empty());
}

TEST(FrameParserTest, ACorruptedByteNeverYieldsAFrame)
{
    const TFrame original = AnswerFrame(CMD_READ_PACKET, {US_OK, {137, 30, 28, 28, 100, 100, 1, 0, 113}});
    const std::vector<std::uint8_t> good = EncodeFrame(original);
    for (std::size_t at = 0; at < good.size(); ++at) {
        // The lowest bit, the highest bit and the whole byte are flipped at each position in turn.
        for (std::uint8_t flip : {0x01, 0x80, 0xFF}) {
            SCOPED_TRACE("byte " + std::to_string(at) + " xor " + std::to_string(flip));
            std::vector<std::uint8_t> bad = good;
            bad[at] ^= flip;
            TFrameParser parser;
            for (std::size_t i = 0; i < bad.size(); ++i)
                ASSERT_NE(parser.Feed(bad[i]), TParseResult::Complete);
            // Every byte but the length one leaves the frame's size as it was: the damage
            // shows at its last byte.
            if (at != 1 && at != 0) {
                // Byte 0 is left out as well, since a damaged start byte opens no frame whose
                // checksum could fail.
                EXPECT_EQ(parser.Counters().BadChecksums, 1u);
            }
            // After a reset (the exchange layer resets before each request) the next frame parses.
            parser.Reset();
            // With its top bit flipped the length byte announces 128 bytes more than come, and the
            // parser is still waiting when the input ends. Without the reset it would take the
            // good frame as the rest of the damaged one.
            TParseResult last = TParseResult::Incomplete;
            for (std::uint8_t b : good)
                last = parser.Feed(b);
            ASSERT_EQ(last, TParseResult::Complete);
            EXPECT_EQ(parser.Frame(), original);
        }
    }
}

TEST(FrameParserTest, BytesOutsideAFrameAreSkippedAndCounted)
{
    const TFrame f{CMD_OPEN | ANSWER_BIT, 5, {US_OK}};
    // None of these is the start byte, so the parser has to drop each and still catch the frame
    // that follows at once.
    std::vector<std::uint8_t> line = {0x00, 0x13, 0xFF};
    const std::vector<std::uint8_t> frame = EncodeFrame(f);
    line.insert(line.end(), frame.begin(), frame.end());
    TFrameParser parser;
    int complete = 0;
    for (std::uint8_t b : line)
        complete += parser.Feed(b) == TParseResult::Complete;
    // The count over the whole line shows that the stray bytes neither hide the frame nor make a
    // second one.
    EXPECT_EQ(complete, 1);
    EXPECT_EQ(parser.Frame(), f);
    EXPECT_EQ(parser.Counters().SkippedBytes, 3u);
}

TEST(FrameParserTest, TellsHowManyBytesAreStillMissing)
{
    const std::vector<std::uint8_t> bytes = EncodeFrame({CMD_READ_ITEM | ANSWER_BIT, 1, std::vector<std::uint8_t>(40, 7)});
    TFrameParser parser;
    // Zero means that nothing is known to be missing, both before a frame and while its length is
    // unknown, so a caller cannot take it as the sign of a complete frame.
    EXPECT_EQ(parser.BytesStillNeeded(), 0u);
    parser.Feed(bytes[0]);
    EXPECT_EQ(parser.BytesStillNeeded(), 0u);  // length not known yet
    // From the length byte on the count is exact: in a frame of n bytes it is n - 2 after byte 1
    // and 1 before the last byte, where the loop stops.
    for (std::size_t i = 1; i < bytes.size() - 1; ++i) {
        parser.Feed(bytes[i]);
        EXPECT_EQ(parser.BytesStillNeeded(), bytes.size() - 1 - i) << "after byte " << i;
    }
}
