#pragma once
// A small engine behind the unit, producing the 9-byte live packet:
//   0 rpm period count   1 lambda voltage   2 TPS voltage   3 idle TPS   4 actuator position
//   5 default position   6 lambda band      7 TPS band      8 coolant temperature
// The engine idles, speeds up to cruise and comes back in a 40 s cycle; the lambda voltage
// swings rich/lean; the actuator steps against it within the configured bounds; the coolant
// warms up from 20 C towards 90 C. Stopped, the rpm byte reads 255 (no ignition pulses).
#include "FactoryMemory.h"

#include <array>
#include <chrono>
#include <cstdint>

namespace UnitSim {

using TClock = std::chrono::steady_clock;
constexpr std::size_t PACKET_LENGTH = 9;
using TPacket = std::array<std::uint8_t, PACKET_LENGTH>;

constexpr double IDLE_RPM = 850.0;
constexpr double CRUISE_RPM = 2500.0;
constexpr std::uint8_t STOPPED_RPM_RAW = 255;

class TEngineModel
{
public:
    explicit TEngineModel(TClock::time_point Start = TClock::now());

    void SetRunning(bool Running) { m_running = Running; }
    bool Running() const { return m_running; }

    TPacket Packet(TClock::time_point Now, const TMemory& Memory);

    // The pieces of the model, by engine time in seconds.
    static double Rpm(double Seconds);
    static double LambdaVolts(double Seconds);
    static double TpsVolts(double Rpm);
    static double CoolantCelsius(double Seconds);
    // Period count for an rpm: the rpm coefficient of the ignition type in byte 163 over rpm.
    static std::uint8_t RpmRaw(double Rpm, std::uint8_t IgnitionByte);

private:
    TClock::time_point m_start;
    TClock::time_point m_lastStep;
    bool m_running = true;
    bool m_actuatorSet = false;
    int m_actuator = 0;
};

} // namespace UnitSim
