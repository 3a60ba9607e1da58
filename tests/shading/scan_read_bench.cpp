// The scan reader's costs: copying received chunks into the two DIBs with the
// red/blue exchange against memcpy of the same bytes, and one whole duplex 600 dpi
// read with its analysis against the emulated scanner, with the peak resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "device/device_library.h"
#include "emulator/device_builder.h"
#include "emulator/install.h"
#include "platform/clock.h"
#include "scanner/identify.h"
#include "shading/dib_image.h"
#include "shading/pixel_copy.h"
#include "shading/scan_read.h"
#include "tests/platform/scripted_prompter.h"
#include "tests/platform/test_env.h"

namespace {

// A duplex page at 600 x 300 dpi of the layout-1 models: 5376 pixels, 3507 lines.
constexpr uint32_t kPixels = 5376, kLines = 3507;
constexpr size_t kLineBytes = kPixels * 3, kRowLength = (kLineBytes + 3) & ~size_t{3};
constexpr size_t kLinesPerChunk = 65536 / kLineBytes & ~size_t{1};

// The chunks arrive ready in one transfer buffer; each goes to the next rows of its
// side, front and back in turn, as the reader puts them.
template <typename Copy>
void CopyPage(benchmark::State& state, Copy copy) {
  std::vector<uint8_t> chunk(kLinesPerChunk * kLineBytes);
  for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<uint8_t>(i * 31 + 7);
  shading::DibImage images[2] = {shading::AllocateDib(kPixels, kLines), shading::AllocateDib(kPixels, kLines)};
  for (auto _ : state) {
    for (size_t row = 0; row < kLines; row += kLinesPerChunk) {
      const size_t lines = std::min(kLinesPerChunk, kLines - row);
      for (shading::DibImage& image : images) copy(chunk.data(), lines, image.Rows() + row * kRowLength);
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 2 * kLines * kLineBytes);
}

void BM_CopyExchangingRedBlue(benchmark::State& state) {
  CopyPage(state, [](const uint8_t* src, size_t lines, uint8_t* dst) {
    shading::CopyLinesExchangingRedBlue(src, kLineBytes, lines, dst, kRowLength);
  });
}
BENCHMARK(BM_CopyExchangingRedBlue)->Unit(benchmark::kMillisecond);

void BM_Memcpy(benchmark::State& state) {
  static_assert(kRowLength == kLineBytes, "rows without padding: one memcpy a chunk, as the copy makes one run");
  CopyPage(state, [](const uint8_t* src, size_t lines, uint8_t* dst) { std::memcpy(dst, src, lines * kLineBytes); });
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

double PeakResidentMegabytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024;  // kilobytes on Linux
}

void BM_DuplexRead600WithAnalysis(benchmark::State& state) {
  platform::testing::ScopedPrefix prefix;
  platform::ScopedFakeClock clock;
  platform::testing::ScriptedPrompter prompter;
  std::filesystem::create_directories(prefix.drive_c());
  emulator::BusBuilder builder;
  builder.Device("S").Product("DE-T4783Z").OnAspi(0, 2).Streak(emulator::kFront, 1200, {-10, -10, -10});
  emulator::Install(builder.Build());
  device::OpenDeviceLibrary(device::kOpenAspi | device::kOpenStillImage);
  const device::InquiryFilter any = device::MakeInquiryFilter("", "");
  device::SetInquiryFilters(1, &any);
  std::vector<device::DeviceRecord> records;
  device::EnumerateDevices(records);
  scanner::ScannerContext context;
  if (records.empty() || !scanner::IdentifyScanner(context, records.front(), false)) {
    state.SkipWithError("no scanner");
    return;
  }
  const double before = PeakResidentMegabytes();
  for (auto _ : state) {
    shading::CUScanRead reader(&context, nullptr);
    reader.SetYDivisor(2);
    if (reader.ReadColor(600) != 1) state.SkipWithError("read failed");
  }
  const double images = 2.0 * double(shading::DibBufferSize(kPixels, kLines)) / (1024 * 1024);
  state.counters["images_MB"] = images;
  state.counters["peak_rss_MB"] = PeakResidentMegabytes();
  state.counters["rss_before_MB"] = before;
  device::CloseDeviceLibrary();
  emulator::Uninstall();
}
BENCHMARK(BM_DuplexRead600WithAnalysis)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
