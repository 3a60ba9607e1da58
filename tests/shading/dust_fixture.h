// Dust analyses over small made-up lines, in a prefix and program folder of their own,
// with every message box and every shell open recorded.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/ui/shell.h"
#include "shading/dust_analysis.h"
#include "tests/platform/scripted_prompter.h"
#include "tests/platform/test_env.h"

namespace shading::testing {

// Channels are ints so tests can write any value; SetLine narrows them to bytes in the averaged
// line but keeps them whole in the column sums.
struct Rgb {
  int r, g, b;
};

inline std::vector<Rgb> Uniform(unsigned pixels, int value) { return std::vector<Rgb>(pixels, Rgb{value, value, value}); }

// The line with `count` pixels from `first` set to the value in red only.
inline std::vector<Rgb> WithRed(std::vector<Rgb> line, unsigned first, unsigned count, int red) {
  // Pixels first to first + count - 1 must lie within the line.
  for (unsigned p = first; p < first + count; ++p) line[p].r = red;
  return line;
}

class DustTest : public ::testing::Test {
 protected:
  // The prefix's C drive and the program folder exist before the program folder is redirected, so
  // ini reads and ScanLog writes land under this test's prefix.
  DustTest() {
    std::filesystem::create_directories(prefix_.drive_c());
    std::filesystem::create_directories(program_);
    platform::paths::SetProgramFolderForTest(program_);
  }
  // Restoring the default keeps the redirect from reaching the next test.
  ~DustTest() override { platform::paths::SetProgramFolderForTest(std::nullopt); }

  void WriteIni(const std::string& text) const { platform::testing::WriteAll(program_ / "scUtil.ini", text); }

  // An analysis of the given lines: columns and averaged lines as the caller fills them.
  static std::unique_ptr<CDustAnalysis> Analysis(const DustParameters& parameters, const std::vector<Rgb>& front,
                                                 const std::vector<Rgb>& back, PixelArea front_area,
                                                 PixelArea back_area) {
    auto analysis = std::make_unique<CDustAnalysis>(parameters);
    Fill(*analysis, front, back, front_area, back_area);
    return analysis;
  }

  static void Fill(CDustAnalysis& analysis, const std::vector<Rgb>& front, const std::vector<Rgb>& back,
                   PixelArea front_area, PixelArea back_area) {
    // Lines are allocated from the front's length; a back line of another length fails SetLine's
    // size check.
    EXPECT_TRUE(analysis.AllocateLines(static_cast<unsigned>(front.size())));
    SetLine(analysis, kFront, front);
    SetLine(analysis, kBack, back);
    analysis.SetArea(kFront, front_area);
    analysis.SetArea(kBack, back_area);
  }

  static void SetLine(CDustAnalysis& analysis, DustSide side, const std::vector<Rgb>& pixels) {
    // The averaged line interleaves three bytes per pixel, so channel c of pixel p is at 3p + c;
    // the same value goes into that channel's column sum.
    auto line = analysis.AveragedLine(side);
    ASSERT_EQ(line.size(), 3 * pixels.size());
    for (size_t p = 0; p < pixels.size(); ++p) {
      const int values[3] = {pixels[p].r, pixels[p].g, pixels[p].b};
      for (int c = 0; c < 3; ++c) {
        line[3 * p + c] = static_cast<uint8_t>(values[c]);
        analysis.Columns(side, static_cast<DustChannel>(c))[p] = static_cast<uint32_t>(values[c]);
      }
    }
  }

  // The entry of a pixel in the form's table.
  static const RevisionEntry& EntryOf(const CDustAnalysis& analysis, DustSide side, DustForm form, unsigned pixel) {
    // The offset form's table starts kShadingOffset entries later, so with an offset of 24, pixel
    // 3 is entry 27.
    return analysis.RevisionTable(side)[pixel + (form == DustForm::kOffset ? kShadingOffset : 0)];
  }

  static std::vector<int> RevisedPixels(const CDustAnalysis& analysis, DustSide side, DustForm form) {
    std::vector<int> pixels;
    const unsigned offset = form == DustForm::kOffset ? kShadingOffset : 0;
    const auto table = analysis.RevisionTable(side);
    for (size_t k = 0; k < table.size(); ++k)
      if (table[k].Revised()) pixels.push_back(static_cast<int>(k) - static_cast<int>(offset));
    return pixels;
  }

  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : prompter_.boxes()) texts.push_back(box.text);
    return texts;
  }

  std::filesystem::path ScanLog(const char* name) const { return prefix_.drive_c() / "TEMP" / "ScanLog" / name; }

  // prefix_ must be declared before program_, whose initializer reads prefix_.path().
  platform::testing::ScopedPrefix prefix_;
  std::filesystem::path program_ = prefix_.path() / "program";
  platform::testing::ScriptedPrompter prompter_;
  // Tests read the recorded open requests from shell_.
  platform::ui::ShellLog shell_;
};

}  // namespace shading::testing
