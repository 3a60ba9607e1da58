/*
 * Reads and writes the scanner's sleep and power-off timers and the flatbed unit's sleep time,
 * each call going to the context's host adapter and target. ReadSleepTimers decides which timers
 * apply and fills a SleepTimers; WriteSleepTimers writes back the same set, so it relies on the
 * flags that read left behind.
 */
#include "settings/sleep_mode_setting.h"

#include "scanner/model_codes.h"
#include "scanner/setting_commands.h"

namespace settings {

bool SleepModeSetting::Read() {
  scanner::SleepValues values{sleep_enabled, sleep_minutes, power_off_enabled, power_off_minutes};
  if (!scanner::ReadSleepSetting(context_.host_adapter, context_.target, context_.power_off, values)) return false;
  sleep_enabled = values.sleep_enabled;
  sleep_minutes = values.sleep_minutes;
  // Power-off values are taken only when the context has the power-off timer; otherwise the
  // defaults stay.
  if (context_.power_off) {
    power_off_enabled = values.power_off_enabled;
    power_off_minutes = values.power_off_minutes;
  }
  return true;
}

bool SleepModeSetting::Write() const {
  const scanner::SleepValues values{sleep_enabled, sleep_minutes, power_off_enabled, power_off_minutes};
  // The power-off fields are passed either way; the context's power_off flag selects the form.
  return scanner::WriteSleepSetting(context_.host_adapter, context_.target, context_.power_off, values) != 0;
}

bool ReadFlatbedSleepTime(const scanner::ScannerContext& context, uint8_t& minutes) {
  return scanner::ReadFlatbedSleep(context.host_adapter, context.target, minutes) != 0;
}

bool WriteFlatbedSleepTime(const scanner::ScannerContext& context, uint8_t minutes) {
  return scanner::WriteFlatbedSleep(context.host_adapter, context.target, minutes) != 0;
}

bool ReadSleepTimers(SleepTimers& timers) {
  // The flatbed unit's configuration does not report itself as an attached unit.
  timers.scanner_timers = timers.context.model_code != scanner::kFlatbedModelCode;
  // The flatbed model itself counts as having a flatbed unit, so its time is read even when the
  // context does not report one connected.
  timers.flatbed_present = timers.context.flatbed_connected || !timers.scanner_timers;
  // A failed scanner read ends here before the flatbed time is tried; a failed flatbed read only
  // leaves flatbed_read false and still returns true.
  if (timers.scanner_timers && !timers.setting.Read()) return false;
  if (timers.flatbed_present) timers.flatbed_read = ReadFlatbedSleepTime(timers.context, timers.flatbed_minutes);
  return true;
}

bool WriteSleepTimers(const SleepTimers& timers) {
  bool written = true;
  if (timers.scanner_timers) written = timers.setting.Write();
  // The flatbed write runs even after a failed scanner write, and joining with written keeps
  // either failure in the result.
  if (timers.flatbed_present) written = WriteFlatbedSleepTime(timers.context, timers.flatbed_minutes) && written;
  return written;
}

}  // namespace settings
