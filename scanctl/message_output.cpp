#include "scanctl/message_output.h"

#include <cstdio>

namespace scanctl {

void PrintError(const std::string& text) {
  std::string out = "scanctl: ";
  for (char c : text)
    if (c != '\r') out += c;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  std::fprintf(stderr, "%s\n", out.c_str());
}

int StderrPrompter::Show(const platform::MessageBoxRequest& request) {
  PrintError(request.text);
  return platform::DefaultAnswer(request.type);
}

}  // namespace scanctl
