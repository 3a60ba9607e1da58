/*
 * Picks the scanner a scanctl command works on and connects the context to it. The supported
 * scanners are listed, then a number is settled on: the one given, the only scanner attached, or
 * the position of the last-used record. The record is then selected in the device library and
 * identified. With nothing attached, number 1 or no number falls back to the simulated scanner
 * record when the utility has one. Each failure prints its own message before returning its exit
 * code.
 */
#include "scanctl/scanner_choice.h"

#include <algorithm>

#include "device/device_library.h"
#include "platform/format.h"
#include "resources/app_resources.h"
#include "scanctl/exit_codes.h"
#include "scanctl/message_output.h"
#include "scanner/find_scanners.h"
#include "scanner/identify.h"
#include "scanner/last_scanner.h"
#include "utility/connect_scanner.h"

namespace scanctl {
namespace {

constexpr int kIdsNotConnected = 5078;
constexpr int kIdsInUse = 5117;
constexpr int kSelectBusy = 3;

// Turns IdentifyScanner's 1/0 result into scanctl's exit codes; any result but 1 is kExitError.
int Identify(scanner::ScannerContext& context, const device::DeviceRecord& record) {
  // scanctl leaves the last-used record to the window.
  if (scanner::IdentifyScanner(context, record, false) != 1) return kExitError;
  return kExitOk;
}

}  // namespace

bool ListScanners(std::vector<device::DeviceRecord>& records) {
  // FindScanners returns 0 on success; any other value is treated as a listing failure and
  // reported under the library call's name.
  if (scanner::FindScanners(records) == 0) return true;
  PrintError("SDI_GetDeviceList failed.");
  return false;
}

int OpenScanner(std::optional<int>& number, scanner::ScannerContext& context) {
  scanner::ResetContext(context);
  std::vector<device::DeviceRecord> found;
  if (!ListScanners(found)) return kExitError;
  device::SetSimulatedScanner(false);
  if (found.empty()) {
    // The simulated scanner stands in only for scanner 1 or no number; asking for scanner 2 with
    // nothing attached goes straight to the not-connected message.
    const auto simulated = (!number || *number == 1) ? utility::SimulatedScannerRecord() : std::nullopt;
    if (!simulated) {
      PrintError(resources::LoadString(kIdsNotConnected));
      return kExitNotConnected;
    }
    number = 1;
    return Identify(context, *simulated);
  }
  if (number && *number > static_cast<int>(found.size())) {
    PrintError(platform::Format("There is no scanner %d; %zu attached.", *number, found.size()));
    return kExitNotConnected;
  }
  // Without a number, a single attached scanner is taken as 1. Otherwise the last-used record is
  // looked up in the list and its 1-based position taken, so a match at index 2 gives 3. No match
  // leaves the choice to the user.
  if (!number) {
    device::DeviceRecord last;
    if (found.size() == 1) {
      number = 1;
    } else if (scanner::LoadLastScanner(last)) {
      const auto match = std::find(found.begin(), found.end(), last);
      if (match != found.end()) number = static_cast<int>(match - found.begin()) + 1;
    }
    if (!number) {
      PrintError(platform::Format("%zu scanners are attached; name one by its number (scanctl list).", found.size()));
      return kExitUsage;
    }
  }
  // `number` is 1-based, hence the -1.
  const device::DeviceRecord& record = found[*number - 1];
  // SelectDevice returns 0 on success. kSelectBusy maps to the in-use message and kExitBusy; any
  // other value is reported as not connected.
  if (const int selected = device::SelectDevice(record); selected != 0) {
    if (selected == kSelectBusy) {
      PrintError(resources::LoadString(kIdsInUse));
      return kExitBusy;
    }
    PrintError(resources::LoadString(kIdsNotConnected));
    return kExitNotConnected;
  }
  return Identify(context, record);
}

}  // namespace scanctl
