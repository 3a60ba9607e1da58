// Registry hives: any bytes parse, and a parsed hive written and read back gives the
// same keys and values, written the same way again.
#include "platform/registry_hive.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

bool SameKeys(const platform::hive::Key& a, const platform::hive::Key& b) {
  if (a.name() != b.name() || a.values() != b.values() || a.subkeys().size() != b.subkeys().size()) return false;
  for (size_t i = 0; i < a.subkeys().size(); ++i) {
    if (!SameKeys(a.subkeys()[i], b.subkeys()[i])) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace hive = platform::hive;
  const hive::Key first = hive::Parse(fuzz::AsText(data, size));
  const std::string written = hive::Write(first);
  const hive::Key again = hive::Parse(written);
  FUZZ_CHECK(SameKeys(first, again));
  FUZZ_CHECK(hive::Write(again) == written);
  return 0;
}
