// The framework's standard messages, apart from the dialogs so a program without
// windows can give the same texts.
#include <string>

#include "platform/ui/data_exchange.h"
#include "resources/app_resources.h"

namespace platform::ui {
namespace {

struct StandardText {
  int id;
  const char* text;
};

// Built-in texts, used when the resources have no string for an id.
constexpr StandardText kStandardTexts[] = {
    {AFX_IDP_PARSE_INT, kParseIntText},
    {AFX_IDP_PARSE_INT_RANGE, kParseIntRangeText},
    {AFX_IDP_PARSE_STRING_SIZE, kParseStringSizeText},
    {AFX_IDP_PARSE_RADIO_BUTTON, kParseRadioButtonText},
    {AFX_IDP_PARSE_BYTE, kParseByteText},
    {AFX_IDP_PARSE_UINT, kParseUintText},
};

}  // namespace

// Replaces %1 to %9 with the matching argument. A placeholder past count vanishes, and a % not
// followed by 1-9 is kept. For example, "Enter %1 to %2" with "0" and "255" gives "Enter 0 to
// 255".
std::string FormatStrings(const std::string& format, const std::string* args, int count) {
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] >= '1' && format[i + 1] <= '9') {
      const int n = format[i + 1] - '1';
      if (n < count) out += args[n];
      ++i;
      continue;
    }
    out += format[i];
  }
  return out;
}

std::string StandardMessage(int id, const std::string& arg1, const std::string& arg2) {
  std::string format = resources::LoadString(id);
  // A string loaded from the resources takes precedence; an id found in neither place formats an
  // empty string.
  if (format.empty())
    for (const StandardText& standard : kStandardTexts)
      if (standard.id == id) format = standard.text;
  const std::string args[] = {arg1, arg2};
  return FormatStrings(format, args, 2);
}

}  // namespace platform::ui
