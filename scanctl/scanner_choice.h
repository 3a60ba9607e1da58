// Which scanner a command works on: the attached scanners as the window finds them,
// numbered from 1 in list order.
#pragma once
#include <optional>
#include <vector>

#include "device/device_record.h"
#include "scanner/scanner_context.h"

namespace scanctl {

// The supported scanners; false (after the message) when they cannot be listed.
bool ListScanners(std::vector<device::DeviceRecord>& records);

// Selects and identifies the scanner with that number; without one, the only scanner,
// else the one the utility used last. Falls back to the simulated scanner as the window
// does. Prints why not and returns the exit code; kExitOk when the context is connected
// and `number` holds the scanner's number.
int OpenScanner(std::optional<int>& number, scanner::ScannerContext& context);

}  // namespace scanctl
