// The dust analysis of one pass at 600 dpi: median lines, detection and judgement of
// both sides of a 5376-pixel line with noise, paper edges and a few streaks.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "platform/paths.h"
#include "shading/dust_analysis.h"
#include "tests/platform/scripted_prompter.h"
#include "tests/platform/test_env.h"

namespace {

constexpr unsigned kPixels = 5376;

// Fills only the averaged byte line of one side: paper of 200 to 202 between pixels 150 and 5225
// and background of 30 to 32 outside. The noise comes from a generator seeded per side, so every
// run sees the same data.
void FillSide(shading::CDustAnalysis& analysis, shading::DustSide side, unsigned seed) {
  std::mt19937 random(seed);
  auto line = analysis.AveragedLine(side);
  for (unsigned p = 0; p < kPixels; ++p) {
    const bool paper = p >= 150 && p < kPixels - 150;
    for (int c = 0; c < 3; ++c) line[3 * p + c] = static_cast<uint8_t>((paper ? 200 : 30) + random() % 3);
  }
  // Red alone drops to 180 at these pixels, a pair at 700 and 701 and two single ones, giving
  // outliers in one channel against paper near 200.
  for (unsigned p : {700u, 701u, 2500u, 4000u}) line[3 * p] = 180;
  // The area 160 to 5216 keeps 10 pixels inside each paper edge at 150 and 5226.
  analysis.SetArea(side, {160, kPixels - 160});
}

void BM_DustAnalysisPass(benchmark::State& state) {
  platform::testing::ScopedPrefix prefix;
  platform::testing::ScriptedPrompter prompter;
  std::filesystem::create_directories(prefix.path() / "program");
  platform::paths::SetProgramFolderForTest(prefix.path() / "program");
  shading::CDustAnalysis analysis{shading::DustParameters{}};
  analysis.AllocateLines(kPixels);
  FillSide(analysis, shading::kFront, 1);
  FillSide(analysis, shading::kBack, 2);
  // Each iteration repeats the three steps in the order the tests use, so the time covers medians,
  // detection and judgement together.
  for (auto _ : state) {
    analysis.MakeMedianLines();
    analysis.DetectStreaks(shading::DustForm::kPlain);
    benchmark::DoNotOptimize(analysis.JudgeStreaks(shading::DustForm::kPlain, 600));
  }
  state.counters["streaks"] = static_cast<double>(analysis.Streaks(shading::kFront, shading::kRed).pixels.size());
  // Clearing the redirect keeps the program folder from pointing into this benchmark's prefix
  // after it is gone.
  platform::paths::SetProgramFolderForTest(std::nullopt);
}
BENCHMARK(BM_DustAnalysisPass)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
