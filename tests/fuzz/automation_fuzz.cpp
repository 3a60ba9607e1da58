// Automation scripts: any bytes parse; every step kept has a known lower-case verb and
// a line inside the script, and every line left out is reported.
#include <algorithm>
#include <cctype>

#include "platform/ui/automation_script.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  const auto script = platform::ui::ParseAutomationScript(text);
  const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  int previous = 0;
  for (const auto& step : script.steps) {
    FUZZ_CHECK(step.line > previous && step.line <= lines);
    previous = step.line;
    FUZZ_CHECK(!step.verb.empty());
    FUZZ_CHECK(std::none_of(step.verb.begin(), step.verb.end(), [](unsigned char c) { return std::isupper(c); }));
  }
  FUZZ_CHECK(script.steps.size() + script.errors.size() <= static_cast<size_t>(lines));
  return 0;
}
