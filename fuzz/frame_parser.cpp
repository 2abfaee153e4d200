// The frame parser over any byte stream: every frame it accepts encodes back to bytes that
// parse to the same frame, the counters add up, and a frame built from the input round-trips.

#include "FrameParser.h"
#include "FuzzCheck.h"

using namespace SerQor;

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    TFrameParser parser;
    std::uint64_t complete = 0, bad = 0;
    for (std::size_t i = 0; i < Size; ++i) {
        const TParseResult r = parser.Feed(Data[i]);
        if (r == TParseResult::BadChecksum)
            ++bad;
        if (r != TParseResult::Complete)
            continue;
        ++complete;
        const TFrame frame = parser.Frame();
        FUZZ_CHECK(frame.Payload.size() <= FRAME_MAX_PAYLOAD);
        const std::vector<std::uint8_t> bytes = EncodeFrame(frame);
        FUZZ_CHECK(bytes.size() == EncodedFrameSize(frame.Payload.size()));
        TFrameParser again;
        TParseResult last = TParseResult::Incomplete;
        for (std::size_t k = 0; k < bytes.size(); ++k) {
            last = again.Feed(bytes[k]);
            FUZZ_CHECK(k + 1 == bytes.size() || last == TParseResult::Incomplete);
        }
        FUZZ_CHECK(last == TParseResult::Complete && again.Frame() == frame);
    }
    FUZZ_CHECK(parser.Counters().Frames == complete);
    FUZZ_CHECK(parser.Counters().BadChecksums == bad);

    // The input as a frame's payload: encoding and parsing it gives it back.
    if (Size >= 2) {
        TFrame frame;
        frame.Command = Data[0];
        frame.Sequence = Data[1];
        frame.Payload.assign(Data + 2, Data + std::min<std::size_t>(Size, 2 + FRAME_MAX_PAYLOAD));
        TFrameParser p;
        TParseResult last = TParseResult::Incomplete;
        for (std::uint8_t b : EncodeFrame(frame))
            last = p.Feed(b);
        FUZZ_CHECK(last == TParseResult::Complete && p.Frame() == frame);
    }
    return 0;
}
