// The commands that change a scanner or write a file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/scanctl/ctl_run.h"
#include "tests/scanctl/scenarios.h"

namespace scanctl::testing {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using ::testing::Not;

// clear-counter appends its reset lines to this log. Tests that expect nothing logged check that
// the file does not exist.
std::filesystem::path ErrorLog(const CtlFolder& folder) {
  return folder.drive_c() / "Quorvex" / "Document Scanner" / "scanutil" / "ScannerErr.log";
}

// Each clear zeroes its count, which the next run reads back from the scanner, and
// logs the reset with the counts after it; the paper feed roller's as a replacement.
TEST(ScanctlClearCounter, ClearsAndLogsAsTheWindowDoes) {
  // Each case gives the scanner's number, the counter argument, the output's first line and the
  // end of the log. The cleared column reads 0 in the log, and the others keep the scenario's
  // counts: on scanner 1, replace zeroes the fourth count and paper-feed the fifth.
  struct Case {
    std::string scanner;
    std::string counter;
    std::string row;
    std::string message;
  } cases[] = {
      {"1", "clean", "After Clean Roller:", ",152340,0,0,48210,48210,Clean Roller Counter was reset to 0\r\n"},
      {"1", "replace", "After Replace \"Double-feed Prevention Roller\":",
       ",152340,0,100,0,48210,Replace Roller Counter was reset to 0\r\n"},
      {"1", "paper-feed", "After Replace \"Paper Feed Roller\":",
       ",152340,0,100,48210,0,Replace Roller Counter was reset to 0\r\n"},
      {"2", "replace", "After Replace Roller:", ",152340,3120,1520,0,0,Replace Roller Counter was reset to 0\r\n"},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh folder, so one clear cannot leave a zero behind for the next case.
    CtlFolder folder(TwoScanners());
    const CtlResult r = folder.Run({"clear-counter", c.scanner, c.counter});
    EXPECT_EQ(r.exit_code, 0) << c.counter << r.err;
    EXPECT_THAT(r.out, ::testing::StartsWith(c.row));
    EXPECT_THAT(r.out, HasSubstr(" 0 (Caution "));
    const std::string log = platform::testing::ReadAll(ErrorLog(folder));
    // The line starts with the date and time, then the model name padded with spaces, with dashes
    // where an error code would stand.
    EXPECT_THAT(log, ::testing::ContainsRegex("^[0-9]{4}/[0-9]{2}/[0-9]{2},[0-9]{2}:[0-9]{2},DE-T[0-9]+Z *,[^,]*,0x-,-,"))
        << log;
    EXPECT_THAT(log, ::testing::EndsWith(c.message)) << c.counter;
    // A second run reads the count back from the emulated scanner's saved state. The counter
    // argument maps to its JSON key: clean to after_clean, replace to after_replace, anything else
    // to paper_feed.
    const json after = json::parse(folder.Run({"--json", "counters", c.scanner}).out);
    const std::string key = c.counter == "clean" ? "after_clean" : c.counter == "replace" ? "after_replace" : "paper_feed";
    EXPECT_EQ(after["counters"][key]["count"], 0) << c.counter;
  }
}

// Arguments given in the wrong order are rejected with 64. Clearing a count that is already 0
// succeeds and reports 0, but writes no log.
TEST(ScanctlClearCounter, ACountAlreadyZeroIsNotLogged) {
  CtlFolder folder(TwoScanners("CleanCount=0\n"));
  const CtlResult r = folder.Run({"--json", "clear-counter", "clean", "1"});
  EXPECT_EQ(r.exit_code, 64) << "the counter's name comes last";
  const CtlResult cleared = folder.Run({"--json", "clear-counter", "1", "clean"});
  EXPECT_EQ(cleared.exit_code, 0) << cleared.err;
  EXPECT_EQ(json::parse(cleared.out)["counter"]["count"], 0);
  EXPECT_FALSE(std::filesystem::exists(ErrorLog(folder)));
}

// Scanner 2's model has no paper-feed counter, so the clear is refused with exit 1 before anything
// is logged.
TEST(ScanctlClearCounter, ACounterTheModelDoesNotShowIsRefused) {
  CtlFolder folder(TwoScanners());
  const CtlResult r = folder.Run({"clear-counter", "2", "paper-feed"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_THAT(r.err, HasSubstr("no such roller counter"));
  EXPECT_FALSE(std::filesystem::exists(ErrorLog(folder)));
}

// The injected sense (key 5, ASC 0x26 on opcode 0xE1) comes back as the scanner's own message
// text, with exit 1 and no log.
TEST(ScanctlClearCounter, ARejectedClearShowsTheScannersMessage) {
  CtlFolder folder(TwoScanners() + "[Fault.refused]\nDevice=desk\nKind=sense\nOpcode=0xE1\nSenseKey=5\nAsc=0x26\n");
  const CtlResult r = folder.Run({"clear-counter", "1", "clean"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "scanctl: Scanner detected invalid field in parameter list.\n");
  EXPECT_FALSE(std::filesystem::exists(ErrorLog(folder)));
}

// Values are checked against the dialog's ranges for the model before anything is
// sent; the dialog's own message says why.
TEST(ScanctlSleep, SetsWithinTheDialogsRanges) {
  // The last field holds standard output when exit_code is 0 and standard error otherwise.
  struct Case {
    std::string scenario;
    std::vector<std::string> args;
    int exit_code;
    std::string out_or_err;
  } cases[] = {
      {TwoScanners(), {"sleep", "2", "1"}, 0, "Sleep Mode  1 min\n"},
      {TwoScanners(), {"sleep", "2", "61"}, 64, "scanctl: Please enter an integer between 1 and 60.\n"},
      {TwoScanners(), {"sleep", "1", "14"}, 64, "scanctl: Please enter an integer between 15 and 60.\n"},
      {TwoScanners(), {"sleep", "1", "15"}, 0, "Sleep Mode  15 min\n"},
      {TwoScanners(), {"sleep", "1", "ten"}, 64, "scanctl: Please enter an integer.\n"},
      {TwoScanners(), {"sleep", "1", "off"}, 64, "scanctl: This scanner's sleep timer cannot be switched off.\n"},
      {TwoScanners(), {"sleep", "1", "--power-off", "20"}, 64, "scanctl: This scanner has no power-off timer.\n"},
      {OneScanner("Vendor=Q.M.X.\nProduct=DE-T9793\nAspi=0:1\n"), {"sleep", "1", "off"}, 0, "Sleep Mode  Disable\n"},
      {OneScanner("Product=DE-T4713Z\nStillImage=usb\n"), {"sleep", "1", "45", "--power-off", "off"}, 0,
       "Sleep Mode  45 min\nPower Off   Disable\n"},
      {OneScanner("Product=DE-T4713Z\nStillImage=usb\n"), {"sleep", "--power-off", "0"}, 64,
       "scanctl: Please enter an integer between 1 and 60.\n"},
  };
  // Reading the sleep time before and after uses the case's scanner number. When args[1] is
  // --power-off, no number was given, so it reads scanner 1, the only one. Ranges differ by model:
  // scanner 2 takes 1 to 60, scanner 1 takes 15 to 60.
  for (const Case& c : cases) {
    CtlFolder folder(c.scenario);
    const std::string before = folder.Run({"sleep", c.args[1] == "--power-off" ? "1" : c.args[1]}).out;
    const CtlResult r = folder.Run(c.args);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.args[2] << r.err;
    EXPECT_EQ(c.exit_code == 0 ? r.out : r.err, c.out_or_err) << c.args[2];
    // What was set is what the scanner keeps; a refused value changes nothing.
    const std::string after = folder.Run({"sleep", c.args[1] == "--power-off" ? "1" : c.args[1]}).out;
    // On success, the read-back shows the text the set printed; on refusal, it shows the earlier
    // reading unchanged.
    EXPECT_EQ(after, c.exit_code == 0 ? c.out_or_err : before) << c.args[2];
  }
}

// Setting the scanner's sleep leaves the flatbed unit's time alone, also when that time
// could not be read and only the dialog's stand-in value is known.
TEST(ScanctlSleep, LeavesTheFlatbedUnitsTimeAlone) {
  // The fault makes the read with opcode 0xE8 and data type 0x01 fail, so the flatbed unit's time
  // cannot be read while the scanner's sleep is still set.
  CtlFolder folder(WithFlatbedUnit("FlatbedSleep=7\n") +
                   "[Fault.unread]\nDevice=desk\nKind=sense\nOpcode=0xE8\nDataType=0x01\nSenseKey=5\nAsc=0x24\n");
  const CtlResult r = folder.Run({"sleep", "1", "20"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "Sleep Mode  20 min\n");
  EXPECT_NE(r.err, "") << "the failed read is reported";
  // What the run left in the emulated scanner.
  const std::string state = platform::testing::ReadAll(folder.scenario_path().string() + ".state");
  EXPECT_THAT(state, HasSubstr("SleepMinutes=20\r\n"));
  EXPECT_THAT(state, HasSubstr("FlatbedSleep=7\r\n"));
}

TEST(ScanctlSleep, JsonTellsEnabledAndMinutes) {
  // SleepMinutes=0 reads as a timer that is switched off.
  CtlFolder folder(OneScanner("Product=DE-T4713Z\nStillImage=usb\nSleepMinutes=0\n"));
  const json j = json::parse(folder.Run({"--json", "sleep"}).out);
  // A timer the scanner reports off keeps the default minutes, as the dialog offers them.
  EXPECT_EQ(j["sleep"], json({{"enabled", false}, {"minutes", 15}, {"text", "Disable"}}));
  EXPECT_EQ(j["power_off"], json({{"enabled", true}, {"minutes", 30}, {"text", "30 min"}}));
  // A scanner without a flatbed unit gets no flatbed key.
  EXPECT_FALSE(j.contains("flatbed"));
}

// The third device is found but left out of the report, while both scanners are written with their
// interfaces.
TEST(ScanctlReport, WritesEveryScannerWithCrLfLines) {
  CtlFolder folder(TwoScanners() + "[Device.unit]\nVendor=VORANTEK\nProduct=DE-TT767\nStillImage=usb\n");
  const std::filesystem::path file = folder.folder() / "out" / "Scanner.txt";
  std::filesystem::create_directories(file.parent_path());
  const CtlResult r = folder.Run({"report", file.string()});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::string report = platform::testing::ReadAll(file);
  EXPECT_THAT(report, ::testing::StartsWith("<< Date >>\r\n"));
  EXPECT_THAT(report, HasSubstr("<< Scanner >>\r\nInterface, STI USB (2.0)\r\nVendor, VORANTEK\r\nProduct, DE-T4793Z"));
  EXPECT_THAT(report, HasSubstr("<< Scanner >>\r\nInterface, ASPI SCSI\r\nHost Adapter #, 0\r\nSCSI ID, 3\r\n"));
  EXPECT_THAT(report, HasSubstr("<< Related files >>\r\n"));
  EXPECT_THAT(report, Not(HasSubstr("Product, DE-TT767")));
  // The at > 0 test keeps report[at - 1] inside the string when the text begins with a line feed.
  for (size_t at = report.find('\n'); at != std::string::npos; at = report.find('\n', at + 1))
    ASSERT_TRUE(at > 0 && report[at - 1] == '\r') << "bare line feed at " << at;
}

// Scanner.txt is a symbolic link to another file. The run must fail with exit 1 and leave the
// target's bytes as they were.
TEST(ScanctlReport, NeverWritesThroughALink) {
  CtlFolder folder(TwoScanners());
  const std::filesystem::path target = folder.folder() / "victim";
  platform::testing::WriteAll(target, "keep");
  std::filesystem::create_symlink(target, folder.folder() / "Scanner.txt");
  const CtlResult r = folder.Run({"report", (folder.folder() / "Scanner.txt").string()});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_THAT(r.err, HasSubstr("could not be written"));
  EXPECT_EQ(platform::testing::ReadAll(target), "keep");
}

}  // namespace
}  // namespace scanctl::testing
