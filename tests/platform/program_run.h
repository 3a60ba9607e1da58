// A built program run to its end from a test, with the environment given (and the
// test's sanitizer options, which a sanitizer build's program reads too).
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace platform::testing {

// The wait status; -1 when the program could not be started. Standard output and error
// go to the files named (replaced), or stay the test's where a path is empty.
inline int RunProgram(std::vector<std::string> argv_text, std::vector<std::string> env,
                      const std::filesystem::path& out = {}, const std::filesystem::path& err = {}) {
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"})
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  std::vector<char*> argv, envp;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!out.empty()) posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (!err.empty()) posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int status = -1;
  pid_t pid = 0;
  if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0 && ::waitpid(pid, &status, 0) != pid)
    status = -1;
  posix_spawn_file_actions_destroy(&actions);
  return status;
}

}  // namespace platform::testing
