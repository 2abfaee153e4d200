// The simulated unit's line: when an answer starts, and that paced bytes never arrive sooner
// than the baud rate lets them.
#include "LinePacer.h"
#include "WireTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <unistd.h>

using namespace UnitSim;
using namespace std::chrono;

namespace {

constexpr int kBaud = 19200;
const auto kByte = microseconds(SerQor::WireTimeMicroseconds(1, kBaud)); // 520 us

struct StartCase
{
    const char* name;
    microseconds lateBy; // how long after the request's end the simulator is ready
    int baud;
    bool fromRequestEnd; // else from the simulator's own time
};

class AnswerStartCases : public ::testing::TestWithParam<StartCase> {};

TEST_P(AnswerStartCases, FollowTheRequestUnlessTheSimulatorIsLaterThanAByte)
{
    const StartCase& k = GetParam();
    const steady_clock::time_point end = steady_clock::now();
    const steady_clock::time_point now = end + k.lateBy;
    EXPECT_EQ(AnswerStart(end, now, k.baud), k.fromRequestEnd ? end : now);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnswerStartCases, ::testing::Values(
    StartCase{"Early", microseconds(-100), kBaud, true},
    StartCase{"OnTime", microseconds(0), kBaud, true},
    StartCase{"WithinAByte", kByte, kBaud, true},
    StartCase{"LaterThanAByte", kByte + microseconds(1), kBaud, false},
    StartCase{"AfterAnInjectedDelay", milliseconds(50), kBaud, false},
    StartCase{"UnpacedLine", microseconds(0), 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PacedWrite, TheLastByteComesNoSoonerThanItsLineTimeAfterTheStart)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const std::uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    // Started two bytes ago: the first two are due at once, the rest at the line's pace.
    const steady_clock::time_point start = steady_clock::now() - 2 * kByte;
    ASSERT_TRUE(PacedWrite(fds[1], bytes, sizeof bytes, kBaud, start));
    EXPECT_GE(steady_clock::now() - start, 6 * kByte);
    std::uint8_t read[8] = {};
    EXPECT_EQ(::read(fds[0], read, sizeof read), 6);
    EXPECT_EQ(read[5], 6);
    ::close(fds[0]);
    ::close(fds[1]);
}

} // namespace
