/*
 * Checks the files and messages a dust analysis leaves behind: the log, the four CSV dumps, the
 * message boxes and the shell request to open the log, each compared byte for byte. Each test
 * writes scUtil.ini first. Run then builds an analysis from a byte, fills two eight-pixel lines
 * and calls MakeMedianLines, DetectStreaks, JudgeStreaks and WriteDumps in that order. The logged
 * parameters follow the ini. The ini switches decide what appears: DebugMode controls the dumps
 * and boxes, Shipment the log and the open request, and DustDetectionStop turns the answer into a
 * stop.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shading/dust_analysis.h"
#include "tests/shading/dust_fixture.h"

namespace shading::testing {
namespace {

namespace fs = std::filesystem;
using platform::testing::ReadAll;

// MedianPixel, MaxLevel and ReviceType reappear in the log as (2), (5) and (0); DebugMode=1 turns
// on dumps and boxes, Shipment=1 the log and its opening, and DustDetectionStop=1 the stop answer.
constexpr const char* kIni =
    "[SHRevise]\r\nMedianPixel=2\r\nMaxLevel=5\r\nReviceType=0\r\nDebugMode=1\r\nDustDetectionStop=1\r\n"
    "[Debug]\r\nShipment=1\r\n";

// Eight pixels a side with a window of three: front pixel 3 is 10 % dark in red, back
// pixel 5 is 4 % bright in green.
class DustFilesTest : public DustTest {
 protected:
  std::unique_ptr<CDustAnalysis> Run(DustForm form, int resolution = 600) {
    auto analysis = std::make_unique<CDustAnalysis>(uint8_t{37});
    EXPECT_TRUE(analysis->AllocateLines(8));
    auto front = Uniform(8, 100);
    front[3].r = 90;
    auto back = Uniform(8, 200);
    back[5].g = 208;
    SetLine(*analysis, kFront, front);
    SetLine(*analysis, kBack, back);
    // Only the blue column sum of pixel 7 changes, not the averaged byte line, so DumpAve.csv
    // shows 4000000000 where DumpAveByte.csv shows 100.
    analysis->Columns(kFront, kBlue)[7] = 4000000000u;  // a sum as the caller may leave it
    analysis->SetArea(kFront, {0, 8});
    analysis->SetArea(kBack, {0, 8});
    analysis->MakeMedianLines();
    analysis->DetectStreaks(form);
    // The answer is kept in a member because the tests only get the analysis back.
    answer_ = analysis->JudgeStreaks(form, resolution);
    analysis->WriteDumps();
    return analysis;
  }

  int answer_ = -1;
};

TEST_F(DustFilesTest, LogDumpsAndBoxesByteForByte) {
  WriteIni(kIni);
  auto analysis = Run(DustForm::kOffset);
  // Front pixel 3 lies 10 % below its median of 100, over MaxLevel 5, and DustDetectionStop=1
  // makes that a stop.
  EXPECT_EQ(answer_, CDustAnalysis::kStop);
  EXPECT_EQ(analysis->parameters().ReviceCoff, 100);

  // The first two boxes are the margins shown during detection and the rest come from judgement;
  // the front summary uses brackets, the back summary parentheses with a full-width indent and no
  // final newline.
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                            "表面左余白:0 表面右余白：0\n",
                            "裏面左余白:0 裏面右余白：0\n",
                            "表面：連続した縦スジの最大幅[1]\n縦スジの合計[1]\n",
                            "表面の縦スジが規定レベル(5)を超えている。\n",
                            "裏面：連続した縦スジの最大幅(1)\n　　　縦スジの合計(1)",
                        }));
  for (const auto& box : prompter_.boxes()) EXPECT_EQ(box.type, platform::MB_OK);

  const std::string rule(78, '-');
  // Boxes end lines with \n, the log with \r\n. Each entry line gives Pix as the pixel plus one
  // and Dust as the percent deviation, (100 - 90) / 100 = 10 for the front and (200 - 208) / 200 =
  // -4 for the back, then the pixel value and the median; the offset form logs its table shift as
  // Pix+24.
  EXPECT_EQ(ReadAll(ScanLog("SHDustDetect.log")),
            "表面：連続した縦スジの最大幅[1]\r\n縦スジの合計[1]\r\n"
            "表面の縦スジが規定レベル(5)を超えている。\r\n"
            "メディアンを取る画素幅(2)\r\n"
            "スジと判定する割合下限(2)\r\n"
            "指定の幅分縦スジが連続したらゴミありと判定(500)\r\n"
            "スジと判定する割合上限(5)\r\n"
            "ゴミと判定するスジの画素数(1500)\r\n"
            "シェーディングデータの画素位置はPix+24\r\n"
            "スジ軽減方式(0)\r\n"
            "読み取り枚数(3)\r\n" +
                rule + "\r\n" +
                "[Front:Red   Pix:0004 Dust:0010 White:0090 Median:0100]\r\n"
                "[Back :Green Pix:0006 Dust:-004 White:0208 Median:0200]\r\n" +
                rule + "\r\n");
  // With Shipment=1 the log is handed to the shell exactly once, by its Windows path under
  // C:\TEMP\ScanLog.
  ASSERT_EQ(shell_.requests.size(), 1u);
  EXPECT_EQ(shell_.requests[0].file, "C:\\TEMP\\ScanLog\\SHDustDetect.log");
  EXPECT_EQ(shell_.requests[0].verb, "open");

  // The averages as lines: the column sums may exceed a byte, the line may not.
  const std::string averages =
      "100,100,100,0,200,200,200,0,\r\n"
      "100,100,100,0,200,200,200,0,\r\n"
      "100,100,100,0,200,200,200,0,\r\n"
      "90,100,100,0,200,200,200,0,\r\n"
      "100,100,100,0,200,200,200,0,\r\n"
      "100,100,100,0,200,208,200,0,\r\n"
      "100,100,100,0,200,200,200,0,\r\n";
  EXPECT_EQ(ReadAll(ScanLog("DumpAve.csv")), averages + "100,100,4000000000,0,200,200,200,0,\r\n");
  std::string median;
  for (int p = 0; p < 8; ++p) median += "100,100,100,0,200,200,200,0,\r\n";
  // Single outliers do not survive the median window, so every median row holds the plain 100 and
  // 200.
  EXPECT_EQ(ReadAll(ScanLog("DumpMedian.csv")), median);
  EXPECT_EQ(ReadAll(ScanLog("DumpAveByte.csv")), averages + "100,100,100,0,200,200,200,0,\r\n");
  std::string revisions;
  // The offset table has 8 + 24 rows, front red, green, blue then back red, green, blue: row 27 is
  // front pixel 3 with 90 - 100 = -10, and row 29 is back pixel 5 with green 208 - 200 = 8.
  for (int k = 0; k < 32; ++k) {
    if (k == 27)
      revisions += "-10,0,0,0,0,0,\r\n";
    else if (k == 29)
      revisions += "0,0,0,0,8,0,\r\n";
    else
      revisions += "0,0,0,0,0,0,\r\n";
  }
  EXPECT_EQ(ReadAll(ScanLog("DumpRevice.csv")), revisions);
}

// At 300 dpi the logged width limit is half of the 500 logged at 600, and the plain form's table
// has no shift, so the -10 entry sits in row 3.
TEST_F(DustFilesTest, PlainFormLogsOffsetZeroAndTheScaledWidthLimit) {
  WriteIni(kIni);
  Run(DustForm::kPlain, 300);
  const std::string log = ReadAll(ScanLog("SHDustDetect.log"));
  EXPECT_NE(log.find("指定の幅分縦スジが連続したらゴミありと判定(250)\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("シェーディングデータの画素位置はPix+0\r\n"), std::string::npos);
  const std::string revisions = ReadAll(ScanLog("DumpRevice.csv"));
  EXPECT_EQ(revisions.find("-10,0,0,0,0,0,\r\n"), 3 * std::string("0,0,0,0,0,0,\r\n").size()) << "entry 3";
}

// Shipment=0 suppresses the log and the open request, while DebugMode=1 still writes the dumps.
TEST_F(DustFilesTest, ShipmentZeroWritesNoLogAndOpensNothing) {
  WriteIni("[SHRevise]\r\nMedianPixel=2\r\nDebugMode=1\r\n[Debug]\r\nShipment=0\r\n");
  Run(DustForm::kOffset);
  EXPECT_FALSE(fs::exists(ScanLog("SHDustDetect.log")));
  EXPECT_TRUE(shell_.requests.empty());
  EXPECT_TRUE(fs::exists(ScanLog("DumpRevice.csv"))) << "the dumps follow DebugMode alone";
}

// The log still appears with Shipment=1, but without DebugMode there are neither dumps nor boxes.
TEST_F(DustFilesTest, WithoutDebugModeNoDumps) {
  WriteIni("[SHRevise]\r\nMedianPixel=2\r\n[Debug]\r\nShipment=1\r\n");
  Run(DustForm::kOffset);
  EXPECT_TRUE(fs::exists(ScanLog("SHDustDetect.log")));
  for (const char* name : {"DumpAve.csv", "DumpMedian.csv", "DumpAveByte.csv", "DumpRevice.csv"})
    EXPECT_FALSE(fs::exists(ScanLog(name))) << name;
  EXPECT_TRUE(prompter_.boxes().empty());
}

// A symlink standing at the log path is neither written through nor opened. A folder where
// DumpAve.csv goes stays a folder while the other dumps are still written. Neither changes the
// answer.
TEST_F(DustFilesTest, LogThatCannotBeCreatedIsSkippedAndALinkIsNotFollowed) {
  WriteIni(kIni);
  fs::create_directories(ScanLog(""));
  const fs::path elsewhere = prefix_.drive_c() / "elsewhere.log";
  platform::testing::WriteAll(elsewhere, "keep");
  fs::create_symlink(elsewhere, ScanLog("SHDustDetect.log"));
  fs::create_directory(ScanLog("DumpAve.csv"));  // a folder where a dump goes
  Run(DustForm::kOffset);
  EXPECT_EQ(ReadAll(elsewhere), "keep");
  EXPECT_TRUE(shell_.requests.empty());
  EXPECT_TRUE(fs::is_directory(ScanLog("DumpAve.csv")));
  EXPECT_TRUE(fs::exists(ScanLog("DumpMedian.csv")));
  EXPECT_EQ(answer_, CDustAnalysis::kStop) << "the analysis goes on";
}

}  // namespace
}  // namespace shading::testing
