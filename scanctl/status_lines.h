// The status box's text taken apart for printing, and what it means as an exit code.
#pragma once
#include <string>
#include <vector>

#include "utility/status_view.h"

namespace scanctl {

struct StatusLines {
  std::vector<std::string> all;                    // every line, blank ones left out
  std::vector<std::string> messages;               // the lines before the first caution
  std::vector<std::vector<std::string>> cautions;  // the lines under each caution header
};

StatusLines SplitStatus(const std::string& status);

// ready 0, caution 2 (red without an error code), error 1, not connected 3, in use by
// another program 75. A refresh that ended without any text counts as an error.
int StatusExitCode(bool connected, bool in_use, const utility::StatusDisplay& display);

}  // namespace scanctl
