// One status refresh of the main window's monitoring against an emulated USB scanner:
// status, caution report and the counter reads of a compact model.
#include <benchmark/benchmark.h>

#include "device/device_library.h"
#include "emulator/device_builder.h"
#include "emulator/install.h"
#include "scanner/identify.h"
#include "tests/platform/test_env.h"
#include "utility/status_monitor.h"
#include "utility/unseen_status_view.h"

namespace {

void BM_StatusRefresh(benchmark::State& state) {
  platform::testing::ScopedPrefix prefix;
  emulator::BusBuilder builder;
  builder.Device("S").Product("DE-T4783Z").OnStiUsb().LockMode(2);
  emulator::Install(builder.Build());
  device::OpenDeviceLibrary(device::kOpenAspi | device::kOpenStillImage);
  std::vector<device::DeviceRecord> records;
  device::EnumerateDevices(records);
  scanner::ScannerContext context;
  scanner::IdentifyScanner(context, records.front(), false);
  settings::CCounterRecord counters;
  utility::StatusDisplay display;
  utility::UnseenStatusView view(display);
  utility::StatusMonitor monitor(context, counters, display, view, [](scanner::ScannerContext&) { return 0; });
  for (auto _ : state) monitor.Refresh(false);
  device::CloseDeviceLibrary();
  emulator::Uninstall();
}
BENCHMARK(BM_StatusRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
