// sleep: the Sleep Mode dialog's timers, read, or set within the dialog's ranges.
#include <charconv>
#include <string>

#include "platform/ui/data_exchange.h"
#include "resources/app_resources.h"
#include "scanctl/commands.h"
#include "scanctl/exit_codes.h"
#include "scanctl/message_output.h"
#include "scanctl/output.h"
#include "scanctl/scanner_choice.h"
#include "scanner/text_forms.h"
#include "settings/sleep_mode_ids.h"
#include "settings/sleep_mode_ranges.h"
#include "settings/sleep_mode_setting.h"

namespace scanctl {
namespace {

namespace ui = platform::ui;
using namespace settings::sleep_ids;

struct Timer {
  bool enabled;
  int minutes;
};

// The dialog's group caption, so the output reads as the dialog does.
std::string Caption(int group) {
  const auto resources = resources::AppResources();
  const resources::DialogTemplate* dialog = resources->FindDialog(resources::ResourceId(kTemplate));
  const resources::ControlTemplate* control = dialog ? dialog->FindControl(group) : nullptr;
  return control ? control->text : std::string();
}

// "off" where the timer can be switched off, else a number in the dialog's range; the
// dialog's own message when not.
std::optional<Timer> ParseTimer(const std::string& text, bool can_disable, int minimum) {
  if (text == "off") {
    if (can_disable) return Timer{false, 0};
    PrintError("This scanner's sleep timer cannot be switched off.");
    return std::nullopt;
  }
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec == std::errc::invalid_argument || end != text.data() + text.size()) {
    PrintError(ui::StandardMessage(ui::AFX_IDP_PARSE_INT));
    return std::nullopt;
  }
  if (ec != std::errc() || value < minimum || value > settings::kMaxSleepMinutes) {
    PrintError(ui::StandardMessage(ui::AFX_IDP_PARSE_INT_RANGE, std::to_string(minimum),
                                   std::to_string(settings::kMaxSleepMinutes)));
    return std::nullopt;
  }
  return Timer{true, value};
}

Json TimerJson(const scanner::ScannerContext& context, bool enabled, int minutes) {
  return Json{{"enabled", enabled}, {"minutes", minutes}, {"text", scanner::SleepText(context, enabled, minutes)}};
}

// Takes the values asked for into the record; false (after the message) when one
// does not fit the scanner.
bool TakeValues(const Arguments& arguments, settings::SleepTimers& timers) {
  const scanner::ScannerContext& context = timers.context;
  if (arguments.sleep_minutes) {
    if (!timers.scanner_timers) {
      PrintError("The flatbed unit has no sleep timer of its own to set here.");
      return false;
    }
    const auto sleep = ParseTimer(*arguments.sleep_minutes, settings::SleepCanBeDisabled(context.model_code),
                                  settings::SleepMinimum(context.model_code));
    if (!sleep) return false;
    timers.setting.sleep_enabled = sleep->enabled;
    if (sleep->enabled) timers.setting.sleep_minutes = static_cast<uint8_t>(sleep->minutes);
  }
  if (arguments.power_off_minutes) {
    if (!context.power_off) {
      PrintError("This scanner has no power-off timer.");
      return false;
    }
    const auto power_off = ParseTimer(*arguments.power_off_minutes, true, settings::kPowerOffMinimum);
    if (!power_off) return false;
    timers.setting.power_off_enabled = power_off->enabled;
    if (power_off->enabled) timers.setting.power_off_minutes = static_cast<uint8_t>(power_off->minutes);
  }
  return true;
}

}  // namespace

int RunSleep(const Arguments& arguments) {
  std::optional<int> number = arguments.scanner;
  scanner::ScannerContext context;
  if (const int code = OpenScanner(number, context); code != kExitOk) return code;
  settings::SleepTimers timers(context);
  if (!settings::ReadSleepTimers(timers)) return kExitError;
  const bool set = arguments.sleep_minutes || arguments.power_off_minutes;
  if (set) {
    if (!TakeValues(arguments, timers)) return kExitUsage;
    // Only the scanner's own timers: the flatbed unit's time is not asked to change.
    if (!timers.setting.Write()) return kExitError;
  }
  const settings::SleepModeSetting& s = timers.setting;
  Json json{{"scanner", ScannerJson(*number, context)}};
  std::vector<std::pair<std::string, std::string>> lines;
  if (timers.scanner_timers) {
    json["sleep"] = TimerJson(context, s.sleep_enabled, s.sleep_minutes);
    lines.emplace_back(Caption(kSleepGroup), scanner::SleepText(context, s.sleep_enabled, s.sleep_minutes));
    if (context.power_off) {
      json["power_off"] = TimerJson(context, s.power_off_enabled, s.power_off_minutes);
      lines.emplace_back(Caption(kPowerOffGroup), scanner::SleepText(context, s.power_off_enabled, s.power_off_minutes));
    }
  }
  // A unit whose time could not be read (the failure has been shown) is left out.
  if (timers.flatbed_read) {
    json["flatbed"] = TimerJson(context, true, timers.flatbed_minutes);
    lines.emplace_back(Caption(kFlatbedGroup), scanner::SleepText(context, true, timers.flatbed_minutes));
  }
  if (arguments.json) PrintJson(json);
  else PrintRows(lines);
  return kExitOk;
}

}  // namespace scanctl
