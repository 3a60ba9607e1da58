// scanctl: the utility's maintenance functions from a shell. It runs the window's own
// operations and prints what the window would show; with SCANUTIL_SCENARIO naming a
// scenario file it works on that emulated bus, as scanutil does.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "device/device_library.h"
#include "platform/hardware_keys.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "resources/app_resources.h"
#include "resources/builtin_scripts.h"
#include "resources/language_files.h"
#include "scanctl/arguments.h"
#include "scanctl/commands.h"
#include "scanctl/device_lock.h"
#include "scanctl/exit_codes.h"
#include "scanctl/message_output.h"
#include "utility/scenario_host.h"
#include "utility/version.h"

namespace {

constexpr int kIdsAppName = 3141;
constexpr int kIdsInUse = 5117;

using Command = int (*)(const scanctl::Arguments&);

Command CommandFor(scanctl::Verb verb) {
  switch (verb) {
    case scanctl::Verb::kList: return scanctl::RunList;
    case scanctl::Verb::kInfo: return scanctl::RunInfo;
    case scanctl::Verb::kStatus: return scanctl::RunStatus;
    case scanctl::Verb::kCounters: return scanctl::RunCounters;
    case scanctl::Verb::kClearCounter: return scanctl::RunClearCounter;
    case scanctl::Verb::kSleep: return scanctl::RunSleep;
    case scanctl::Verb::kReport: return scanctl::RunReport;
    default: return nullptr;
  }
}

// The scanners, under the device lock, with the transports open for the command.
int RunWithScanners(const scanctl::Arguments& arguments, Command command) {
  scanctl::DeviceLock lock(arguments.wait_ms);
  if (lock.busy()) {
    scanctl::PrintError(resources::LoadString(kIdsInUse));
    return scanctl::kExitBusy;
  }
  // The report's PC sections read the hardware keys; projected first, as scanutil does,
  // and only for the report, since reading the system takes time the others need not spend.
  if (arguments.verb == scanctl::Verb::kReport) platform::ProjectHardwareKeys();
  const char* scenario = std::getenv("SCANUTIL_SCENARIO");
  const std::shared_ptr<emulator::Bus> bus = utility::InstallScannerBus(scenario, "scanctl");
  device::OpenDeviceLibrary(device::kOpenAspi | device::kOpenStillImage);
  device::SetLockTimeout(arguments.wait_ms);
  const int code = command(arguments);
  device::UnlockScanner();
  device::CloseDeviceLibrary();
  utility::SaveScannerBusState(bus, scenario, "scanctl");
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  const scanctl::ParsedArguments parsed = scanctl::ParseArguments(args);
  if (!parsed.arguments) {
    scanctl::PrintError(parsed.error);
    std::fputs(scanctl::kUsage, stderr);
    return scanctl::kExitUsage;
  }
  const scanctl::Arguments& arguments = *parsed.arguments;
  if (arguments.verb == scanctl::Verb::kHelp) {
    std::fputs(scanctl::kUsage, stdout);
    return scanctl::kExitOk;
  }
  if (arguments.verb == scanctl::Verb::kVersion) {
    const utility::FileVersion& v = utility::kProgramVersion;
    std::printf("scanctl %u.%u.%u.%u\n", v.major, v.minor, v.build, v.revision);
    return scanctl::kExitOk;
  }
  // The window's texts, in the user's language where a language file lies beside the program.
  resources::SetAppResources(
      resources::LoadProgramResources(resources::ScanutilScript(), platform::paths::ProgramFolder()));
  platform::SetAppName(resources::LoadString(kIdsAppName));
  static scanctl::StderrPrompter prompter;
  platform::InstallPrompter(&prompter);
  return RunWithScanners(arguments, CommandFor(arguments.verb));
}
