// The scanner's sleep and power-off timers and the flatbed unit's sleep timer.
#pragma once
#include <cstdint>

#include "scanner/scanner_context.h"

namespace settings {

// Exchanged in the 4-byte form when the scanner has the power-off timer, else in 2
// bytes. A timer the scanner reports off keeps the default minutes, so that the
// dialog offers them when the user switches it on again.
class SleepModeSetting {
 public:
  explicit SleepModeSetting(const scanner::ScannerContext& context) : context_(context) {}

  // False after the failure has been shown; the values then stay as they were.
  bool Read();
  // False after the failure has been shown.
  bool Write() const;

  bool sleep_enabled = true;
  uint8_t sleep_minutes = 15;
  bool power_off_enabled = true;
  uint8_t power_off_minutes = 30;

 private:
  const scanner::ScannerContext& context_;
};

// On success minutes gets the unit's value; on failure (shown) it stays.
bool ReadFlatbedSleepTime(const scanner::ScannerContext& context, uint8_t& minutes);
bool WriteFlatbedSleepTime(const scanner::ScannerContext& context, uint8_t minutes);

// The timers the Sleep Mode command works on: the scanner's own (not for the flatbed
// unit on its own, which has only its sleep time) and the flatbed unit's.
struct SleepTimers {
  explicit SleepTimers(const scanner::ScannerContext& c) : context(c), setting(c) {}
  const scanner::ScannerContext& context;
  SleepModeSetting setting;
  bool scanner_timers = true;
  bool flatbed_present = false;
  uint8_t flatbed_minutes = 4;  // what shows when the unit's own value cannot be read
  bool flatbed_read = false;    // the unit's own value was read
};

// False when the scanner's timers cannot be read (the failure has been shown); a
// failed read of the flatbed unit's time leaves flatbed_minutes as it was.
bool ReadSleepTimers(SleepTimers& timers);
// Writes what the command writes after OK; failures have been shown and are not
// retried. True when every write was taken.
bool WriteSleepTimers(const SleepTimers& timers);

}  // namespace settings
