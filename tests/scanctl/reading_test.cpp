// The reading commands against the emulator, as people and programs read them.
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

// Parses with exceptions off, so output that is not JSON yields a discarded value instead of a
// throw. The expectation then fails and prints the raw output, and the discarded value is still
// returned to the caller.
json Parsed(const CtlResult& r) {
  json j = json::parse(r.out, nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << r.out;
  return j;
}

// The still-image scanner is numbered 1 and the ASPI one 2. Text columns are separated by runs of
// spaces, so the pattern uses " +" rather than fixed widths.
TEST(ScanctlList, NumbersStillImageScannersBeforeAspiOnes) {
  CtlFolder folder(TwoScanners());
  const CtlResult text = folder.Run({"list"});
  EXPECT_EQ(text.exit_code, 0) << text.err;
  // The USB row ends with the still-image name, matched only as braces around any text followed by
  // a backslash and 0000. The ASPI row shows the host adapter and target taken from the scenario's
  // Aspi=0:3.
  EXPECT_THAT(text.out, ::testing::MatchesRegex("1 +VORANTEK +DE-T4793Z +STI USB \\(2\\.0\\) +\\{[^\n]*\\}\\\\0000\n"
                                                "2 +VORANTEK +DE-T2713Z +ASPI SCSI +host adapter 0, target 3\n"));

  // The same list as JSON. Only the still-image scanner has the still-image name key, while the
  // ASPI one carries its host adapter and target as numbers instead.
  const json j = Parsed(folder.Run({"--json", "list"}));
  ASSERT_EQ(j["scanners"].size(), 2u);
  EXPECT_EQ(j["scanners"][0]["number"], 1);
  EXPECT_EQ(j["scanners"][0]["product"], "DE-T4793Z");
  EXPECT_EQ(j["scanners"][0]["interface"], "STI USB (2.0)");
  EXPECT_TRUE(j["scanners"][0].contains("still_image_name"));
  EXPECT_EQ(j["scanners"][1]["interface"], "ASPI SCSI");
  EXPECT_EQ(j["scanners"][1]["host_adapter"], 0);
  EXPECT_EQ(j["scanners"][1]["target"], 3);
  EXPECT_FALSE(j["scanners"][1].contains("still_image_name"));
}

// The scenario holds two USB devices, the scanner and its flatbed unit, yet only the scanner gets
// a number.
TEST(ScanctlList, FlatbedUnitIsNotAScanner) {
  CtlFolder folder(WithFlatbedUnit());
  const json j = Parsed(folder.Run({"--json", "list"}));
  ASSERT_EQ(j["scanners"].size(), 1u);
  EXPECT_EQ(j["scanners"][0]["product"], "DE-T4793Z");
}

// The window's rows, per model and attachment: a USB scanner has no terminator row, a
// production model its memory and compatible-mode rows, an attached flatbed its own row.
TEST(ScanctlInfo, ShowsTheWindowsRowsForEachModel) {
  // Each case is a scenario, the scanner number to ask for, and the whole text expected. The
  // output is compared exactly, so an extra, missing or reordered row fails.
  struct Case {
    std::string scenario;
    std::string scanner;
    std::string expected;
  } cases[] = {
      {TwoScanners(), "1",
       "Model:             DE-T4793Z\nFirmware Version:  1.05\nInterface:         STI USB (2.0)\n"},
      {TwoScanners(), "2",
       "Model:             DE-T2713Z\nFirmware Version:  1.05\nMemory:            256 MB\nInterface:         ASPI SCSI\n"
       "Pre-Imprinter:     Disable\nCompatible Mode:   DE-T2713Z\n"},
      {OneScanner("Vendor=Q.M.X.\nProduct=DE-T9793\nAspi=0:1\nTerminator=0\nPreImprinter=1\n"), "1",
       "Model:             DE-T9793\nFirmware Version:  1.05\nInterface:         ASPI SCSI\nTerminator:        Disable\n"},
      {WithFlatbedUnit(), "1",
       "Model:             DE-T4793Z\nFirmware Version:  1.05\nInterface:         STI USB (2.0)\nFlatbed:           Enable\n"},
  };
  // Each case gets a fresh folder, so no state carries over from one scenario to the next.
  for (const Case& c : cases) {
    CtlFolder folder(c.scenario);
    const CtlResult r = folder.Run({"info", c.scanner});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, c.expected) << c.scenario;
  }
}

