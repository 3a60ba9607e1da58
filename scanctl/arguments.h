// scanctl's command line.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/counter_record.h"

namespace scanctl {

enum class Verb { kList, kInfo, kStatus, kCounters, kClearCounter, kSleep, kReport, kHelp, kVersion };

// How long a scanner another program holds is waited for: the scanner lock's time-out.
constexpr unsigned kDefaultWaitMs = 30000;

struct Arguments {
  Verb verb = Verb::kHelp;
  bool json = false;
  unsigned wait_ms = kDefaultWaitMs;
  std::optional<int> scanner;  // 1-based, as `list` numbers them
  settings::Counter counter = settings::Counter::kAfterClean;
  // sleep: "off" or the minutes as typed; checked against the model's ranges later.
  std::optional<std::string> sleep_minutes;
  std::optional<std::string> power_off_minutes;
  std::string file;  // report
};

struct ParsedArguments {
  std::optional<Arguments> arguments;
  std::string error;  // why not, when arguments is empty
};

ParsedArguments ParseArguments(const std::vector<std::string_view>& args);

extern const char* const kUsage;

}  // namespace scanctl
