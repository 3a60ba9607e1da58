// The built scanctl on a scenario of the test's own, in a folder of its own (prefix,
// runtime and temporary folders), with its output, exit code and wall time kept.
#pragma once
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/program_run.h"
#include "tests/platform/test_env.h"

namespace scanctl::testing {

struct CtlResult {
  int exit_code = -1;  // -1: did not exit normally
  std::string out;
  std::string err;
  double ms = 0;  // wall time from spawn to exit
};

class CtlFolder {
 public:
  explicit CtlFolder(const std::string& scenario) {
    namespace fs = std::filesystem;
    platform::testing::WriteAll(scenario_path(), scenario);
    fs::create_directories(runtime());
    fs::permissions(runtime(), fs::perms::owner_all);  // as a runtime folder must be
  }

  CtlResult Run(const std::vector<std::string>& args) const {
    namespace fs = std::filesystem;
    std::vector<std::string> env = {
        "SCANUTIL_PREFIX=" + prefix().string(),
        "SCANUTIL_SCENARIO=" + scenario_path().string(),
        "XDG_RUNTIME_DIR=" + runtime().string(),
        "TMPDIR=" + dir_.path().string(),
        "HOME=" + dir_.path().string(),
        "PATH=/usr/bin:/bin",
    };
    std::vector<std::string> argv = {SCANCTL_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    const fs::path out = dir_.path() / "stdout", err = dir_.path() / "stderr";
    CtlResult result;
    const auto start = std::chrono::steady_clock::now();
    const int status = platform::testing::RunProgram(argv, env, out, err);
    result.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    result.exit_code = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = platform::testing::ReadAll(out);
    result.err = platform::testing::ReadAll(err);
    return result;
  }

  const std::filesystem::path& folder() const { return dir_.path(); }
  std::filesystem::path prefix() const { return dir_.path() / "prefix"; }
  std::filesystem::path runtime() const { return dir_.path() / "run"; }
  std::filesystem::path scenario_path() const { return dir_.path() / "bus.ini"; }
  std::filesystem::path drive_c() const { return prefix() / "drive_c"; }

 private:
  platform::testing::TempDir dir_;
};

}  // namespace scanctl::testing
