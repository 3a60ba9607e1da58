// End to end: white sheets read from the emulated scanner, averaged over the reads
// as the vertical line reduction does, and analysed: the detection finds exactly
// the columns whose white coefficients the emulator put off, with their sign and size.
#include <gtest/gtest.h>

#include <algorithm>

#include "emulator/scan_page.h"
#include "shading/dust_analysis.h"
#include "shading/scan_read.h"
#include "tests/scanner/scanner_fixture.h"

namespace shading {
namespace {

struct StreakColumn {
  unsigned pixel;
  std::array<int, 3> deltas;  // red, green, blue
};

class ScanDustTest : public scanner::testing::ScannerTest {
 protected:
  // Reads as the vertical line reduction does and checks what the detection finds.
  void ReadAndDetect(const char* product, int dpi, DustForm form, unsigned offset);
};

// Streak columns at 600 dpi (even, so that a 300 dpi read has them too).
const StreakColumn kFrontStreaks[] = {{1000, {-12, -12, -12}}, {2500, {10, 10, 10}}, {4000, {-9, 0, 0}}};
const StreakColumn kBackStreaks[] = {{700, {12, 12, 12}}, {3000, {-15, -15, -15}}, {4500, {0, 0, -8}}};

TEST_F(ScanDustTest, TheDetectionFindsTheColumnsTheCoefficientsPutOff) {
  struct Case {
    const char* product;
    int dpi;
    DustForm form;
    unsigned offset;  // revision entry of pixel 0
  } const cases[] = {{"DE-T4783Z", 600, DustForm::kOffset, kShadingOffset},
                     {"DE-T4713Z", 600, DustForm::kPlain, 0},
                     {"DE-T4713Z", 300, DustForm::kPlain, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.product << " at " << c.dpi);
    ReadAndDetect(c.product, c.dpi, c.form, c.offset);
    TearDown();
    SetUp();
  }
}

void ScanDustTest::ReadAndDetect(const char* product, int dpi, DustForm form, unsigned offset) {
  std::vector<StreakColumn> front, back;
  for (StreakColumn s : kFrontStreaks) front.push_back({s.pixel * dpi / 600, s.deltas});
  for (StreakColumn s : kBackStreaks) back.push_back({s.pixel * dpi / 600, s.deltas});
  emulator::Sheet sheet;
  sheet.left = 600;
  sheet.right = 10200;
  Connect(product, [&](emulator::DeviceBuilder& d) {
    d.SheetAt(sheet);
    for (const StreakColumn& s : kFrontStreaks) d.Streak(emulator::kFront, s.pixel, s.deltas);
    for (const StreakColumn& s : kBackStreaks) d.Streak(emulator::kBack, s.pixel, s.deltas);
  });

  // Three reads at 600 dpi, y divisor 2; the narrowest area of the three.
  const DustParameters parameters = DefaultDustParameters(context_.model_code);
  CDustAnalysis dust(parameters);
  CUScanRead reader(&context_, nullptr);
  reader.SetYDivisor(parameters.SubScanMag);
  for (int read = 0; read < parameters.ReadCount; ++read) {
    ASSERT_EQ(reader.ReadColor(dpi), 1);
    const ColumnAverageArrays a = reader.GetColumnAverages();
    ASSERT_TRUE(dust.AllocateLines(a.pixels));
    const DocumentArea areas[2] = {reader.FrontArea(), reader.BackArea()};
    for (DustSide side : {kFront, kBack}) {
      PixelArea area{areas[side].left, areas[side].right};
      if (read > 0) area = {std::max(area.left, dust.Area(side).left), std::min(area.right, dust.Area(side).right)};
      dust.SetArea(side, area);
    }
    const uint32_t* columns[2][3] = {{a.front_red, a.front_green, a.front_blue}, {a.back_red, a.back_green, a.back_blue}};
    for (DustSide side : {kFront, kBack})
      for (DustChannel c : {kRed, kGreen, kBlue}) {
        std::span<uint32_t> sums = dust.Columns(side, c);
        for (unsigned p = 0; p < a.pixels; ++p) sums[p] += columns[side][c][p];
      }
  }
  for (DustSide side : {kFront, kBack})
    for (DustChannel c : {kRed, kGreen, kBlue}) {
      std::span<uint32_t> sums = dust.Columns(side, c);
      std::span<uint8_t> line = dust.AveragedLine(side);
      for (size_t p = 0; p < sums.size(); ++p) {
        sums[p] /= parameters.ReadCount;
        line[p * 3 + c] = static_cast<uint8_t>(sums[p]);
      }
    }
  reader.FreeBuffers();
  dust.SetAnalyseBack(context_.sides != 1);
  dust.MakeMedianLines();
  dust.DetectStreaks(form);
  EXPECT_EQ(dust.JudgeStreaks(form, dpi), CDustAnalysis::kGoOn);

  const std::vector<StreakColumn>* expected_sides[2] = {&front, &back};
  for (DustSide side : {kFront, kBack}) {
    SCOPED_TRACE(side == kFront ? "front" : "back");
    for (DustChannel c : {kRed, kGreen, kBlue}) {
      SCOPED_TRACE(c);
      std::vector<int> pixels, percents;
      for (const StreakColumn& s : *expected_sides[side])
        if (s.deltas[c] != 0) {
          pixels.push_back(static_cast<int>(s.pixel));
          percents.push_back((emulator::kPaperWhite + s.deltas[c]) * 100 / emulator::kPaperWhite);
        }
      const StreakList& found = dust.Streaks(side, c);
      EXPECT_EQ(found.pixels, pixels);
      ASSERT_EQ(found.percents.size(), percents.size());
      for (size_t i = 0; i < percents.size(); ++i) EXPECT_NEAR(found.percents[i], percents[i], 1);
    }
    // The revision table: entries at the streaks' elements only, by their amounts.
    const std::span<const RevisionEntry> table = dust.RevisionTable(side);
    std::vector<unsigned> revised;
    for (unsigned k = 0; k < table.size(); ++k)
      if (table[k].Revised()) revised.push_back(k);
    std::vector<unsigned> elements;
    for (const StreakColumn& s : *expected_sides[side]) elements.push_back(s.pixel + offset);
    EXPECT_EQ(revised, elements);
    for (const StreakColumn& s : *expected_sides[side])
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(table[s.pixel + offset].value[c], s.deltas[c], 1) << s.pixel;
  }
  EXPECT_EQ(dust.flags(), 0);
}

}  // namespace
}  // namespace shading
