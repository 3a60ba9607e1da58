/*
 * Runs the Sleep Mode command: reads the timers, fills the dialog with checkboxes that are the
 * inverse of the enabled flags, shows it, and on OK copies the values back and writes them. A
 * failed read returns kFailed before the dialog appears, and Cancel returns kCancelled without
 * writing. The write's own result is not passed on, so OK always gives kWritten. The dialog's
 * checks keep every minute value at most 60, so the uint8_t casts keep it whole.
 */
#include "settings/setting_commands.h"
#include "settings/sleep_mode_dlg.h"
#include "settings/sleep_mode_setting.h"

namespace settings {

SettingOutcome RunSleepMode(const scanner::ScannerContext& context, platform::ui::CWnd* parent) {
  CDlgSleepMode dialog(context, parent);
  SleepTimers timers(context);
  if (!ReadSleepTimers(timers)) return SettingOutcome::kFailed;
  SleepModeSetting& setting = timers.setting;

  dialog.flatbed_present = timers.flatbed_present;
  dialog.sleep_disabled = !setting.sleep_enabled;
  dialog.sleep_minutes = setting.sleep_minutes;
  dialog.flatbed_minutes = timers.flatbed_minutes;
  dialog.power_off_disabled = !setting.power_off_enabled;
  dialog.power_off_minutes = setting.power_off_minutes;
  if (dialog.DoModal() != platform::ui::IDOK) return SettingOutcome::kCancelled;

  setting.sleep_enabled = !dialog.sleep_disabled;
  setting.sleep_minutes = static_cast<uint8_t>(dialog.sleep_minutes);
  setting.power_off_enabled = !dialog.power_off_disabled;
  setting.power_off_minutes = static_cast<uint8_t>(dialog.power_off_minutes);
  timers.flatbed_minutes = static_cast<uint8_t>(dialog.flatbed_minutes);
  WriteSleepTimers(timers);
  return SettingOutcome::kWritten;
}

}  // namespace settings
