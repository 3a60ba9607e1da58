// Resource scripts and language files: any bytes parse or give an error with a line;
// a parsed script's texts are valid UTF-8, and laid over the built-in resources it
// replaces exactly its own entries.
#include "resources/builtin_scripts.h"
#include "resources/resources.h"
#include "resources/script_parser.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parsed = resources::ParseResourceScript(fuzz::AsText(data, size));
  if (!parsed.script) {
    FUZZ_CHECK(parsed.error.line > 0);
    return 0;
  }
  const resources::ResourceScript& script = *parsed.script;
  for (const auto& [id, text] : script.strings) FUZZ_CHECK(fuzz::ValidUtf8(text));
  for (const auto& dialog : script.dialogs) {
    FUZZ_CHECK(fuzz::ValidUtf8(dialog.caption));
    for (const auto& control : dialog.controls) FUZZ_CHECK(fuzz::ValidUtf8(control.text));
  }

  static const resources::ResourceScript builtin = *resources::ParseResourceScript(resources::ScanutilScript()).script;
  resources::Resources merged(builtin);
  merged.Override(script);
  for (const auto& [id, text] : script.strings) FUZZ_CHECK(merged.LoadString(id) == text);
  for (const auto& [id, text] : builtin.strings) {
    if (!script.strings.contains(id)) FUZZ_CHECK(merged.LoadString(id) == text);
  }
  return 0;
}
