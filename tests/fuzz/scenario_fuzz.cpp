// Scenario files: any bytes load into a bus, and the state the bus then holds survives
// being written to a state file and read back onto the same scenario.
#include "emulator/scenario.h"
#include "emulator/state_file.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  const emulator::Scenario scenario = emulator::LoadScenario(text);
  const std::string state = emulator::StateFileText(*scenario.bus);

  const emulator::Scenario fresh = emulator::LoadScenario(text);
  std::vector<std::string> warnings;
  emulator::ApplyStateFile(state, *fresh.bus, warnings);
  FUZZ_CHECK(warnings.empty());
  FUZZ_CHECK(emulator::StateFileText(*fresh.bus) == state);
  return 0;
}
