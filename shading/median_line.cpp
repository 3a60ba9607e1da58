#include "shading/median_line.h"

#include <algorithm>
#include <array>

namespace shading {
namespace {

// Even numbers in [first, last], first >= 0; 0 for an empty range.
int64_t EvensIn(int64_t first, int64_t last) {
  if (last < first) return 0;
  return last / 2 - (first + 1) / 2 + 1;
}

// Counts the window's values per byte value and slides it along the line, so the
// cost does not depend on the window's width and any width fits.
void MedianOfChannel(std::span<const uint8_t> averaged, std::span<uint8_t> median, int64_t n, int channel,
                     int64_t h) {
  std::array<int64_t, 256> counts{};
  auto value = [&](int64_t p) { return averaged[static_cast<size_t>(3 * p + channel)]; };
  for (int64_t q = 0; q <= std::min(n - 1, h); ++q) ++counts[value(q)];
  for (int64_t p = 0; p < n; ++p) {
    if (p > 0) {
      if (p + h < n) ++counts[value(p + h)];
      if (p - h - 1 >= 0) --counts[value(p - h - 1)];
    }
    // Window index i holds position p - h + i: below the line for i < h - p, beyond
    // it for i >= n - p + h.
    // Odd indices outside the line hold 0; the even ones hold 255 and need no count,
    // as nothing lies above them.
    int64_t zeros = 0;
    if (h - p > 0) {
      const int64_t last = std::min(2 * h, h - p - 1);
      zeros += last + 1 - EvensIn(0, last);
    }
    if (n - p + h <= 2 * h) {
      const int64_t first = n - p + h;
      zeros += 2 * h - first + 1 - EvensIn(first, 2 * h);
    }
    // The value at index h of the sorted window.
    int64_t seen = zeros;
    int v = 0;
    while (v < 255) {
      seen += counts[v];
      if (seen > h) break;
      ++v;
    }
    median[static_cast<size_t>(3 * p + channel)] = static_cast<uint8_t>(v);
  }
}

}  // namespace

void MakeMedianLine(std::span<const uint8_t> averaged, std::span<uint8_t> median, int median_pixel) {
  const int64_t n = static_cast<int64_t>(std::min(averaged.size(), median.size()) / 3);
  const int64_t h = median_pixel > 0 ? median_pixel / 2 : 0;
  for (int channel = 0; channel < 3; ++channel) MedianOfChannel(averaged, median, n, channel, h);
}

}  // namespace shading
