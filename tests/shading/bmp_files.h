// BMP files for the simulated scanner's images: of any header, size and depth, or
// a white sheet between two columns on a dark background.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/bytes.h"

namespace shading::testing {

// A file of w x h pixels (bottom-up when h > 0) whose pixels are all 0x5A.
inline std::string BmpFile(int32_t w, int32_t h, uint16_t bits = 24, uint32_t header = 40) {
  namespace bytes = platform::bytes;
  const uint32_t row = (uint32_t(w) * bits + 31) / 32 * 4;
  std::string f(14 + header + row * uint32_t(h < 0 ? -h : h), '\x5A');
  auto* b = reinterpret_cast<uint8_t*>(f.data());
  b[0] = 'B', b[1] = 'M';
  bytes::PutLE32(b + 2, uint32_t(f.size()));
  bytes::PutLE32(b + 6, 0);
  bytes::PutLE32(b + 10, 14 + header);
  std::fill(b + 14, b + 14 + header, 0);
  bytes::PutLE32(b + 14, header);
  bytes::PutLE32(b + 18, uint32_t(w));
  bytes::PutLE32(b + 22, uint32_t(h));
  bytes::PutLE16(b + 26, 1);
  bytes::PutLE16(b + 28, bits);
  return f;
}

// 24 bits: white (230) in the columns [left, right), dark (20) elsewhere.
inline std::string SheetBmpFile(uint32_t w, uint32_t h, uint32_t left, uint32_t right) {
  std::string f = BmpFile(int32_t(w), int32_t(h));
  const size_t row = (size_t{w} * 3 + 3) & ~size_t{3};
  for (size_t y = 0; y < h; ++y)
    for (size_t x = 0; x < w; ++x)
      std::fill_n(f.begin() + 54 + y * row + x * 3, 3, x >= left && x < right ? char(230) : char(20));
  return f;
}

}  // namespace shading::testing
