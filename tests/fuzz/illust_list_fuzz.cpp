// Illustration lists: any bytes parse; keys and file names stay within their fixed
// widths and are valid UTF-8 when the list is, and every key, in capitals, finds a record.
#include <cctype>

#include "errview/illust_list.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  const bool utf8 = fuzz::ValidUtf8(text);
  const auto records = errview::ParseIllustList(text);
  for (const auto& record : records) {
    FUZZ_CHECK(record.key.view().size() <= errview::kKeyChars);
    if (utf8) FUZZ_CHECK(fuzz::ValidUtf8(record.key.view()));
    for (const auto& files : record.files) {
      FUZZ_CHECK(files.file_a.view().size() <= errview::kFileChars);
      FUZZ_CHECK(files.file_b.view().size() <= errview::kFileChars);
      if (utf8) FUZZ_CHECK(fuzz::ValidUtf8(files.file_a.view()) && fuzz::ValidUtf8(files.file_b.view()));
    }
    // The display looks error types up in capitals, as the list's keys are compared.
    std::string key = record.key.str();
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    FUZZ_CHECK(errview::MatchRecord(records, key) != nullptr);
    const int count = errview::IllustrationCount(records, key);
    const errview::Illustration last = errview::IllustrationAt(records, key, count, {});
    FUZZ_CHECK(last.index >= 0 && last.index <= count);
  }
  return 0;
}
