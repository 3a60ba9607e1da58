// Who may use the scanner, and what scanctl says when it cannot: another program
// connecting, a scanner that is gone, bad arguments.
#include <gmock/gmock.h>
#include <chrono>
#include <thread>
#include <gtest/gtest.h>

#include "platform/handles.h"
#include "platform/named.h"
#include "tests/scanctl/ctl_run.h"
#include "tests/scanctl/scenarios.h"
#include "utility/status_monitor.h"

namespace scanctl::testing {
namespace {

using ::testing::HasSubstr;

// The device lock held by this test process, as the window holds it while it connects.
class HeldDeviceLock {
 public:
  explicit HeldDeviceLock(const CtlFolder& folder, const char* name = utility::kDeviceLockMutex)
      : runtime_("XDG_RUNTIME_DIR", folder.runtime().string()) {
    handle_ = platform::CreateMutex(false, name);
  }
  ~HeldDeviceLock() { Release(); }
  void Release() {
    if (handle_) platform::CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  platform::testing::ScopedEnv runtime_;
  platform::HANDLE handle_ = nullptr;
};

TEST(ScanctlDeviceLock, WaitsForTheLockThenSaysTheScannerIsBusy) {
  CtlFolder folder(TwoScanners());
  const std::string state = folder.scenario_path().string() + ".state";
  {
    HeldDeviceLock held(folder);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--wait", "300", "status", "1"}, {"--wait", "300", "clear-counter", "1", "clean"}}) {
      const CtlResult r = folder.Run(args);
      EXPECT_EQ(r.exit_code, 75) << args[2];
      EXPECT_EQ(r.err, "scanctl: The scanner is being used by another program.\n"
                       "Please close the other application before proceeding.\n");
      EXPECT_EQ(r.out, "");
      EXPECT_GE(r.ms, 300.0) << "gave up before its wait was over";
    }
  }
  // Nothing was touched; with the lock free the same command runs.
  EXPECT_FALSE(std::filesystem::exists(state));
  const CtlResult r = folder.Run({"--wait", "300", "status", "1"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
}

TEST(ScanctlDeviceLock, GoesOnOnceTheLockIsFree) {
  CtlFolder folder(TwoScanners());
  HeldDeviceLock held(folder);
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    held.Release();
  });
  const CtlResult r = folder.Run({"--wait", "20000", "counters", "2"});
  release.join();
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_GE(r.ms, 300.0);
  EXPECT_LT(r.ms, 15000.0) << "waited out its whole time";
}

// The window's single-instance rule is the window's: a running window neither stops
// scanctl nor is asked to close.
TEST(ScanctlDeviceLock, ARunningWindowIsLeftAlone) {
  CtlFolder folder(TwoScanners());
  HeldDeviceLock window(folder, "QMXUUtilityMultiCheckMutex");
  const CtlResult r = folder.Run({"--wait", "0", "status", "2"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
}

TEST(ScanctlDeviceLock, TwoRunsAtOnceTakeTurns) {
  CtlFolder folder(TwoScanners());
  const CtlResult first = folder.Run({"counters", "1"});
  // scanctl leaves the lock behind it: the next one does not wait for anything.
  const CtlResult second = folder.Run({"--wait", "0", "counters", "1"});
  EXPECT_EQ(second.exit_code, 0) << second.err;
  EXPECT_EQ(second.out, first.out);
}

// A scanner that is gone: the window's "Scanner is not connected." and exit code 3;
// a held scanner (the still-image lock of another program) is busy.
TEST(ScanctlUnplugged, SaysNotConnected) {
  const std::string unplugged = OneScanner("Product=DE-T4793Z\nStillImage=usb\n") +
                                "[Timeline.gone]\nDevice=only\nAt=0\nUnplug=1\n";
  CtlFolder folder(unplugged);
  const CtlResult status = folder.Run({"status"});
  EXPECT_EQ(status.exit_code, 3);
  EXPECT_EQ(status.out, "Scanner is not connected.\n");
  for (const char* command : {"info", "counters", "sleep"}) {
    const CtlResult r = folder.Run({command});
    EXPECT_EQ(r.exit_code, 3) << command;
    EXPECT_EQ(r.err, "scanctl: Scanner is not connected.\n") << command;
  }
  const CtlResult list = folder.Run({"--json", "list"});
  EXPECT_EQ(list.exit_code, 3);
  EXPECT_EQ(list.out, "{\n  \"scanners\": []\n}\n");
  EXPECT_EQ(list.err, "scanctl: No Target Device!!\n");

  CtlFolder two(TwoScanners());
  const CtlResult missing = two.Run({"counters", "3"});
  EXPECT_EQ(missing.exit_code, 3);
  EXPECT_EQ(missing.err, "scanctl: There is no scanner 3; 2 attached.\n");
}

TEST(ScanctlUnplugged, StatusOfAScannerLostMidRunIsNotConnected) {
  // Gone once it was found and opened, before its status could be read.
  CtlFolder folder(OneScanner("Vendor=Q.M.X.\nProduct=DE-T9793\nAspi=0:1\n") + "[Fault.gone]\nDevice=only\nKind=unplug\nAfter=12\n");
  const CtlResult r = folder.Run({"--json", "status"});
  EXPECT_EQ(r.exit_code, 3) << r.out << r.err;
  EXPECT_EQ(r.err, "") << "it was found";
  EXPECT_THAT(r.out, HasSubstr("\"state\": \"not_connected\""));
  EXPECT_THAT(r.out, HasSubstr("\"scanner\": null"));
  EXPECT_THAT(r.out, HasSubstr("Scanner is not connected."));
}

TEST(ScanctlArguments, BadArgumentsGiveUsageAnd64) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"info", "x"},
      {"info", "0"},
      {"info", "1", "2"},
      {"list", "1"},
      {"clear-counter"},
      {"clear-counter", "1", "dirty"},
      {"sleep", "1", "2", "3"},
      {"sleep", "-5"},
      {"--wait"},
      {"--wait", "soon", "list"},
      {"report"},
      {"--json", "report", "x.txt"},
      {"status", "--power-off", "5"},
      {"--verbose", "list"},
  };
  CtlFolder folder(TwoScanners());
  for (const auto& args : cases) {
    const CtlResult r = folder.Run(args);
    const std::string shown = args.empty() ? "(none)" : args[0];
    EXPECT_EQ(r.exit_code, 64) << shown;
    EXPECT_THAT(r.err, ::testing::StartsWith("scanctl: ")) << shown;
    EXPECT_THAT(r.err, HasSubstr("Usage: scanctl")) << shown;
    EXPECT_EQ(r.out, "") << shown;
  }
}

TEST(ScanctlArguments, SeveralScannersWithoutANumberAskForOne) {
  CtlFolder folder(TwoScanners());
  const CtlResult r = folder.Run({"counters"});
  EXPECT_EQ(r.exit_code, 64);
  EXPECT_EQ(r.err, "scanctl: 2 scanners are attached; name one by its number (scanctl list).\n");
}

TEST(ScanctlArguments, HelpAndVersion) {
  CtlFolder folder(TwoScanners());
  const CtlResult help = folder.Run({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_THAT(help.out, ::testing::StartsWith("Usage: scanctl"));
  EXPECT_EQ(help.err, "");
  const CtlResult version = folder.Run({"status", "--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, "scanctl 1.0.0.1\n");
}

}  // namespace
}  // namespace scanctl::testing
