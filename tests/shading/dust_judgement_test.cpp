/*
 * Checks how judgement turns detected streak entries into flags, message boxes and a go-on or stop
 * answer. Each case builds lines of 100 with red runs of 90 and runs MakeMedianLines,
 * DetectStreaks and JudgeStreaks in that order on one form. It then reads flags(), where 0x100
 * marks the front, 0x200 the back, and the low bits 1, 2 and 4 mark the level, run-width and total
 * limits, as the cases show. ReviceType 0 keeps entries exactly at the streak pixels, so run
 * lengths and totals equal the pixels set.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "shading/dust_analysis.h"
#include "tests/shading/dust_fixture.h"

namespace shading::testing {
namespace {

constexpr unsigned kPixels = 60;

DustParameters Parameters() {
  DustParameters parameters;
  parameters.ReviceType = 0;  // entries exactly at the streak pixels
  return parameters;
}

// A line of 100 with runs of red 90 (each at most 15 long, so the median stays 100).
std::vector<Rgb> Runs(std::initializer_list<std::pair<unsigned, unsigned>> runs) {
  auto line = Uniform(kPixels, 100);
  for (auto [first, count] : runs) line = WithRed(line, first, count, 90);
  return line;
}

using JudgementTest = DustTest;

TEST_F(JudgementTest, RunExactlyAtTheWidthLimitSetsNoFlag) {
  struct Case {
    DustForm form;
    int max_width;
    int resolution;
    unsigned run;
    uint16_t flags;
  };
  // A limit of 0 sets no width flag. The plain form scales the limit by resolution / 600, so 10 at
  // 300 dpi allows 5, while the offset form allows 5 at 300 dpi from a limit of 5. A run equal to
  // the limit passes, and one pixel more sets 0x102.
  const Case cases[] = {
      {DustForm::kOffset, 5, 300, 5, 0},      {DustForm::kOffset, 5, 300, 6, 0x102},
      {DustForm::kPlain, 10, 300, 5, 0},      {DustForm::kPlain, 10, 300, 6, 0x102},
      {DustForm::kPlain, 10, 600, 10, 0},     {DustForm::kPlain, 10, 600, 11, 0x102},
      {DustForm::kOffset, 0, 600, 15, 0},  // no limit
  };
  for (const Case& c : cases) {
    DustParameters parameters = Parameters();
    parameters.MaxNoiseWidth = c.max_width;
    // The run ends at the area's last pixel, so the offset form's count must reach
    // entry right + 23.
    const PixelArea area{10, 40};
    const auto line = Runs({{40 - c.run, c.run}});
    auto analysis = Analysis(parameters, line, Uniform(kPixels, 100), area, area);
    analysis->MakeMedianLines();
    analysis->DetectStreaks(c.form);
    // The answer stays kGoOn even where a flag is set.
    EXPECT_EQ(analysis->JudgeStreaks(c.form, c.resolution), CDustAnalysis::kGoOn);
    EXPECT_EQ(analysis->flags(), c.flags) << static_cast<int>(c.form) << " " << c.max_width << " " << c.run;
  }
}

TEST_F(JudgementTest, TotalLimitAndTheBackCountedOverTheFrontArea) {
  struct Case {
    int max_number;
    std::vector<std::pair<unsigned, unsigned>> front_runs;
    std::vector<std::pair<unsigned, unsigned>> back_runs;
    uint16_t flags;
  };
  // A total of 3 + 2 = 5 equals the limit and passes, while 3 + 3 = 6 sets 0x104; the same runs on
  // the back set 0x204, and on both sides 0x304.
  const Case cases[] = {
      {5, {{15, 3}, {30, 2}}, {}, 0},
      {5, {{15, 3}, {30, 3}}, {}, 0x104},
      {5, {}, {{15, 3}, {30, 3}}, 0x204},
      {5, {{15, 3}, {30, 3}}, {{15, 3}, {30, 3}}, 0x304},
      // Back runs outside the front area count for nothing (the back area is wider).
      {5, {}, {{2, 4}, {45, 4}, {20, 1}}, 0},
      {0, {{15, 3}, {30, 3}, {35, 3}}, {}, 0},  // no limit
  };
  for (const Case& c : cases) {
    DustParameters parameters = Parameters();
    parameters.MaxNoiseNumbe = c.max_number;
    auto front = Uniform(kPixels, 100);
    auto back = Uniform(kPixels, 100);
    for (auto [first, count] : c.front_runs) front = WithRed(front, first, count, 90);
    for (auto [first, count] : c.back_runs) back = WithRed(back, first, count, 90);
    // The back's own area spans all 60 pixels, yet its runs at 2 to 5 and 45 to 48 go uncounted;
    // only its run at 20 lies inside the front's 10 to 40.
    auto analysis = Analysis(parameters, front, back, {10, 40}, {0, kPixels});
    analysis->MakeMedianLines();
    analysis->DetectStreaks(DustForm::kPlain);
    analysis->JudgeStreaks(DustForm::kPlain, 600);
    EXPECT_EQ(analysis->flags(), c.flags) << c.max_number;
  }
}

TEST_F(JudgementTest, StopOnlyWithDustDetectionStopAndBackReportedOnlyThen) {
  DustParameters parameters = Parameters();
  parameters.MaxNoiseNumbe = 2;
  parameters.MaxNoiseWidth = 2;
  parameters.MaxLevel = 5;
  parameters.DebugMode = 1;
  // The front's run of three at 10 % breaks level 5, width 2 and total 2, and the back's one pixel
  // at 6 % breaks only the level. The flags therefore add up to 0x100 | 0x200 | 7, while the
  // back's findings are kOverLevel alone.
  const auto front = Runs({{20, 3}});                 // 3 entries in a row, 10 % off
  const auto back = WithRed(Uniform(kPixels, 100), 25, 1, 94);  // one entry, 6 % off
  const std::vector<std::string> front_boxes = {
      "表面：連続した縦スジの最大幅[3]\n縦スジの合計[3]\n", "表面の縦スジが規定レベル(5)を超えている。\n",
      "表面の連続した縦スジ最大幅が制限(2)を超えている。\n", "表面の縦スジ合計が規定レベル(2)を超えている。\n"};
  const std::vector<std::string> back_boxes = {"裏面：連続した縦スジの最大幅(1)\n　　　縦スジの合計(1)",
                                               "裏面の縦スジが規定レベル(5)を超えている。\n"};
  for (int stop : {0, 1, 7}) {
    prompter_.Clear();
    parameters.DustDetectionStop = stop;
    auto analysis = Analysis(parameters, front, back, {10, 40}, {10, 40});
    analysis->MakeMedianLines();
    analysis->DetectStreaks(DustForm::kOffset);
    auto boxes = BoxTexts();
    // Detection shows only the two margin boxes; every finding box comes from judgement.
    boxes.erase(boxes.begin(), boxes.begin() + 2);  // the margins
    EXPECT_TRUE(boxes.empty());
    prompter_.Clear();
    // Any nonzero DustDetectionStop, 7 as well as 1, stops, and only then do the back's boxes
    // follow the front's.
    EXPECT_EQ(analysis->JudgeStreaks(DustForm::kOffset, 600), stop ? CDustAnalysis::kStop : CDustAnalysis::kGoOn);
    EXPECT_EQ(analysis->flags(), 0x100 | 0x200 | 7);
    EXPECT_EQ(analysis->SideFindings(kBack), kOverLevel);
    std::vector<std::string> expected = front_boxes;
    if (stop) expected.insert(expected.end(), back_boxes.begin(), back_boxes.end());
    EXPECT_EQ(BoxTexts(), expected) << "DustDetectionStop " << stop;
  }
}

TEST_F(JudgementTest, WithoutDebugModeNoBoxes) {
  DustParameters parameters = Parameters();
  parameters.MaxNoiseNumbe = 1;
  parameters.DustDetectionStop = 1;
  auto analysis = Analysis(parameters, Runs({{20, 3}}), Runs({{20, 3}}), {10, 40}, {10, 40});
  analysis->MakeMedianLines();
  analysis->DetectStreaks(DustForm::kOffset);
  // Without DebugMode the stop is still returned, but no box appears.
  EXPECT_EQ(analysis->JudgeStreaks(DustForm::kOffset, 600), CDustAnalysis::kStop);
  EXPECT_TRUE(prompter_.boxes().empty());
}

TEST_F(JudgementTest, OneSidedScannerLeavesTheBackTableZero) {
  DustParameters parameters = Parameters();
  parameters.MaxNoiseNumbe = 1;
  parameters.ReviceType = 3;
  auto analysis = Analysis(parameters, Uniform(kPixels, 100), Runs({{20, 3}}), {10, 40}, {10, 40});
  // With the back not analysed, its runs of 90 set no flag and no entry, although ReviceType 3
  // revises a whole analysed area.
  analysis->SetAnalyseBack(false);
  analysis->MakeMedianLines();
  analysis->DetectStreaks(DustForm::kOffset);
  EXPECT_EQ(analysis->JudgeStreaks(DustForm::kOffset, 600), CDustAnalysis::kGoOn);
  EXPECT_EQ(analysis->flags(), 0);
  EXPECT_TRUE(RevisedPixels(*analysis, kBack, DustForm::kOffset).empty());
  EXPECT_TRUE(analysis->Streaks(kBack, kRed).pixels.empty());
  // The back median line is made all the same.
  EXPECT_EQ(analysis->MedianLine(kBack)[3 * 21], 100);
}

TEST_F(JudgementTest, DetectionStartsAfresh) {
  DustParameters parameters = Parameters();
  parameters.MaxLevel = 1;
  auto analysis = Analysis(parameters, Runs({{20, 3}}), Runs({{20, 3}}), {10, 40}, {10, 40});
  analysis->MakeMedianLines();
  analysis->DetectStreaks(DustForm::kPlain);
  analysis->JudgeStreaks(DustForm::kPlain, 600);
  // Level 1 is exceeded on both sides, giving 0x301.
  ASSERT_EQ(analysis->flags(), 0x301);

  SetLine(*analysis, kFront, Uniform(kPixels, 100));
  SetLine(*analysis, kBack, Uniform(kPixels, 100));
  analysis->MakeMedianLines();
  // A second detection on clean lines clears the flags, streak lists and table entries of the
  // first pass instead of adding to them.
  analysis->DetectStreaks(DustForm::kPlain);
  EXPECT_EQ(analysis->flags(), 0);
  EXPECT_TRUE(analysis->Streaks(kFront, kRed).pixels.empty());
  EXPECT_TRUE(RevisedPixels(*analysis, kFront, DustForm::kPlain).empty());
}

}  // namespace
}  // namespace shading::testing
