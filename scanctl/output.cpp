#include "scanctl/output.h"

#include <algorithm>
#include <cstdio>

namespace scanctl {

void PrintJson(const Json& object) {
  const std::string text = object.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  std::fprintf(stdout, "%s\n", text.c_str());
}

void PrintRows(const std::vector<std::pair<std::string, std::string>>& rows) {
  size_t width = 0;
  for (const auto& row : rows) width = std::max(width, row.first.size());
  for (const auto& [label, value] : rows)
    std::fprintf(stdout, "%-*s  %s\n", static_cast<int>(width), label.c_str(), value.c_str());
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

Json ScannerJson(int number, const scanner::ScannerContext& context) {
  return Json{{"number", number},
              {"vendor", Trimmed(Field(context.vendor))},
              {"product", Trimmed(std::string(reinterpret_cast<const char*>(context.record.Inquiry + 16), 16))},
              {"revision", Trimmed(Field(context.revision))}};
}

std::string WithoutColon(std::string label) {
  if (!label.empty() && label.back() == ':') label.pop_back();
  return label;
}

}  // namespace scanctl
