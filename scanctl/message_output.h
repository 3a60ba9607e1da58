// Message boxes of a program without windows: their texts go to standard error and
// nobody answers them, so each gets its refusing button.
#pragma once
#include <string>

#include "platform/message_box.h"

namespace scanctl {

class StderrPrompter : public platform::Prompter {
 public:
  int Show(const platform::MessageBoxRequest& request) override;
};

// "scanctl: " and the text, its CR LF and LF line ends as line breaks of the terminal.
void PrintError(const std::string& text);

}  // namespace scanctl
