/*
 * Checks how CDustAnalysis takes its parameters from the ini the fixture writes, falling back to
 * defaults that depend on the model. It also checks how the line arrays are allocated, kept across
 * the reads of one pass, refused for another pixel count and released, and that every step is
 * harmless when no arrays exist.
 */
#include <gtest/gtest.h>

#include "shading/dust_analysis.h"
#include "tests/shading/dust_fixture.h"

namespace shading::testing {
namespace {

using DustLinesTest = DustTest;

TEST_F(DustLinesTest, ParametersFromTheIniWithReviceCoffByModel) {
  struct Case {
    uint8_t model;
    const char* ini;
    int coff, median, stop, read_count;
  };
  // Models 37 and 39 default ReviceCoff to 100, models 40 and 36 to 110. The section name matches
  // whatever its letter case. A value with trailing junk such as 5x still yields its number. An
  // empty or non-numeric value keeps the default, so ReadCount stays 3 and MedianPixel stays 30.
  const Case cases[] = {
      {37, "", 100, 30, 0, 3},
      {39, "", 100, 30, 0, 3},
      {40, "", 110, 30, 0, 3},
      {36, "", 110, 30, 0, 3},
      {43, "[shrevise]\nreviceCoff = 95\nMedianPixel=12\nDustDetectionStop=1\nReadCount=5x\n", 95, 12, 1, 5},
      {38, "[SHRevise]\nReadCount=\nMedianPixel=abc\n", 100, 30, 0, 3},
  };
  for (const Case& c : cases) {
    WriteIni(c.ini);
    const CDustAnalysis analysis(c.model);
    // The model goes through int{} so that a failure prints it as a number; a uint8_t would stream
    // as a character.
    EXPECT_EQ(analysis.parameters().ReviceCoff, c.coff) << int{c.model};
    EXPECT_EQ(analysis.parameters().MedianPixel, c.median);
    EXPECT_EQ(analysis.parameters().DustDetectionStop, c.stop);
    EXPECT_EQ(analysis.parameters().ReadCount, c.read_count);
  }
  WriteIni("[SHRevise]\nMaxNoiseWidth=7\nMaxLevel=8\nMaxNoiseNumbe=9\nAdjustThreshold=4\nReviceType=1\n"
           "DebugMode=2\nDpiMode=1\nSubScanMag=3\n");
  // A temporary analysis is enough, since p holds its own copy of the parameters.
  const DustParameters p = CDustAnalysis(40).parameters();
  EXPECT_EQ((std::vector<int>{p.MaxNoiseWidth, p.MaxLevel, p.MaxNoiseNumbe, p.AdjustThreshold, p.ReviceType,
                              p.DebugMode, p.DpiMode, p.SubScanMag}),
            (std::vector<int>{7, 8, 9, 4, 1, 2, 1, 3}));
}

TEST_F(DustLinesTest, AllocateLinesReusesPresentArraysAndRefusesAnotherSize) {
  CDustAnalysis analysis{DustParameters{}};
  EXPECT_TRUE(analysis.Columns(kFront, kRed).empty()) << "nothing before the first allocation";
  ASSERT_TRUE(analysis.AllocateLines(10));
  EXPECT_EQ(analysis.pixel_count(), 10u);
  // Each side's averaged line holds three bytes a pixel, so 10 pixels give 30 bytes.
  EXPECT_EQ(analysis.AveragedLine(kBack).size(), 30u);
  EXPECT_EQ(analysis.RevisionTable(kBack).size(), 34u);
  // One sum is marked so the next allocation can show whether it keeps the array.
  analysis.Columns(kBack, kBlue)[9] = 120;

  // The next read of the pass adds into the same sums.
  ASSERT_TRUE(analysis.AllocateLines(10));
  EXPECT_EQ(analysis.Columns(kBack, kBlue)[9], 120u);

  // Another pixel count without ReleaseLines would leave arrays too short.
  EXPECT_FALSE(analysis.AllocateLines(12));
  // The refused call leaves the count and the 10-pixel arrays as they were.
  EXPECT_EQ(analysis.pixel_count(), 10u);
  EXPECT_EQ(analysis.Columns(kBack, kBlue).size(), 10u);

  analysis.ReleaseLines();
  EXPECT_TRUE(analysis.Columns(kBack, kBlue).empty());
  EXPECT_EQ(analysis.pixel_count(), 0u);
  // Nothing to work on: no step touches an absent array.
  analysis.MakeMedianLines();
  analysis.DetectStreaks(DustForm::kOffset);
  EXPECT_EQ(analysis.JudgeStreaks(DustForm::kOffset, 600), CDustAnalysis::kGoOn);
  analysis.WriteDumps();

  ASSERT_TRUE(analysis.AllocateLines(12));
  EXPECT_EQ(analysis.Columns(kBack, kBlue)[9], 0u) << "fresh arrays are zero-filled";
  // The median line is three bytes a pixel too: 12 x 3 = 36.
  EXPECT_EQ(analysis.MedianLine(kFront).size(), 36u);
}

}  // namespace
}  // namespace shading::testing
