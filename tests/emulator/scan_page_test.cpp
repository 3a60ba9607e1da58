// The page a scan delivers: the sheet on the dark background, streak columns that
// come from the white coefficients in use, the duplex order of the chunks, the tray,
// and the faults of a page in the middle of its reading.
#include <gtest/gtest.h>

#include <algorithm>

#include "emulator/scan_page.h"
#include "emulator/scenario.h"
#include "emulator/white_coefficients.h"
#include "platform/bytes.h"
#include "tests/emulator/emulator_support.h"

namespace {

using namespace emutest;
using emulator::DeviceBuilder;
using emulator::EmulatedDevice;
using emulator::Outcome;
using emulator::Side;

const Bytes kScan = {0x1B, 0, 0, 0, 0, 0};
// At 600 dpi this is 10752 × 600 / 1200 = 5376 pixels a line; at 300 dpi it is 2688.
constexpr uint32_t kWindowWidth = 10752;  // 1/1200 inch

struct Page {
  // sides[0] collects the front and sides[1] the back, each as raw 24-bit lines of `pixels`
  // pixels.
  Bytes sides[2];
  uint32_t pixels = 0;
  int switches = 0;  // short chunks that sent the host to the other side
};

// Reads a duplex page as a host does: one side until a chunk ends short, then the other.
Page ReadDuplex(EmulatedDevice& device, uint16_t dpi, uint16_t y_dpi, uint32_t length, uint32_t chunk = 65536) {
  // Both windows, 0x00 for the front and 0x80 for the back, get the same geometry at 24 bits
  // before SCAN starts the page.
  for (uint8_t id : {0x00, 0x80})
    EXPECT_EQ(Exec(device, Cdb10(0x24, 0, 72), 0, WindowList(id, dpi, kWindowWidth, length, 24, y_dpi)).result.outcome,
              Outcome::kGood);
  EXPECT_EQ(Exec(device, kScan).result.outcome, Outcome::kGood);
  Page page;
  page.pixels = kWindowWidth * dpi / 1200;
  bool finished[2] = {false, false};
  int side = 0;
  // The cap of 100000 reads ends the loop if a side never reports its end.
  for (int reads = 0; !(finished[0] && finished[1]) && reads < 100000; ++reads) {
    const Answer answer = Exec(device, ReadImage(side ? 0x80 : 0x00, chunk), chunk);
    page.sides[side].insert(page.sides[side].end(), answer.data.begin(), answer.data.end());
    // Any CHECK CONDITION ends a chunk short and sends the host to the other side. Only the
    // end-of-medium bit 0x40 in sense byte 2 marks a side done; a short chunk without it, such as
    // 0x20 alone, just switches. A finished side that is read again returns nothing and switches
    // straight back.
    const bool check = answer.result.outcome == Outcome::kCheckCondition;
    const uint8_t key = answer.result.sense[2];
    if (check && (key & 0x40)) finished[side] = true;
    if (check) {
      side = 1 - side;
      ++page.switches;
    }
  }
  return page;
}

// The average of each channel of a column over the lines from `from` on.
std::array<double, 3> ColumnAverage(const Bytes& image, uint32_t pixels, uint32_t column, uint32_t from) {
  std::array<double, 3> sum{};
  const size_t line_bytes = size_t{pixels} * 3;
  // Only whole lines count, and a trailing partial line is ignored. The average divides by lines -
  // from, so the image needs more lines than `from`.
  const size_t lines = image.size() / line_bytes;
  for (size_t y = from; y < lines; ++y)
    for (int c = 0; c < 3; ++c) sum[c] += image[y * line_bytes + column * 3 + c];
  for (double& s : sum) s /= double(lines - from);
  return sum;
}

void ExpectColumn(const Page& page, int side, uint32_t column, std::array<int, 3> expected) {
  // Skipping the first 100 lines keeps the averages below the leading edge, which lies at most 30
  // lines down in these tests (120 × 300 / 1200).
  const std::array<double, 3> average = ColumnAverage(page.sides[side], page.pixels, column, 100);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(average[c], expected[c], 0.25) << "side " << side << " column " << column << " channel " << c;
}

TEST(ScanPageTest, TheSheetOnTheBackgroundWithTheStreaksOfTheCoefficients) {
  struct Case {
    const char* product;  // layout 1 (39) or layout 2 (40)
    uint16_t dpi, y_dpi;
  } const cases[] = {{"DE-T4783Z", 600, 300}, {"DE-T4783Z", 300, 150}, {"DE-T4713Z", 600, 300}, {"DE-T4713Z", 300, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.product << " at " << c.dpi);
    // The sheet from 0.5 inch to 8.5 inch, its leading edge at 0.1 inch.
    emulator::Sheet sheet;
    // Sheet bounds are in 1/1200 inch.
    sheet.left = 600;
    sheet.right = 10200;
    sheet.top = 120;
    // The front streak darkens all three channels of one column by 12; the back streak shifts the
    // channels by +8, 0 and -6.
    EmulatedDevice device(DeviceBuilder("d")
                              .Product(c.product)
                              .SheetAt(sheet)
                              .Streak(emulator::kFront, 1000, {-12, -12, -12})
                              .Streak(emulator::kBack, 3000, {8, 0, -6})
                              .Build());
    const Page page = ReadDuplex(device, c.dpi, c.y_dpi, 2400);
    // The sheet edges in pixels are 300 and 5100 at 600 dpi, and 150 and 2550 at 300 dpi.
    const uint32_t left = 600 * c.dpi / 1200, right = 10200 * c.dpi / 1200;
    // The streak column 1000 * per600 / 2 is 1000 at 600 dpi and 500 at 300 dpi, so streak
    // positions are counted in 600-dpi pixels.
    const uint32_t per600 = c.dpi / 300;  // pixels per 600-dpi pair
    // Each side holds pixels × 3 bytes for 2400 × y_dpi / 1200 lines; at 600 by 300 dpi that is
    // 5376 × 3 × 600.
    ASSERT_EQ(page.sides[0].size(), size_t{page.pixels} * 3 * (2400 * c.y_dpi / 1200));
    ASSERT_EQ(page.sides[1].size(), page.sides[0].size());
    // Front: dark up to the sheet's edges, white across it, the streak 12 darker.
    ExpectColumn(page, 0, left - 1, {24, 24, 24});
    ExpectColumn(page, 0, left, {232, 232, 232});
    ExpectColumn(page, 0, right - 1, {232, 232, 232});
    ExpectColumn(page, 0, right, {24, 24, 24});
    // 232 - 12 = 220, and the next column is white again, so the streak is one column wide.
    ExpectColumn(page, 0, 1000 * per600 / 2, {220, 220, 220});
    ExpectColumn(page, 0, 1000 * per600 / 2 + 1, {232, 232, 232});
    // Back: the sheet mirrored, the streak per channel.
    ExpectColumn(page, 1, page.pixels - right - 1, {24, 24, 24});
    ExpectColumn(page, 1, page.pixels - right, {232, 232, 232});
    ExpectColumn(page, 1, page.pixels - left, {24, 24, 24});
    // 232 plus {8, 0, -6}, channel by channel.
    ExpectColumn(page, 1, 3000 * per600 / 2, {240, 232, 226});
    // The lines before the leading edge are background.
    const size_t line_bytes = size_t{page.pixels} * 3;
    const uint32_t top = 120 * c.y_dpi / 1200;
    EXPECT_LT(page.sides[0][(top - 1) * line_bytes + 2000 * 3], 30);
    EXPECT_GT(page.sides[0][top * line_bytes + 2000 * 3], 200);
  }
}

TEST(ScanPageTest, CorrectingTheCoefficientInUseRemovesTheStreak) {
  // A streak of -10 leaves 232 - 10 = 222 at column 1000.
  EmulatedDevice device(DeviceBuilder("d").Product("DE-T4783Z").Streak(emulator::kFront, 1000, {-10, -10, -10}).Build());
  ExpectColumn(ReadDuplex(device, 600, 300, 1200), 0, 1000, {222, 222, 222});
  // The revision by difference with factor 100: the level rises by 100 x (-10) x 1023 / 255.
  device.EditState([](emulator::ScannerState& s) {
    const uint32_t element = 1000 + 24;
    for (int channel = 0; channel < 3; ++channel) {
      // Plane 1 is the half edited here, while ScenarioKeys reads plane 0; scans pick up the edit
      // only once shading_source is 1.
      const auto user = emulator::PlaneFor(s.flash_layout, 1, emulator::kFront, channel, 600);
      const uint16_t g = emulator::Coefficient(s.flash.view(), user, element);
      // (100 × -10 × 1023 + 128) / 255 = -1022872 / 255, which integer division truncates to
      // -4011. That amount is added to the white level derived from the current coefficient.
      const int32_t level = emulator::WhiteLevel(g) + (100 * -10 * 1023 + 128) / 255;
      emulator::SetCoefficient(s.flash.writable(), user, element, static_cast<uint16_t>(52377600 / level - 512));
    }
  });
  // Still the factory half in use: the streak stays until the source switches.
  ExpectColumn(ReadDuplex(device, 600, 300, 1200), 0, 1000, {222, 222, 222});
  // With shading_source set to 1, scans use the edited plane, and column 1000 reads 232 like its
  // neighbours.
  device.EditState([](emulator::ScannerState& s) { s.shading_source = 1; });
  ExpectColumn(ReadDuplex(device, 600, 300, 1200), 0, 1000, {232, 232, 232});
}

TEST(ScanPageTest, ASideRunsAheadByItsShareOfTheScannersMemory) {
  EmulatedDevice device(DeviceBuilder("d").Product("DE-T4783Z").Build());
  // 600 dpi: 16128 bytes a line, 2 MiB a side hold 130 lines; chunks of 4 lines.
  constexpr uint32_t kLine = 16128, kChunk = 4 * kLine;
  for (uint8_t id : {0x00, 0x80}) Exec(device, Cdb10(0x24, 0, 72), 0, WindowList(id, 600, kWindowWidth, 2400, 24));
  Exec(device, kScan);
  // Thirty-two chunks of 4 lines take 128 of the front's 130 lines without waiting.
  for (int i = 0; i < 32; ++i) ASSERT_EQ(Exec(device, ReadImage(0, kChunk), kChunk).result.outcome, Outcome::kGood);
  // The 33rd read gets the remaining 2 lines. The residue in sense bytes 3 to 6 is 4 - 2 = 2
  // lines, and only the incorrect-length bit is set.
  const Answer shortened = Exec(device, ReadImage(0, kChunk), kChunk);
  EXPECT_EQ(shortened.result.returned, 2 * kLine);
  EXPECT_EQ(shortened.result.sense[2], 0x20) << "incorrect length, not the end";
  EXPECT_EQ(platform::bytes::GetBE32(&shortened.result.sense[3]), 2 * kLine);
  // The front cannot advance while the back's share is full, so a further read returns nothing.
  const Answer nothing = Exec(device, ReadImage(0, kChunk), kChunk);
  EXPECT_EQ(nothing.result.returned, 0u);
  const Bytes status = Exec(device, {0x34, 0, 0, 0, 0, 0, 0, 0, 12, 0}, 12).data;
  // Status bytes 9 to 11 hold the bytes waiting: 130 × 16128 = 2096640, all of them the back's.
  EXPECT_EQ(platform::bytes::GetBE24(&status[9]), 130 * kLine) << "only the back waits";
  // Reading the back lets the front go on.
  ASSERT_EQ(Exec(device, ReadImage(0x80, kChunk), kChunk).result.outcome, Outcome::kGood);
  // One back chunk frees 4 lines, so the front delivers a full chunk again.
  EXPECT_EQ(Exec(device, ReadImage(0, kChunk), kChunk).result.returned, 4 * kLine);
}

TEST(ScanPageTest, WholePagesEndEachSideWithEndOfMediumAndTheResidue) {
  EmulatedDevice device(DeviceBuilder("d").Product("DE-T4713Z").Build());
  const Page page = ReadDuplex(device, 600, 300, 14030);
  // At 300 lines per inch, 14030 / 1200 inch truncates to 3507 lines, or 16128 × 3507 bytes a
  // side. That is far more than one side may run ahead, so reading must alternate many times.
  const size_t expected = size_t{5376} * 3 * (14030 * 300 / 1200);
  EXPECT_EQ(page.sides[0].size(), expected);
  EXPECT_EQ(page.sides[1].size(), expected);
  EXPECT_GT(page.switches, 20) << "the sides interleave";
}

TEST(ScanPageTest, TheTrayRunsOutAndAPageCanRunLong) {
  // Sheets(1) allows a single page, and ExtraLines(7) makes that page run 7 lines past its window.
  EmulatedDevice device(DeviceBuilder("d").Product("DE-T4783Z").Sheets(1).ExtraLines(7).Build());
  const Page page = ReadDuplex(device, 300, 300, 1200);
  // 2688 pixels × 3 bytes for the 300 window lines plus the 7 extra ones.
  EXPECT_EQ(page.sides[0].size(), size_t{2688} * 3 * (300 + 7));
  // READ(10) with data type 0x80 returns the geometry, whose bytes 4 to 7 hold the line count.
  const Bytes geometry = Exec(device, Cdb10At(0x28, 0x80, 16, 0, 0, 0x00), 16).data;
  EXPECT_EQ(platform::bytes::GetBE32(&geometry[4]), 300u) << "the window's lines are announced";
  EXPECT_TRUE(IsRefused(Exec(device, kScan), 0x3A) == false);
  // The tray is now empty: sense key 3 with additional sense code 0x3A, the same pair the no-paper
  // case in scan_test expects.
  const Answer empty = Exec(device, kScan);
  EXPECT_EQ(empty.result.sense[2] & 0x0F, 3);
  EXPECT_EQ(empty.result.sense[12], 0x3A) << "no paper once the sheet is taken";
}

TEST(ScanPageTest, AFaultCanWaitForTheNthMatchingCommand) {
  // Skipping lets three matching commands through, after which the transport error fires once.
  EmulatedDevice device(DeviceBuilder("d")
                            .Product("DE-T4783Z")
                            .Fault(emulator::Skipping(
                                emulator::TransportErrorFault(emulator::CommandMatch::Command(0x28, 0x00)), 3))
                            .Build());
  Exec(device, Cdb10(0x24, 0, 72), 0, WindowList(0, 300, kWindowWidth, 1200, 24));
  Exec(device, kScan);
  // 8064 = 2688 × 3, one line at 300 dpi. Only READ(10) of data type 0 matches, so SET WINDOW and
  // SCAN are not counted.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Exec(device, ReadImage(0, 8064), 8064).result.outcome, Outcome::kGood);
  EXPECT_EQ(Exec(device, ReadImage(0, 8064), 8064).result.outcome, Outcome::kTransportError);
  // After firing once, the fault is spent.
  EXPECT_EQ(Exec(device, ReadImage(0, 8064), 8064).result.outcome, Outcome::kGood) << "used up";
}

TEST(ScanPageTest, ScenarioKeys) {
  // "1000:-12" applies one deviation to all channels, "2000:4/-4/0" gives one per channel, and
  // "100:+6" accepts a sign. Device t's "FrontStreaks=1000" has no value and produces the single
  // warning.
  const emulator::Scenario scenario = emulator::LoadScenario(
      "[Device.s]\nProduct=DE-T4713Z\nAspi=0:2\nSheets=2\nSheetLeft=600\nSheetRight=10000\nSheetTop=30\n"
      "SheetBottom=13000\nExtraLines=5\nNoiseSeed=9\nFrontStreaks=1000:-12, 2000:4/-4/0\nBackStreaks=100:+6\n"
      "[Device.t]\nProduct=DE-T4713Z\nAspi=0:3\nFrontStreaks=1000\n"
      "[Fault.late]\nDevice=s\nKind=garbage\nOpcode=0x28\nDataType=0\nSkip=4\n");
  auto device = scenario.bus->Find("s");
  ASSERT_TRUE(device);
  const emulator::ScannerState s = device->State();
  EXPECT_EQ(s.scan.sheets, 2u);
  EXPECT_EQ(s.scan.sheet.left, 600u);
  EXPECT_EQ(s.scan.sheet.right, 10000u);
  EXPECT_EQ(s.scan.sheet.top, 30u);
  EXPECT_EQ(s.scan.sheet.bottom, 13000u);
  EXPECT_EQ(s.scan.extra_lines, 5u);
  EXPECT_EQ(s.scan.noise_seed, 9u);
  // Compares the coefficient stored in plane 0 of the flash with the sensor's own coefficient for
  // the element under the pixel. ElementOfPixel is dereferenced, so the pixel must map to an
  // element.
  auto deviation = [&s](Side side, int channel, uint32_t dpi, uint32_t pixel) {
    const auto plane = emulator::PlaneFor(s.flash_layout, 0, side, channel, dpi);
    const uint32_t element = *emulator::ElementOfPixel(plane, pixel, dpi);
    return emulator::ColumnDeviation(emulator::Coefficient(s.flash.view(), plane, element),
                                     emulator::SensorCoefficient(plane, element));
  };
  EXPECT_EQ(deviation(emulator::kFront, 0, 600, 1000), -12);
  // Pixel 500 at 300 dpi covers the same element as pixel 1000 at 600 dpi.
  EXPECT_EQ(deviation(emulator::kFront, 2, 300, 500), -12);
  EXPECT_EQ(deviation(emulator::kFront, 0, 600, 2000), 4);
  EXPECT_EQ(deviation(emulator::kFront, 1, 600, 2000), -4);
  EXPECT_EQ(deviation(emulator::kFront, 2, 600, 2000), 0);
  EXPECT_EQ(deviation(emulator::kBack, 1, 600, 100), 6);
  // Back pixel 101 is clear, so a streak covers a single 600-dpi pixel.
  EXPECT_EQ(deviation(emulator::kBack, 1, 600, 101), 0);
  ASSERT_EQ(scenario.warnings.size(), 1u);
  EXPECT_NE(scenario.warnings[0].find("FrontStreaks"), std::string::npos);
}

}  // namespace
