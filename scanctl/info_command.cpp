// info: the information rows the window shows for the scanner.
#include "scanctl/commands.h"
#include "scanctl/exit_codes.h"
#include "scanctl/output.h"
#include "scanctl/scanner_choice.h"
#include "scanner/text_forms.h"
#include "utility/panel_rows.h"

namespace scanctl {

int RunInfo(const Arguments& arguments) {
  std::optional<int> number = arguments.scanner;
  scanner::ScannerContext context;
  if (const int code = OpenScanner(number, context); code != kExitOk) return code;
  Json rows = Json::object();
  std::vector<std::pair<std::string, std::string>> lines;
  for (const utility::PanelRow& row : utility::ShownInformationRows(context, scanner::FlatbedRowApplies(context))) {
    const std::string label = utility::PanelLabelText(context, row.label);
    // The model name keeps its INQUIRY padding in the window; a shell has no use for it.
    const std::string value = Trimmed(utility::InformationValueText(context, row.value));
    rows[row.key] = Json{{"label", label}, {"text", value}};
    lines.emplace_back(label, value);
  }
  if (arguments.json) {
    Json scanner = ScannerJson(*number, context);
    if (const std::string serial = Trimmed(Field(context.identity_text)); !serial.empty()) scanner["serial"] = serial;
    PrintJson(Json{{"scanner", scanner}, {"information", rows}});
  } else {
    PrintRows(lines);
  }
  return kExitOk;
}

}  // namespace scanctl
