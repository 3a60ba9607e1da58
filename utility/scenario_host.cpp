/*
 * Sets up the scanner bus that the command-line programs run against. Given a scenario path, it
 * loads the scenario, replays any saved state file over it, and installs the bus with its driver
 * keys. It also registers an observer that rewrites the state file after every state change. With
 * no path, it installs the SCSI generic ASPI manager and hands back no bus. Warnings from loading
 * and from applying state are printed one per line on standard error, prefixed with program and
 * path.
 */
#include "utility/scenario_host.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "emulator/driver_keys.h"
#include "emulator/install.h"
#include "emulator/scenario.h"
#include "emulator/state_file.h"
#include "platform/aspi/sg_aspi.h"
#include "platform/file_io.h"

namespace utility {
namespace {

// Each warning is printed as "program: path: warning" on its own line.
void Warn(const char* program, const char* path, const std::vector<std::string>& warnings) {
  for (const std::string& warning : warnings) std::fprintf(stderr, "%s: %s: %s\n", program, path, warning.c_str());
}

// Writes the state file (atomically) whenever the scanners' state has changed, so that a
// program killed in the middle loses nothing it changed.
void KeepStateFileCurrent(const std::shared_ptr<emulator::Bus>& bus, const std::string& path) {
  // Shared by every observer call, and the mutex serialises calls that may arrive together.
  struct Written {
    std::mutex mutex;
    std::string text;
  };
  auto written = std::make_shared<Written>();
  // The snapshot is taken after any saved state has been applied, so a first notification that
  // changes nothing writes nothing.
  written->text = emulator::StateFileText(*bus);
  // A weak reference keeps the bus, which owns the observer, from also being owned through the
  // observer's captures; after the bus is gone the observer does nothing.
  const std::weak_ptr<emulator::Bus> weak = bus;
  bus->SetStateObserver([written, weak, path] {
    const std::shared_ptr<emulator::Bus> bus = weak.lock();
    if (!bus) return;
    std::lock_guard<std::mutex> guard(written->mutex);
    std::string text = emulator::StateFileText(*bus);
    if (text == written->text) return;
    // The remembered text advances only after a successful write, so a failed write is tried again
    // at the next change.
    if (platform::files::WriteFileAtomically(emulator::StateFilePath(path), text)) written->text = std::move(text);
  });
}

}  // namespace

std::shared_ptr<emulator::Bus> InstallScannerBus(const char* path, const char* program) {
  if (!path || !*path) {
    platform::aspi::InstallScsiGenericAspi();
    return nullptr;
  }
  emulator::Scenario scenario = emulator::LoadScenarioFile(path);
  Warn(program, path, scenario.warnings);
  // A missing or empty state file leaves the scenario as loaded.
  if (const auto state = platform::files::ReadFileOrEmpty(emulator::StateFilePath(path)); state && !state->empty()) {
    std::vector<std::string> warnings;
    emulator::ApplyStateFile(*state, *scenario.bus, warnings);
    Warn(program, path, warnings);
  }
  // The observer is registered only after the saved state is applied, so replaying it causes no
  // writes.
  KeepStateFileCurrent(scenario.bus, path);
  emulator::InstallDriverKeys(*scenario.bus);
  emulator::Install(scenario.bus);
  return scenario.bus;
}

bool SaveScannerBusState(const std::shared_ptr<emulator::Bus>& bus, const char* path, const char* program) {
  // With no bus there is nothing to save, and that counts as success.
  if (!bus || emulator::SaveStateFile(*bus, path)) return true;
  std::fprintf(stderr, "%s: %s: the state file could not be written\n", program, path);
  return false;
}

}  // namespace utility
