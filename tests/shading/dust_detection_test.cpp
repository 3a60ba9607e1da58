#include <gtest/gtest.h>

#include <vector>

#include "shading/dust_analysis.h"
#include "tests/shading/dust_fixture.h"

namespace shading::testing {
namespace {

constexpr unsigned kPixels = 40;
constexpr unsigned kDust = 20;

DustParameters Parameters(int type, int threshold = 2, int max_level = 0) {
  DustParameters parameters;
  parameters.ReviceType = type;
  parameters.AdjustThreshold = threshold;
  parameters.MaxLevel = max_level;
  return parameters;
}

using DetectionTest = DustTest;

TEST_F(DetectionTest, ThresholdIsExclusiveOnBothSides) {
  struct Case {
    int average, median;
    bool streak;
    int percent;
  };
  const Case cases[] = {
      {98, 100, true, 98},     // 980
      {52, 53, false, 0},      // 981
      {102, 100, true, 102},   // 1020
      {52, 51, false, 0},      // 1019
      {0, 100, true, 0},       // a black pixel
      {255, 0, false, 0},      // a median of 0 never divides
  };
  for (const Case& c : cases) {
    auto line = WithRed(Uniform(kPixels, c.median), kDust, 1, c.average);
    auto analysis = Analysis(Parameters(0), line, line, {0, kPixels}, {0, kPixels});
    analysis->MakeMedianLines();
    ASSERT_EQ(analysis->MedianLine(kFront)[3 * kDust], c.median);
    analysis->DetectStreaks(DustForm::kOffset);
    const StreakList& red = analysis->Streaks(kFront, kRed);
    SCOPED_TRACE(::testing::Message() << c.average << "/" << c.median);
    if (c.streak) {
      EXPECT_EQ(red.pixels, std::vector<int>{kDust});
      EXPECT_EQ(red.percents, std::vector<int>{c.percent});
      EXPECT_EQ(EntryOf(*analysis, kFront, DustForm::kOffset, kDust).value[kRed], c.average - c.median);
    } else {
      EXPECT_TRUE(red.pixels.empty());
      EXPECT_TRUE(RevisedPixels(*analysis, kFront, DustForm::kOffset).empty());
    }
    EXPECT_TRUE(analysis->Streaks(kFront, kGreen).pixels.empty());
    EXPECT_EQ(analysis->Streaks(kBack, kRed).pixels, red.pixels) << "the back is analysed alike";
  }
}

TEST_F(DetectionTest, LevelFlagByDeviation) {
  struct Case {
    int threshold, max_level, average;
    DustSide side;
    uint16_t flags;
  };
  const Case cases[] = {
      {2, 5, 106, kFront, 0x101},  // deviation 7 (counted from 99 above 100)
      {2, 5, 94, kFront, 0x101},   // 6
      {2, 5, 95, kFront, 0},       // 5
      {2, 5, 106, kBack, 0x201},
      {0, 1, 101, kFront, 0x101},  // 2
      {0, 1, 99, kFront, 0},       // 1
      {0, 1, 100, kFront, 0},      // with threshold 0 a streak at 100 %, deviation 0
  };
  for (const Case& c : cases) {
    const auto plain = Uniform(kPixels, 100);
    const auto dusty = WithRed(plain, kDust, 1, c.average);
    auto analysis = Analysis(Parameters(0, c.threshold, c.max_level), c.side == kFront ? dusty : plain,
                             c.side == kBack ? dusty : plain, {0, kPixels}, {0, kPixels});
    analysis->MakeMedianLines();
    analysis->DetectStreaks(DustForm::kPlain);
    EXPECT_EQ(analysis->flags(), c.flags) << c.threshold << " " << c.max_level << " " << c.average;
    if (c.threshold == 0) {
      EXPECT_EQ(analysis->Streaks(kFront, kGreen).pixels.size(), kPixels) << "every pixel is a streak";
    }
  }
}

TEST_F(DetectionTest, EntriesByReviceType) {
  // A line of 100 with one pixel of red 90 and green 104; references are 100.
  auto line = Uniform(kPixels, 100);
  line[kDust] = {90, 104, 100};
  struct Case {
    int type;
    RevisionEntry dust;
    int revised;  // entries not 0
  };
  const Case cases[] = {
      {0, {{-10, 4, 0}}, 1},
      {1, {{90, 104, 0}}, 1},
      {2, {{-10, 4, 0}}, 1},
      {3, {{-10, 4, 0}}, 1},  // every pixel gets a - ref; only this one differs
      {-1, {{-10, 4, 0}}, 1},
  };
  for (const Case& c : cases) {
    for (DustForm form : {DustForm::kOffset, DustForm::kPlain}) {
      auto analysis = Analysis(Parameters(c.type), line, line, {0, kPixels}, {0, kPixels});
      analysis->MakeMedianLines();
      analysis->DetectStreaks(form);
      const RevisionEntry& entry = EntryOf(*analysis, kFront, form, kDust);
      EXPECT_EQ(std::vector<int>(entry.value, entry.value + 3), std::vector<int>(c.dust.value, c.dust.value + 3))
          << "type " << c.type;
      EXPECT_EQ(RevisedPixels(*analysis, kFront, form), std::vector<int>{kDust}) << "type " << c.type;
      EXPECT_EQ(analysis->RevisionTable(kFront).size(), kShadingOffset + kPixels);
    }
  }
}

TEST_F(DetectionTest, TypeThreeRevisesTheWholeAreaAndNothingElse) {
  auto line = Uniform(kPixels, 100);
  for (unsigned p = 0; p < kPixels; ++p) line[p].b = p % 2 ? 97 : 103;
  auto analysis = Analysis(Parameters(3), line, line, {5, 30}, {5, 30});
  analysis->MakeMedianLines();
  analysis->DetectStreaks(DustForm::kPlain);
  std::vector<int> area;
  for (int p = 5; p < 30; ++p) area.push_back(p);
  EXPECT_EQ(RevisedPixels(*analysis, kFront, DustForm::kPlain), area);
  EXPECT_TRUE(analysis->Streaks(kFront, kBlue).pixels.empty());
  EXPECT_EQ(analysis->flags(), 0);
}

// Type 2 with threshold 5: 96 to 104 are no streak, yet 96, 97, 103 and 104 lie more
// than 2 from the references (100), so a run grows over them.
TEST_F(DetectionTest, TypeTwoWidensOverNeighboursUntilOneIsNearTheReferences) {
  constexpr unsigned kN = 60;
  struct Case {
    std::vector<std::pair<unsigned, int>> reds;  // pixel, red value
    std::vector<std::pair<unsigned, int>> greens;
    PixelArea area;
    std::vector<int> revised;
    std::vector<int> listed;
  };
  const Case cases[] = {
      // Left: 98 stops (near), 103 and 97 are passed; right: 97 and 96 passed, 100 stops.
      {{{25, 98}, {26, 103}, {27, 97}, {28, 90}, {29, 90}, {30, 90}, {31, 97}, {32, 96}},
       {},
       {0, kN},
       {26, 27, 28, 29, 30, 31, 32},
       {28, 29, 30}},
      // Near in red but 3 off in green also passes; 101 stops.
      {{{26, 101}, {28, 90}}, {{27, 97}}, {0, kN}, {27, 28}, {28}},
      // The widening ends at the area's bounds.
      {{{20, 97}, {21, 97}, {22, 90}, {23, 97}, {24, 97}}, {}, {21, 24}, {21, 22, 23}, {22}},
      // A run at the area's first pixel widens only to the right.
      {{{9, 97}, {10, 90}, {11, 97}}, {}, {10, 50}, {10, 11}, {10}},
  };
  for (const Case& c : cases) {
    auto line = Uniform(kN, 100);
    for (auto [pixel, red] : c.reds) line[pixel].r = red;
    for (auto [pixel, green] : c.greens) line[pixel].g = green;
    auto analysis = Analysis(Parameters(2, 5), line, line, c.area, c.area);
    analysis->MakeMedianLines();
    for (unsigned p = 0; p < kN; ++p) ASSERT_EQ(analysis->MedianLine(kFront)[3 * p], 100) << p;
    analysis->DetectStreaks(DustForm::kOffset);
    EXPECT_EQ(RevisedPixels(*analysis, kFront, DustForm::kOffset), c.revised);
    EXPECT_EQ(analysis->Streaks(kFront, kRed).pixels, c.listed);
    for (int p : c.revised) {
      const RevisionEntry& entry = EntryOf(*analysis, kFront, DustForm::kOffset, static_cast<unsigned>(p));
      EXPECT_EQ(entry.value[kRed], line[p].r - 100) << p;
      EXPECT_EQ(entry.value[kGreen], line[p].g - 100) << p;
    }
  }
}

// The offset form finds a stored area of 0 and 0 on the median lines.
TEST_F(DetectionTest, OffsetFormSearchesAnUnsetAreaOnTheMedianLines) {
  constexpr unsigned kN = 1000;
  auto front = Uniform(kN, 200);
  auto back = Uniform(kN, 200);
  for (unsigned p = 0; p < 150; ++p) front[p] = {40, 40, 40};
  for (unsigned p = 900; p < kN; ++p) front[p] = {40, 40, 40};
  for (unsigned p = 0; p < 120; ++p) back[p] = {40, 40, 40};  // no right edge on the back
  for (unsigned p : {158u, 159u, 889u, 890u}) front[p].r = 150;
  for (unsigned p : {128u, 129u, 889u, 890u}) back[p].r = 150;
  DustParameters parameters = Parameters(0);
  parameters.DebugMode = 1;
  auto analysis = Analysis(parameters, front, back, {0, 0}, {0, 0});
  analysis->MakeMedianLines();
  analysis->DetectStreaks(DustForm::kOffset);
  EXPECT_EQ(analysis->Streaks(kFront, kRed).pixels, (std::vector<int>{159, 889}));  // 149 + 10 to 900 - 10
  EXPECT_EQ(analysis->Streaks(kBack, kRed).pixels, (std::vector<int>{129, 889}));   // 119 + 10, the front's right
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"表面左余白:159 表面右余白：110\n", "裏面左余白:129 裏面右余白：110\n"}));
  EXPECT_EQ(analysis->Area(kFront).right, 0u) << "the found area is not stored";

  // The plain form does not search: an unset area holds nothing.
  analysis->DetectStreaks(DustForm::kPlain);
  EXPECT_TRUE(analysis->Streaks(kFront, kRed).pixels.empty());
  EXPECT_TRUE(RevisedPixels(*analysis, kFront, DustForm::kPlain).empty());
}

