// The Sleep Mode dialog's rules for the timers' values, which scanctl checks too.
#pragma once
#include <cstdint>

namespace settings {

inline constexpr int kMaxSleepMinutes = 60;
inline constexpr int kPowerOffMinimum = 1;
inline constexpr int kFlatbedSleepMinimum = 1;
// What a timer that is switched back on starts from.
inline constexpr int kDefaultSleepMinutes = 15;
inline constexpr int kDefaultPowerOffMinutes = 30;

// The shortest sleep time the model takes.
int SleepMinimum(uint8_t model_code);
// Only a few models let the user switch the scanner's sleep timer off.
bool SleepCanBeDisabled(uint8_t model_code);

}  // namespace settings
