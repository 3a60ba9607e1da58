// scanutil: the User Utility. With SCANUTIL_SCENARIO naming a scenario file, the
// emulated scanner bus of that file stands in for the ASPI manager and the
// still-image service; what the utility changes in its scanners is kept in the
// scenario's state file for the next run. Without one, the ASPI manager is the
// kernel's SCSI generic driver, and the system's device and power events come from
// udev and logind.
#include <cstdlib>
#include <memory>

#include "platform/hardware_keys.h"
#include "platform/system_events/system_event_sources.h"
#include "platform/ui/application.h"
#include "platform/ui/automation.h"
#include "platform/ui/qt_prompter.h"
#include "utility/scenario_host.h"
#include "utility/service_utility_app.h"

int main(int argc, char** argv) {
  platform::ProjectHardwareKeys();
  const char* scenario = std::getenv("SCANUTIL_SCENARIO");
  const std::shared_ptr<emulator::Bus> bus = utility::InstallScannerBus(scenario, "scanutil");
  platform::ui::InitApplication(argc > 0 ? argv[0] : nullptr);
  // A scenario's bus raises its own device events.
  std::unique_ptr<platform::system_events::SystemEventSources> system_events;
  if (!bus) system_events = std::make_unique<platform::system_events::SystemEventSources>();
  const bool automated = platform::ui::StartAutomation();
  platform::ui::InstallInteractivePrompter();
  utility::CServiceUtilityApp app;
  app.InitInstance(argc, argv);
  const int exit_code = app.ExitInstance();
  system_events.reset();
  utility::SaveScannerBusState(bus, scenario, "scanutil");
  return automated ? platform::ui::AutomationExitCode() : exit_code;
}
