/*
 * Derives the live packet from the time since the model started: functions of engine seconds give
 * rpm, lambda voltage and coolant temperature, the TPS voltage follows from the rpm, and Packet
 * turns them into raw bytes. The actuator's position and step time carry over from one packet to
 * the next, and its steps follow the same lambda curve that the packet reports. Its bounds and
 * default position are read from the memory passed in with each call.
 */
#include "EngineModel.h"

#include "TemperatureTable.h"

#include <algorithm>
#include <cmath>

namespace UnitSim {

namespace {

constexpr double CYCLE_SECONDS = 40.0;
constexpr double LAMBDA_PERIOD_SECONDS = 1.2;
constexpr double LAMBDA_LOW_VOLTS = 0.15;
constexpr double LAMBDA_HIGH_VOLTS = 0.85;
constexpr double LAMBDA_RICH_VOLTS = 0.45;
constexpr double IDLE_TPS_VOLTS = 0.55;
constexpr double CRUISE_TPS_VOLTS = 1.6;
constexpr double AMBIENT_CELSIUS = 20.0;
constexpr double WARM_CELSIUS = 90.0;
constexpr double WARM_UP_SECONDS = 120.0;
constexpr auto ACTUATOR_STEP = std::chrono::milliseconds(50);

// Scales 0-5 V to 0-255 with rounding: 0.45 V is 22.95 and gives 23.
std::uint8_t VoltsRaw(double Volts)
{
    return static_cast<std::uint8_t>(std::clamp(std::lround(Volts * 255.0 / 5.0), 0L, 255L));
}

std::uint8_t LambdaBand(double Volts)
{
    return Volts < 0.35 ? 0 : Volts > 0.55 ? 2 : 1;
}

std::uint8_t TpsBand(double Volts)
{
    return Volts < 0.8 ? 0 : Volts < 2.0 ? 1 : Volts < 3.5 ? 2 : 3;
}

} // namespace

TEngineModel::TEngineModel(TClock::time_point Start) : m_start(Start), m_lastStep(Start) {}

double TEngineModel::Rpm(double Seconds)
{
    const double t = std::fmod(std::max(Seconds, 0.0), CYCLE_SECONDS);
    if (t < 15.0)
        return IDLE_RPM;
    // Half way up the ramp, at 16.5 s, this gives 850 + 1650 * 1.5 / 3 = 1675 rpm.
    if (t < 18.0)
        return IDLE_RPM + (CRUISE_RPM - IDLE_RPM) * (t - 15.0) / 3.0;
    if (t < 35.0)
        return CRUISE_RPM;
    return CRUISE_RPM - (CRUISE_RPM - IDLE_RPM) * (t - 35.0) / 5.0;
}

double TEngineModel::LambdaVolts(double Seconds)
{
    const double p = std::fmod(std::max(Seconds, 0.0), LAMBDA_PERIOD_SECONDS) / LAMBDA_PERIOD_SECONDS;
    const double span = LAMBDA_HIGH_VOLTS - LAMBDA_LOW_VOLTS;
    // A triangle wave: a quarter into the period it is at 0.15 + 1.4 * 0.25 = 0.5 V, and at half
    // it peaks at 0.85 V.
    return p < 0.5 ? LAMBDA_LOW_VOLTS + 2 * span * p : LAMBDA_HIGH_VOLTS - 2 * span * (p - 0.5);
}

double TEngineModel::TpsVolts(double Rpm)
{
    return IDLE_TPS_VOLTS + (CRUISE_TPS_VOLTS - IDLE_TPS_VOLTS) * (Rpm - IDLE_RPM) / (CRUISE_RPM - IDLE_RPM);
}

double TEngineModel::CoolantCelsius(double Seconds)
{
    return WARM_CELSIUS - (WARM_CELSIUS - AMBIENT_CELSIUS) * std::exp(-std::max(Seconds, 0.0) / WARM_UP_SECONDS);
}

std::uint8_t TEngineModel::RpmRaw(double Rpm, std::uint8_t IgnitionByte)
{
    double coefficient = 117000.0;  // four cylinders and the coil kinds
    switch (IgnitionByte & 7) {
    case 1: coefficient = 93600.0; break;  // five cylinders
    case 2:
    case 6: coefficient = 78000.0; break;  // six cylinders
    case 3: coefficient = 58500.0; break;  // eight cylinders
    default: break;
    }
    // The limit of 254 keeps a turning engine apart from STOPPED_RPM_RAW. With the default
    // coefficient, 117000 / 850 = 137.6 gives 138 at idle.
    return static_cast<std::uint8_t>(std::clamp(std::lround(coefficient / Rpm), 1L, 254L));
}

TPacket TEngineModel::Packet(TClock::time_point Now, const TMemory& Memory)
{
    const double seconds = std::chrono::duration<double>(Now - m_start).count();
    const std::uint8_t defaultPosition = Memory[168];
    int low = Memory[208], high = Memory[207];
    // std::clamp is undefined when its low bound exceeds the high one, and the two memory bytes
    // may come in either order.
    if (low > high)
        std::swap(low, high);
    // The constructor has no memory to read, so the first packet sets the starting position.
    if (!m_actuatorSet) {
        m_actuator = defaultPosition;
        m_actuatorSet = true;
    }

    TPacket p{};
    if (!m_running) {
        m_actuator = defaultPosition;
        // Moving the step time along while stopped keeps a restart from making up all the steps of
        // the pause.
        m_lastStep = Now;
        const double lambda = LAMBDA_RICH_VOLTS;
        p = {STOPPED_RPM_RAW, VoltsRaw(lambda), VoltsRaw(IDLE_TPS_VOLTS), VoltsRaw(IDLE_TPS_VOLTS),
             static_cast<std::uint8_t>(m_actuator), defaultPosition, LambdaBand(lambda), TpsBand(IDLE_TPS_VOLTS),
             RawForTemperature(AMBIENT_CELSIUS)};
        return p;
    }

    // The actuator leans the mixture while the probe reads rich and enriches it while lean.
    while (Now - m_lastStep >= ACTUATOR_STEP) {
        // Advancing by whole steps keeps the remainder: 120 ms after the last step, two steps run
        // and 20 ms count towards the next.
        m_lastStep += ACTUATOR_STEP;
        const double at = std::chrono::duration<double>(m_lastStep - m_start).count();
        m_actuator += LambdaVolts(at) > LAMBDA_RICH_VOLTS ? -1 : 1;
    }
    m_actuator = std::clamp(m_actuator, low, high);

    const double rpm = Rpm(seconds);
    const double lambda = LambdaVolts(seconds);
    const double tps = TpsVolts(rpm);
    p = {RpmRaw(rpm, Memory[163]), VoltsRaw(lambda), VoltsRaw(tps), VoltsRaw(IDLE_TPS_VOLTS),
         static_cast<std::uint8_t>(m_actuator), defaultPosition, LambdaBand(lambda), TpsBand(tps),
         RawForTemperature(CoolantCelsius(seconds))};
    return p;
}

} // namespace UnitSim
