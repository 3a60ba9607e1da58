#include "shading/pixel_copy.h"

#include <cstring>

namespace shading {
namespace {

typedef uint8_t Bytes16 __attribute__((vector_size(16)));

// Four pixels exchanged a step; the last four bytes of each store are taken as they
// are and overwritten by the next step.
constexpr Bytes16 kExchange = {2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 12, 13, 14, 15};
constexpr size_t kStep = 12;

// Built for the vector units the processor has, chosen when the program loads.
__attribute__((target_clones("avx2", "ssse3", "default"))) void CopyLine(const uint8_t* src, size_t length,
                                                                          uint8_t* dst) {
  size_t i = 0;
  for (; i + sizeof(Bytes16) <= length; i += kStep) {
    Bytes16 v;
    std::memcpy(&v, src + i, sizeof v);
    v = __builtin_shuffle(v, kExchange);
    std::memcpy(dst + i, &v, sizeof v);
  }
  for (; i + 3 <= length; i += 3) {
    dst[i] = src[i + 2];
    dst[i + 1] = src[i + 1];
    dst[i + 2] = src[i];
  }
}

}  // namespace

void CopyLinesExchangingRedBlue(const uint8_t* src, size_t line_bytes, size_t lines, uint8_t* dst, size_t row_length) {
  // Rows without padding form one run.
  if (row_length == line_bytes) {
    CopyLine(src, line_bytes * lines, dst);
    return;
  }
  for (size_t line = 0; line < lines; ++line) CopyLine(src + line * line_bytes, line_bytes, dst + line * row_length);
}

}  // namespace shading
