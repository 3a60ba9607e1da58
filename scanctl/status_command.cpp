// status: the window's status refresh, run once, with its texts printed and its
// outcome as the exit code.
#include <string>
#include <vector>

#include "resources/app_resources.h"
#include "scanctl/commands.h"
#include "scanctl/exit_codes.h"
#include "scanctl/message_output.h"
#include "scanctl/output.h"
#include "scanctl/scanner_choice.h"
#include "scanctl/status_lines.h"
#include "utility/control_ids.h"
#include "utility/panel_rows.h"
#include "utility/status_monitor.h"
#include "utility/unseen_status_view.h"

namespace scanctl {
namespace {

// String-table id of the in-use message, the same id OpenScanner prints.
constexpr int kIdsInUse = 5117;

// The JSON state word for an exit code; any code not listed reads as "error".
const char* StateName(int exit_code) {
  switch (exit_code) {
    case kExitOk: return "ready";
    case kExitCaution: return "caution";
    case kExitNotConnected: return "not_connected";
    case kExitBusy: return "busy";
    default: return "error";
  }
}

}  // namespace

int RunStatus(const Arguments& arguments) {
  std::optional<int> number = arguments.scanner;
  scanner::ScannerContext context;
  scanner::ResetContext(context);
  settings::CCounterRecord counters;
  utility::StatusDisplay display;
  utility::UnseenStatusView view(display);
  int open_code = kExitOk;
  // The monitor's connect callback sees only 1 or 0, so open_code keeps OpenScanner's full exit
  // code, which separates busy, usage and not-connected failures.
  utility::StatusMonitor monitor(context, counters, display, view, [&](scanner::ScannerContext& c) {
    open_code = OpenScanner(number, c);
    return open_code == kExitOk ? 1 : 0;
  });
  // The window's connection attempt: connect, read the counters quietly, refresh.
  monitor.ConnectionAttempt();
  // A usage error, such as several scanners with none named, has already printed its message, so
  // nothing more is printed.
  if (open_code == kExitUsage) return open_code;
  // Busy is the default, so the in-use branch needs no assignment of its own.
  int code = kExitBusy;
  if (open_code == kExitBusy) {
    display.status = resources::LoadString(kIdsInUse);
  } else {
    // Without a connection, the refresh runs here so that the display text printed below still
    // comes from the monitor.
    if (!context.connected) monitor.Refresh(false);
    code = StatusExitCode(context.connected, monitor.in_use, display);
  }
  const StatusLines lines = SplitStatus(display.status);
  if (arguments.json) {
    Json parts = Json::array();
    // Only non-empty error-code parts are kept, so a code with two filled parts gives a
    // two-element array.
    for (const std::string* part : {&display.part1, &display.part2, &display.part3})
      if (!part->empty()) parts.push_back(*part);
    Json cautions = Json::array();
    for (const auto& caution : lines.cautions) cautions.push_back(caution);
    // The scanner object is given only while connected; otherwise it is null and `number` is not
    // dereferenced.
    PrintJson(Json{{"scanner", context.connected ? ScannerJson(*number, context) : Json(nullptr)},
                   {"state", StateName(code)},
                   {"error_code", parts},
                   {"status", lines.messages},
                   {"cautions", cautions}});
  } else {
    std::string error_code;
    // The parts are joined with single spaces: parts "A", "" and "B" print as "A B", after the
    // panel's error label.
    for (const std::string* part : {&display.part1, &display.part2, &display.part3})
      if (!part->empty()) error_code += (error_code.empty() ? "" : " ") + *part;
    if (!error_code.empty())
      std::printf("%s %s\n", utility::PanelLabelText(context, utility::id::kErrorLabel).c_str(), error_code.c_str());
    // Every non-blank line, caution headers included, is printed in its original order.
    for (const std::string& line : lines.all) std::printf("%s\n", line.c_str());
  }
  return code;
}

}  // namespace scanctl