// Crossed edges (right <= left) leave nothing to analyse: no reference mean over a
// zero or negative width, no entry written outside the table.
TEST_F(DetectionTest, CrossedAreaAnalysesNothing) {
  struct Case {
    unsigned pixels;
    unsigned dark_from;  // dark from here to the end of the front line
    PixelArea stored;
    DustForm form;
    const char* box;
  };
  const Case cases[] = {
      // Search: left = 699 + 10, right = 100 - 10.
      {700, 100, {0, 0}, DustForm::kOffset, "表面左余白:709 表面右余白：610\n"},
      // Search on a short line: a right edge below 10 cannot go 10 further left.
      {632, 5, {0, 0}, DustForm::kOffset, "表面左余白:641 表面右余白：632\n"},
      {700, 700, {400, 300}, DustForm::kPlain, "表面左余白:400 表面右余白：400\n"},
      {700, 700, {400, 400}, DustForm::kOffset, "表面左余白:400 表面右余白：300\n"},
      {700, 700, {800, 5000}, DustForm::kPlain, "表面左余白:800 表面右余白：0\n"},
  };
  for (const Case& c : cases) {
    prompter_.Clear();
    auto line = Uniform(c.pixels, 200);
    for (unsigned p = c.dark_from; p < c.pixels; ++p) line[p] = {40, 40, 40};
    for (unsigned p = 0; p < c.pixels; p += 7) line[p].g = 120;
    for (int type : {0, 1, 2, 3}) {
      DustParameters parameters = Parameters(type);
      parameters.DebugMode = 1;
      auto analysis = Analysis(parameters, line, line, c.stored, c.stored);
      analysis->SetAnalyseBack(false);
      analysis->MakeMedianLines();
      analysis->DetectStreaks(c.form);
      EXPECT_TRUE(RevisedPixels(*analysis, kFront, c.form).empty()) << c.box << type;
      EXPECT_TRUE(analysis->Streaks(kFront, kGreen).pixels.empty());
      EXPECT_EQ(analysis->JudgeStreaks(c.form, 600), CDustAnalysis::kGoOn);
    }
    EXPECT_EQ(BoxTexts().front(), c.box);
  }
}

}  // namespace
}  // namespace shading::testing
