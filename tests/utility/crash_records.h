// What the crash writer writes, so the test can tell a whole record from a torn one.
#pragma once
#include <cstdint>
#include <string>

#include "platform/format.h"

namespace crash {

inline constexpr const char* kHiveKey = "Software\\CrashTest";

// Several KiB, so that a rewrite of the hive takes more than one write.
inline std::string HiveText(uint32_t round) {
  std::string text;
  while (text.size() < 8192) text += platform::Format("round %u;", round);
  return text;
}

inline std::string LogLine(uint32_t line) {
  return platform::Format("%08u,", line) + std::string(200, 'x') + ",end";
}

inline uint32_t PartnerCount(uint32_t round) { return round * 7 + 3; }

}  // namespace crash
