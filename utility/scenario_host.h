// The programs that talk to scanners run on an emulated scanner bus when a scenario
// file is named, else on the kernel's SCSI generic driver.
#pragma once
#include <memory>

namespace emulator {
class Bus;
}

namespace utility {

// Installs the scenario's bus with the state a previous run left, and its driver keys,
// and keeps its state file current from then on;
// without a scenario (null or empty path) the SCSI generic ASPI manager. Warnings go to
// standard error under the program's name. Returns the bus, or null without one.
std::shared_ptr<emulator::Bus> InstallScannerBus(const char* scenario_path, const char* program);
// Keeps what the run changed in the scenario's state file; false (after a message on
// standard error) when it cannot be written. Nothing to do without a bus.
bool SaveScannerBusState(const std::shared_ptr<emulator::Bus>& bus, const char* scenario_path, const char* program);

}  // namespace utility
