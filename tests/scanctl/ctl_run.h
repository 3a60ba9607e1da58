// The built scanctl on a scenario of the test's own, in a folder of its own (prefix,
// runtime and temporary folders), with its output, exit code and wall time kept.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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
    // A sanitizer build's program reads the same suppressions as the test.
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"})
      if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    std::vector<std::string> argv_text = {SCANCTL_PROGRAM};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const fs::path out = dir_.path() / "stdout", err = dir_.path() / "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    CtlResult result;
    int status = 0;
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0 && ::waitpid(pid, &status, 0) == pid)
      result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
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
