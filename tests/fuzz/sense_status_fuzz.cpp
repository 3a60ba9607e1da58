// Sense and status decoding over any 14-byte sense area and 12-byte status block: the
// summary takes only its bits, every model's message text is valid UTF-8, and every
// status code finds an entry in every table.
#include "device/request_block.h"
#include "platform/bytes.h"
#include "scanner/sense_message.h"
#include "scanner/status_commands.h"
#include "scanner/status_tables.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < device::kSenseLength + scanner::kStatusBlockLength) return 0;
  const uint8_t* sense_area = data;
  const uint8_t* status_block = data + device::kSenseLength;

  const device::SenseRecord sense = device::DecodeSense(sense_area);
  FUZZ_CHECK(sense.end_of_medium == 0 || sense.end_of_medium == 0x40);
  FUZZ_CHECK(sense.incorrect_length == 0 || sense.incorrect_length == 0x20);
  FUZZ_CHECK(sense.sense_key <= 0x0F);
  const uint32_t sense_code = (uint32_t{sense.sense_key} << 16) | (uint32_t{sense.asc} << 8) | sense.ascq;
  for (int model = 0; model < 256; model += 7) {
    scanner::SetSenseModelCode(static_cast<uint8_t>(model));
    FUZZ_CHECK(fuzz::ValidUtf8(scanner::SenseMessage(sense_code)));
  }

  const uint32_t status_code = platform::bytes::GetBE32(status_block + 8);
  for (auto table : {scanner::StatusTable::kDefault, scanner::StatusTable::kB, scanner::StatusTable::kC,
                     scanner::StatusTable::kE, scanner::StatusTable::kFlatbed}) {
    const auto entries = scanner::Entries(table);
    const scanner::StatusEntry& entry = scanner::LookupStatus(table, status_code);
    FUZZ_CHECK(&entry >= entries.data() && &entry < entries.data() + entries.size());
  }
  return 0;
}
