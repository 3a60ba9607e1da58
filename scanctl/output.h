// What scanctl prints: aligned "label value" lines for people, one JSON object for
// programs.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "scanner/scanner_context.h"

namespace scanctl {

// Keys keep the order they were added in, so the output reads the same every time.
using Json = nlohmann::ordered_json;

// The object on one line of its own; bytes that are not UTF-8 become U+FFFD.
void PrintJson(const Json& object);
// Each label padded to the longest, then its value.
void PrintRows(const std::vector<std::pair<std::string, std::string>>& rows);

// A fixed-size text field of the context up to its first NUL.
template <size_t N>
std::string Field(const char (&field)[N]) {
  size_t n = 0;
  while (n < N && field[n]) ++n;
  return std::string(field, n);
}
// The trailing blanks of INQUIRY texts cut.
std::string Trimmed(std::string text);

// The scanner a command worked on: its number, and vendor, product and revision as
// its INQUIRY answer gives them.
Json ScannerJson(int number, const scanner::ScannerContext& context);
// "Label:" without its colon, for a heading.
std::string WithoutColon(std::string label);

}  // namespace scanctl
