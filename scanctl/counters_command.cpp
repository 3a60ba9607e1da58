// counters: the counter rows the window shows, read as "Update All Counters" reads them.
#include <cstdint>

#include "scanctl/commands.h"
#include "scanctl/counter_rows.h"
#include "scanctl/exit_codes.h"
#include "scanctl/output.h"
#include "scanctl/scanner_choice.h"
#include "utility/panel_rows.h"

namespace scanctl {

int RunCounters(const Arguments& arguments) {
  std::optional<int> number = arguments.scanner;
  scanner::ScannerContext context;
  if (const int code = OpenScanner(number, context); code != kExitOk) return code;
  settings::CCounterRecord counters;
  if (!counters.BindAndRead(context, 0)) return kExitError;
  Json rows = Json::object();
  std::vector<std::pair<std::string, std::string>> lines;
  for (const utility::PanelRow& row : utility::ShownCounterRows(context)) {
    rows[row.key] = CounterRowJson(context, counters, row);
    lines.emplace_back(utility::PanelLabelText(context, row.label), utility::CounterValueText(counters, row.value));
  }
  if (arguments.json) PrintJson(Json{{"scanner", ScannerJson(*number, context)}, {"counters", rows}});
  else PrintRows(lines);
  return kExitOk;
}

}  // namespace scanctl
