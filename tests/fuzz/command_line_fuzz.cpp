// Windows command lines: any text splits, and each argument quoted by the Windows rules
// and joined again splits into the same arguments.
#include "platform/process.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// The quoting that CommandLineToArgvW undoes: backslashes double only before a quote.
std::string Quote(const std::string& arg) {
  std::string out = "\"";
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, '\\');
  return out + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = fuzz::AsText(data, size);
  if (text.find('\0') != std::string_view::npos) text = text.substr(0, text.find('\0'));
  const std::vector<std::string> args = platform::process::SplitCommandLine(text);
  // The program name follows rules of its own; the round trip covers the arguments.
  if (args.size() < 2) return 0;
  std::string line = "program";
  for (size_t i = 1; i < args.size(); ++i) line += " " + Quote(args[i]);
  const std::vector<std::string> again = platform::process::SplitCommandLine(line);
  FUZZ_CHECK(again.size() == args.size());
  for (size_t i = 1; i < args.size(); ++i) FUZZ_CHECK(again[i] == args[i]);
  return 0;
}
