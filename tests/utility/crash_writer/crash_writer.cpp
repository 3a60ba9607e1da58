// Writes one kind of file over and over until it is killed, for the crash-safety test:
//   crash_writer hive              HKEY_CURRENT_USER\Software\CrashTest in PREFIX/user.reg
//   crash_writer log FOLDER        lines of the error log in FOLDER
//   crash_writer state SCENARIO    the emulated scanner's state, kept in SCENARIO.state
// Each round goes on from what the last one left, so every kill interrupts a rewrite of
// a file that already holds something.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "emulator/bus.h"
#include "errorlog/log_file.h"
#include "platform/registry.h"
#include "tests/utility/crash_records.h"
#include "utility/scenario_host.h"

namespace {

int WriteHive() {
  auto key = platform::RegKey::Create(platform::HKEY_CURRENT_USER, crash::kHiveKey);
  if (!key) return 2;
  uint32_t round = key->Query("Round").value_or(platform::RegValue::Dword(0)).AsDword().value_or(0);
  for (;;) {
    ++round;
    // Two values that must always agree: a file cut short or mixed from two writes breaks them.
    if (!key->Set("Text", platform::RegValue::String(crash::HiveText(round)))) return 3;
    if (!key->Set("Round", platform::RegValue::Dword(round))) return 3;
  }
}

int WriteLog(const char* folder) {
  for (uint32_t line = 0;; ++line) {
    if (!errorlog::AppendLine(folder, crash::LogLine(line))) return 3;
  }
}

int WriteState(const char* scenario) {
  const auto bus = utility::InstallScannerBus(scenario, "crash_writer");
  if (!bus || bus->Devices().empty()) return 2;
  const auto device = bus->Devices().front();
  for (;;) {
    device->EditState([](emulator::ScannerState& s) {
      const uint32_t round = s.counters.after_clean + 1;
      s.counters.after_clean = round;
      s.counters.after_replace = crash::PartnerCount(round);
    });
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "hive") return WriteHive();
  if (mode == "log" && argc > 2) return WriteLog(argv[2]);
  if (mode == "state" && argc > 2) return WriteState(argv[2]);
  std::fprintf(stderr, "usage: crash_writer hive | log FOLDER | state SCENARIO\n");
  return 64;
}
