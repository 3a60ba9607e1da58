// Profile files: any bytes parse, and every section and key the parse lists is found
// again by its name in any case.
#include <cctype>

#include "platform/profile.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto file = platform::ProfileFile::Parse(fuzz::AsText(data, size));
  for (const std::string& section : file.Sections()) {
    FUZZ_CHECK(file.Find(section) != nullptr);
    FUZZ_CHECK(file.Find(Upper(section)) == file.Find(section));
    for (const std::string& key : file.Keys(section)) {
      const auto value = file.Get(section, key);
      FUZZ_CHECK(value.has_value());
      FUZZ_CHECK(file.Get(Upper(section), Upper(key)) == value);
    }
  }
  return 0;
}
