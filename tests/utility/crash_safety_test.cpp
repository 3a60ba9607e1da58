// Files that must not be lost survive a program killed at any moment: a process writes
// a registry hive, the emulated scanner's state file or the error log without pause and
// is killed at a random point, again and again; every file is then a whole one (the old
// or the new), and every log line is whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "emulator/scenario.h"
#include "emulator/state_file.h"
#include "platform/file_io.h"
#include "platform/registry_hive.h"
#include "tests/platform/test_env.h"
#include "tests/utility/crash_records.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 25;

// Starts the writer, lets it run for a random few milliseconds, kills it.
void RunAndKill(std::vector<std::string> args, const fs::path& prefix, std::mt19937& random) {
  std::vector<std::string> env = {"SCANUTIL_PREFIX=" + prefix.string(), "HOME=" + prefix.string()};
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"})
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  args.insert(args.begin(), CRASH_WRITER);
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(20, 120)(random)));
  ::kill(pid, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // Killed, not ended of its own: an early end would mean it never wrote.
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended with " << status;
}

std::string ReadAll(const fs::path& path) { return platform::files::ReadFileOrEmpty(path).value_or(""); }

class CrashSafetyTest : public ::testing::Test {
 protected:
  platform::testing::TempDir prefix_;
  std::mt19937 random_{20261213};
};

TEST_F(CrashSafetyTest, AHiveIsAlwaysAWholeOne) {
  uint32_t last_round = 0;
  for (int i = 0; i < kRounds; ++i) {
    RunAndKill({"hive"}, prefix_.path(), random_);
    const std::string text = ReadAll(prefix_.path() / "user.reg");
    ASSERT_FALSE(text.empty()) << "round " << i;
    const platform::hive::Key root = platform::hive::Parse(text);
    ASSERT_EQ(platform::hive::Write(root), text) << "round " << i << ": not a file the registry wrote whole";
    const platform::hive::Key* key = platform::hive::Find(root, {"Software", "CrashTest"});
    ASSERT_NE(key, nullptr) << "round " << i;
    const platform::RegValue* round = key->Value("Round");
    const platform::RegValue* value = key->Value("Text");
    ASSERT_TRUE(round && value) << "round " << i;
    const uint32_t written = round->AsDword().value_or(0);
    // "Text" is written before "Round": it belongs to that round or the next.
    EXPECT_TRUE(value->AsString() == crash::HiveText(written) || value->AsString() == crash::HiveText(written + 1))
        << "round " << i;
    EXPECT_GE(written, last_round) << "round " << i << ": a later file holds less";
    last_round = written;
  }
  EXPECT_GT(last_round, 0u);
}

TEST_F(CrashSafetyTest, AStateFileIsAlwaysAWholeOne) {
  const fs::path scenario = prefix_.path() / "scanner.ini";
  ASSERT_TRUE(platform::files::WriteFileAtomically(scenario, "[Device.desk]\nProduct=DE-T4783Z\nStillImage=usb\n"));
  uint32_t last_count = 0;
  for (int i = 0; i < kRounds; ++i) {
    RunAndKill({"state", scenario.string()}, prefix_.path(), random_);
    const std::string text = ReadAll(emulator::StateFilePath(scenario));
    ASSERT_FALSE(text.empty()) << "round " << i;
    emulator::Scenario fresh = emulator::LoadScenarioFile(scenario.string());
    std::vector<std::string> warnings;
    emulator::ApplyStateFile(text, *fresh.bus, warnings);
    EXPECT_TRUE(warnings.empty()) << "round " << i << ": " << ::testing::PrintToString(warnings);
    EXPECT_EQ(emulator::StateFileText(*fresh.bus), text) << "round " << i;
    const emulator::Counters counts = fresh.bus->Devices().front()->State().counters;
    EXPECT_EQ(counts.after_replace, crash::PartnerCount(counts.after_clean)) << "round " << i;
    EXPECT_GE(counts.after_clean, last_count) << "round " << i;
    last_count = counts.after_clean;
  }
  EXPECT_GT(last_count, 0u);
}

TEST_F(CrashSafetyTest, EveryLogLineIsWhole) {
  const fs::path folder = prefix_.path() / "log";
  fs::create_directories(folder);
  size_t lines = 0;
  for (int i = 0; i < kRounds; ++i) {
    RunAndKill({"log", folder.string()}, prefix_.path(), random_);
    const std::string text = ReadAll(folder / "ScannerErr.log");
    ASSERT_FALSE(text.empty()) << "round " << i;
    ASSERT_EQ(text.substr(text.size() - 2), "\r\n") << "round " << i << ": the last line was cut";
    size_t start = 0;
    lines = 0;
    while (start < text.size()) {
      const size_t end = text.find("\r\n", start);
      ASSERT_NE(end, std::string::npos);
      const std::string line = text.substr(start, end - start);
      const uint32_t number = static_cast<uint32_t>(std::strtoul(line.c_str(), nullptr, 10));
      ASSERT_EQ(line, crash::LogLine(number)) << "round " << i << ", line " << lines;
      start = end + 2;
      ++lines;
    }
  }
  EXPECT_GT(lines, static_cast<size_t>(kRounds));
}

}  // namespace
