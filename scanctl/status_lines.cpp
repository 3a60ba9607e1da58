/*
 * Splits the status box text into lines and groups those that follow each caution header string.
 * It also maps the refresh outcome onto scanctl's exit codes in a fixed order of precedence.
 */
#include "scanctl/status_lines.h"

#include "resources/app_resources.h"
#include "scanctl/exit_codes.h"

namespace scanctl {
namespace {

constexpr int kIdsCautionHeader = 5116;

bool Blank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

StatusLines SplitStatus(const std::string& status) {
  const std::string header = resources::LoadString(kIdsCautionHeader);
  StatusLines out;
  size_t start = 0;
  // The `<=` lets a last line without a trailing newline be read; on text ending in '\n', the
  // extra pass yields an empty line that Blank drops.
  while (start <= status.size()) {
    size_t end = status.find('\n', start);
    if (end == std::string::npos) end = status.size();
    std::string line = status.substr(start, end - start);
    // Strips the CR of CRLF endings so that the header comparison can match.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    start = end + 1;
    if (Blank(line)) continue;
    out.all.push_back(line);
    // A header line opens a new, empty caution group; the header itself is kept only in `all`.
    if (line == header) out.cautions.emplace_back();
    else if (out.cautions.empty()) out.messages.push_back(line);
    else out.cautions.back().push_back(line);
  }
  return out;
}

int StatusExitCode(bool connected, bool in_use, const utility::StatusDisplay& display) {
  if (!connected) return kExitNotConnected;
  if (in_use) return kExitBusy;
  if (display.status.empty()) return kExitError;
  if (!display.error) return kExitOk;
  // An error with no second code part counts as a caution rather than an error.
  return display.part2.empty() ? kExitCaution : kExitError;
}

}  // namespace scanctl
