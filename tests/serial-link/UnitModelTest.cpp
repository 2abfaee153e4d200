// The simulated unit's engine and sensor, checked as the program will read them.
#include "EngineModel.h"
#include "TemperatureTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace UnitSim;

namespace {

// The program's conversion of the coolant byte: ratio r / (255 - r), interpolated in the
// falling ratio table (-55 .. 180 C in steps of 5).
double ProgramCelsius(int Raw)
{
    static const std::vector<double> E = {
        97.578, 67.65, 47.538, 33.831, 24.359, 17.753, 13.067, 9.7228, 7.3007, 5.5361, 4.2332, 3.266,
        2.5392, 1.9902, 1.5709, 1.2492, 1.0, 0.805, 0.65326, 0.5329, 0.4371, 0.36, 0.299, 0.2493,
        0.2088, 0.1757, 0.148, 0.1262, 0.1076, 0.09215, 0.07922, 0.0683, 0.05924, 0.05153, 0.04492, 0.0392,
        0.0343, 0.03018, 0.02665, 0.023594, 0.0209, 0.0186, 0.0166, 0.01486, 0.01332, 0.01198, 0.01079, 0.00974};
    const double y = 5.0 * Raw / (1275.0 - 5.0 * Raw);
    std::size_t i = 1;
    while (i < E.size() - 1 && !(E[i] <= y))
        ++i;
    const double u1 = -55.0 + 5.0 * i, u0 = u1 - 5.0;
    return u1 - (u1 - u0) * (E[i] - y) / (E[i] - E[i - 1]);
}

} // namespace

TEST(UnitModelTest, TemperatureBytesReadBackAsTheirTemperature)
{
    EXPECT_EQ(RawForTemperature(25.0), 128);
    // One raw step is worth several degrees at the cold and hot ends, under one mid-range.
    for (double c = -40.0; c <= 150.0; c += 2.5) {
        const double tolerance = (c < -20.0 || c > 80.0) ? 4.0 : 1.0;
        EXPECT_NEAR(ProgramCelsius(RawForTemperature(c)), c, tolerance) << c << " C";
    }
}

TEST(UnitModelTest, TheActuatorStaysWithinTheConfiguredBounds)
{
    TMemory memory = FactoryMemory();
    memory[208] = 90;   // minimum
    memory[207] = 95;   // maximum
    memory[168] = 60;   // default position outside them
    const auto start = TClock::now();
    TEngineModel engine(start);
    for (int ms = 0; ms <= 60000; ms += 137) {
        const TPacket p = engine.Packet(start + std::chrono::milliseconds(ms), memory);
        ASSERT_GE(p[4], 90) << ms;
        ASSERT_LE(p[4], 95) << ms;
        EXPECT_EQ(p[5], 60);
    }
}

TEST(UnitModelTest, RpmByteFollowsEngineSpeedAndIgnitionType)
{
    const auto start = TClock::now();
    TEngineModel engine(start);
    TMemory memory = FactoryMemory();
    const TPacket idle = engine.Packet(start + std::chrono::seconds(5), memory);
    const TPacket cruise = engine.Packet(start + std::chrono::seconds(25), memory);
    EXPECT_EQ(idle[0], 138);     // 117000 / 850
    EXPECT_EQ(cruise[0], 47);    // 117000 / 2500
    EXPECT_GT(cruise[2], idle[2]);  // throttle opens
    memory[163] = (memory[163] & ~7) | 3;  // eight cylinders
    EXPECT_EQ(engine.Packet(start + std::chrono::seconds(25), memory)[0], 23);  // 58500 / 2500
    engine.SetRunning(false);
    EXPECT_EQ(engine.Packet(start + std::chrono::seconds(26), memory)[0], STOPPED_RPM_RAW);
}
