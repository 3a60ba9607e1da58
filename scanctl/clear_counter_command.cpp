// clear-counter: the window's "Clear Counter" without its question (the command line
// is the user's answer), with the same error log record.
#include <algorithm>

#include "scanctl/commands.h"
#include "scanctl/counter_rows.h"
#include "scanctl/exit_codes.h"
#include "scanctl/message_output.h"
#include "scanctl/output.h"
#include "scanctl/scanner_choice.h"
#include "utility/control_ids.h"
#include "utility/counter_clear.h"
#include "utility/panel_rows.h"

namespace scanctl {
namespace {

int ValueIdOf(settings::Counter counter) {
  switch (counter) {
    case settings::Counter::kAfterClean: return utility::id::kAfterCleanValue;
    case settings::Counter::kAfterReplace: return utility::id::kAfterReplaceValue;
    default: return utility::id::kPaperFeedValue;
  }
}

}  // namespace

int RunClearCounter(const Arguments& arguments) {
  std::optional<int> number = arguments.scanner;
  scanner::ScannerContext context;
  if (const int code = OpenScanner(number, context); code != kExitOk) return code;
  settings::CCounterRecord counters;
  // The window's record is read quietly when it connects.
  counters.BindAndRead(context, 1);
  // Only a counter the window shows has its Clear Counter button.
  const std::vector<utility::PanelRow> shown = utility::ShownCounterRows(context);
  const int value_id = ValueIdOf(arguments.counter);
  const auto row = std::find_if(shown.begin(), shown.end(), [&](const utility::PanelRow& r) { return r.value == value_id; });
  if (row == shown.end()) {
    PrintError("This scanner has no such roller counter.");
    return kExitError;
  }
  if (!utility::ClearCounterWithRecord(context, counters, arguments.counter, false, utility::AppendCounterResetRecord))
    return kExitError;
  if (arguments.json) {
    PrintJson(Json{{"scanner", ScannerJson(*number, context)},
                   {"cleared", row->key},
                   {"counter", CounterRowJson(context, counters, *row)}});
  } else {
    PrintRows({{utility::PanelLabelText(context, row->label), utility::CounterValueText(counters, row->value)}});
  }
  return kExitOk;
}

}  // namespace scanctl
