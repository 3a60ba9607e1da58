// The built scanutil on a copy of the demo scenario, in a folder of its own (prefix,
// runtime and temporary folders), so that no other test's instance mutex or window is
// seen; an automation script drives it and the run ends before the constructor returns.
// "{folder}" in the steps stands for that folder.
#pragma once
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/program_run.h"
#include "tests/platform/test_env.h"

namespace utility::testing {

class DemoRun {
 public:
  DemoRun(const std::string& steps, const std::vector<std::string>& args = {}) {
    namespace fs = std::filesystem;
    const fs::path scenario = dir_.path() / "demo.ini";
    fs::copy_file(DEMO_SCENARIO, scenario);
    std::string text = steps;
    for (size_t at; (at = text.find("{folder}")) != std::string::npos;) text.replace(at, 8, dir_.path().string());
    platform::testing::WriteAll(dir_.path() / "steps", text);
    fs::create_directories(dir_.path() / "run", error_);
    fs::permissions(dir_.path() / "run", fs::perms::owner_all, error_);  // as a runtime folder must be
    std::vector<std::string> env = {
        "SCANUTIL_PREFIX=" + (dir_.path() / "prefix").string(),
        "SCANUTIL_SCENARIO=" + scenario.string(),
        "SCANUTIL_AUTOMATION=" + (dir_.path() / "steps").string(),
        "XDG_RUNTIME_DIR=" + (dir_.path() / "run").string(),
        "TMPDIR=" + dir_.path().string(),
        "HOME=" + dir_.path().string(),
        "QT_QPA_PLATFORM=offscreen",
    };
    std::vector<std::string> argv = {SCANUTIL_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    status_ = platform::testing::RunProgram(argv, env, "/dev/null");
  }

  // The wait status; -1 when the program could not be started.
  int status() const { return status_; }
  bool ExitedWith(int code) const { return status_ != -1 && WIFEXITED(status_) && WEXITSTATUS(status_) == code; }
  const std::filesystem::path& folder() const { return dir_.path(); }
  std::filesystem::path drive_c() const { return dir_.path() / "prefix" / "drive_c"; }

 private:
  platform::testing::TempDir dir_;
  std::error_code error_;
  int status_ = -1;
};

}  // namespace utility::testing