// The IdentityText key goes to the first (desk) scanner and comes back as its serial. Rows are
// keyed by name, each holding the label as printed and the text after it.
TEST(ScanctlInfo, JsonKeysAreTheRowsWithLabelAndText) {
  CtlFolder folder(TwoScanners("IdentityText=SER-0042\n"));
  const json j = Parsed(folder.Run({"info", "--json", "1"}));
  EXPECT_EQ(j["scanner"]["serial"], "SER-0042");
  EXPECT_EQ(j["scanner"]["number"], 1);
  EXPECT_EQ(j["scanner"]["vendor"], "VORANTEK");
  EXPECT_EQ(j["scanner"]["product"], "DE-T4793Z");
  EXPECT_EQ(j["information"]["interface"]["label"], "Interface:");
  EXPECT_EQ(j["information"]["interface"]["text"], "STI USB (2.0)");
  EXPECT_EQ(j["information"]["firmware"]["text"], "1.05");
  // The USB scanner has no terminator row in the text, and its JSON must lack the key as well.
  EXPECT_FALSE(j["information"].contains("terminator"));
}

// A serial number that is not UTF-8 still gives JSON, with the bytes replaced.
TEST(ScanctlInfo, JsonOfBytesThatAreNotText) {
  // In the serial, 0xC3 starts a two-byte sequence but "(" is not a continuation byte, and 0xFF is
  // never valid UTF-8. Each becomes U+FFFD (EF BF BD), while "(" and the rest are kept.
  CtlFolder folder(TwoScanners("IdentityText=SER\xC3\x28\xFF-1\n"));
  const CtlResult r = folder.Run({"--json", "info", "1"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(Parsed(r)["scanner"]["serial"], "SER\xEF\xBF\xBD(\xEF\xBF\xBD-1");
}

// Exit codes of the status: 0 ready, 1 error (scanner or flatbed), 2 caution.
TEST(ScanctlStatus, TextsAndExitCodeFollowTheStatusRefresh) {
  // Each case gives a scenario, the exit code expected, the lines that must appear in the text
  // output, and the JSON state word.
  struct Case {
    std::string scenario;
    int exit_code;
    std::vector<std::string> lines;
    std::string state;
  } cases[] = {
      {TwoScanners(), 0, {"Scanner has no error."}, "ready"},
      {TwoScanners("StatusCode=0x11000001\n"), 1,
       {"Error Code: U11 11000001", "A paper jam or double feed has occurred."}, "error"},
      {TwoScanners("CleanCount=5000\n"), 2, {"*** Caution ***", "The rollers need to be cleaned."}, "caution"},
      {TwoScanners("Caution=00 00 FF 00 00 00\n"), 2, {"*** Caution ***", "Insufficient front light error occurred."},
       "caution"},
      {WithFlatbedUnit("FlatbedStatusCode=0xB1000000\n"), 1,
       {"Error Code: TT767 U90 b1000000", "The Flatbed Scanner could not start scanning.", "(177)"}, "error"},
  };
  for (const Case& c : cases) {
    CtlFolder folder(c.scenario);
    const CtlResult r = folder.Run({"status", "1"});
    EXPECT_EQ(r.exit_code, c.exit_code) << c.scenario << r.out << r.err;
    // Each expected line must end in a newline, and no carriage return may appear anywhere in the
    // output.
    for (const std::string& line : c.lines) EXPECT_THAT(r.out, HasSubstr(line + "\n")) << c.scenario;
    EXPECT_THAT(r.out, Not(HasSubstr("\r"))) << c.scenario;
    // A second run in the same folder, with --json placed after the scanner number, must report
    // the state that matches the text run.
    const json j = Parsed(folder.Run({"status", "1", "--json"}));
    EXPECT_EQ(j["state"], c.state) << c.scenario;
  }
}

TEST(ScanctlStatus, JsonSeparatesErrorCodeMessagesAndCautions) {
  // The second argument's keys go to the rack scanner, the production model. Its paper-jam message
  // differs from the compact model's message in the table above for the same status code.
  CtlFolder folder(TwoScanners("", "StatusCode=0x11000001\nCleanCount=20000\n"));
  const json error = Parsed(folder.Run({"--json", "status", "2"}));
  EXPECT_EQ(error["scanner"]["number"], 2);
  // The error code comes as separate parts: the U11 group and the eight hex digits of the status
  // code.
  EXPECT_EQ(error["error_code"], json::array({"U11", "11000001"}));
  EXPECT_EQ(error["status"][0], "A paper jam has occurred.");
  // The cautions follow the error's lines; the error decides the state.
  EXPECT_EQ(error["state"], "error");
  ASSERT_EQ(error["cautions"].size(), 1u);
  // Each caution is itself an array of lines; only its first line is checked.
  EXPECT_EQ(error["cautions"][0][0], "The rollers need to be cleaned.");

  // With no status code there is no error code and no status message, only cautions.
  CtlFolder caution_folder(TwoScanners("", "CleanCount=20000\nReplaceCount=300000\n"));
  const json caution = Parsed(caution_folder.Run({"--json", "status", "2"}));
  EXPECT_TRUE(caution["error_code"].empty());
  EXPECT_TRUE(caution["status"].empty());
  // Replacement outranks cleaning: one caution, the replacement's.
  ASSERT_EQ(caution["cautions"].size(), 1u);
  EXPECT_EQ(caution["cautions"][0][0], "The replaceable rollers (consumable) are reaching the end of their usable life.");
}

// The counter rows by model: the compact model's double-feed prevention roller and
// paper feed roller, the production model's flatbed count.
TEST(ScanctlCounters, ShowsTheWindowsCounterRows) {
  // The first argument's keys go to the compact desk scanner and the second's to the production
  // rack scanner.
  CtlFolder folder(TwoScanners("PaperFeedCount=700\nPaperFeedThreshold=900\n", "FlatbedCount=44\n"));
  const CtlResult compact = folder.Run({"counters", "1"});
  EXPECT_EQ(compact.exit_code, 0) << compact.err;
  // Labels are padded to the longest label plus two spaces. Here 'After Replace "Double-feed
  // Prevention Roller":' is 46 characters, so every value starts at column 49. In the production
  // output the longest label is "After Replace Roller:" at 21 characters, so values start at
  // column 24.
  EXPECT_EQ(compact.out,
            "System:                                         152340\n"
            "After Clean Roller:                             100 (Caution 1000)\n"
            "After Replace \"Double-feed Prevention Roller\":  48210 (Caution 200000)\n"
            "After Replace \"Paper Feed Roller\":              700 (Caution 900)\n");
  const CtlResult production = folder.Run({"counters", "2"});
  EXPECT_EQ(production.out,
            "System:                152340\n"
            "Flatbed:               44\n"
            "After Clean Roller:    1520 (Caution 10000)\n"
            "After Replace Roller:  48210 (Caution 200000)\n");
}

TEST(ScanctlCounters, JsonCarriesTheNumbers) {
  CtlFolder folder(TwoScanners("PaperFeedThreshold=0\n"));
  const json j = Parsed(folder.Run({"--json", "counters", "1"}));
  // Counts come as numbers. The system counter has no caution threshold, so that key is absent,
  // while after_clean carries its count, its caution and the text as printed.
  EXPECT_EQ(j["counters"]["system"]["count"], 152340);
  EXPECT_FALSE(j["counters"]["system"].contains("caution"));
  EXPECT_EQ(j["counters"]["after_clean"]["count"], 100);
  EXPECT_EQ(j["counters"]["after_clean"]["caution"], 1000);
  EXPECT_EQ(j["counters"]["after_clean"]["text"], "100 (Caution 1000)");
  // A paper-feed caution of 0 means the model has no such roller: the row is gone and
  // row 1156 names the plain roller again.
  EXPECT_FALSE(j["counters"].contains("paper_feed"));
  EXPECT_EQ(j["counters"]["after_replace"]["label"], "After Replace Roller:");
}

// Under 50 ms for one scanner, start-up included; the best of a few runs, so a busy
// machine's pauses do not count.
TEST(ScanctlCounters, JsonForOneScannerIsFast) {
  // The measured time covers the whole process, start-up included, because CtlFolder::Run times
  // from spawn to exit.
  CtlFolder folder(OneScanner("Product=DE-T4793Z\nStillImage=usb\n"));
  double best = 1e9;
  // Seven runs, keeping only the fastest.
  for (int i = 0; i < 7; ++i) {
    const CtlResult r = folder.Run({"--json", "counters"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    best = std::min(best, r.ms);
  }
  // The best time is printed and recorded as a test property even in builds where the limit is not
  // checked.
  std::printf("scanctl --json counters: %.1f ms\n", best);
  RecordProperty("best_ms", std::to_string(best));
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  EXPECT_LT(best, 50.0);
#endif
}

// No scanner number is given. Each scenario has a single scanner, since the flatbed unit is not
// counted as one.
TEST(ScanctlSleep, ReadsTheTimersTheDialogShows) {
  struct Case {
    std::string scenario;
    std::string expected;
  } cases[] = {
      {OneScanner("Product=DE-T4793Z\nStillImage=usb\nSleepMinutes=20\n"), "Sleep Mode  20 min\n"},
      {OneScanner("Product=DE-T4713Z\nStillImage=usb\nPowerOffMinutes=0\n"), "Sleep Mode  15 min\nPower Off   Disable\n"},
      {WithFlatbedUnit("FlatbedSleep=7\n"), "Sleep Mode          15 min\nFlatbed Sleep Mode  7 min\n"},
  };
  // Labels pad like the counter rows: "Sleep Mode" (10 characters) puts the value at column 13
  // alone or beside "Power Off" (9 characters). "Flatbed Sleep Mode" (18 characters) moves both
  // rows' values to column 21. An unset sleep timer shows 15 min, and a power-off of 0 shows
  // Disable.
  for (const Case& c : cases) {
    CtlFolder folder(c.scenario);
    const CtlResult r = folder.Run({"sleep"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, c.expected) << c.scenario;
  }
}

}  // namespace
}  // namespace scanctl::testing
