// State files: any bytes apply to the demo's bus without harm, and what the bus holds
// afterwards is written and read back unchanged.
#include <fstream>
#include <sstream>

#include "emulator/scenario.h"
#include "emulator/state_file.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

const std::string& DemoScenario() {
  static const std::string text = [] {
    std::ifstream in(FUZZ_DEMO_SCENARIO, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }();
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const emulator::Scenario scenario = emulator::LoadScenario(DemoScenario());
  std::vector<std::string> warnings;
  emulator::ApplyStateFile(fuzz::AsText(data, size), *scenario.bus, warnings);
  const std::string state = emulator::StateFileText(*scenario.bus);

  const emulator::Scenario fresh = emulator::LoadScenario(DemoScenario());
  warnings.clear();
  emulator::ApplyStateFile(state, *fresh.bus, warnings);
  FUZZ_CHECK(warnings.empty());
  FUZZ_CHECK(emulator::StateFileText(*fresh.bus) == state);
  return 0;
}
