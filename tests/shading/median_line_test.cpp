/*
 * Checks MakeMedianLine against a plain sort of each pixel's window, taken per colour channel of
 * an interleaved three-byte line. Window slots past either end of the line are filled alternately
 * with 255 and 0.
 */
#include "shading/median_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace shading {
namespace {

// The window written out and sorted, as the rule describes it.
std::vector<uint8_t> SortedWindowMedians(const std::vector<uint8_t>& line, int median_pixel) {
  const int n = static_cast<int>(line.size() / 3);
  // Negative widths count as 0 and the window is 2h + 1 pixels: MedianPixel 30 gives 31, while 0
  // or 1 give the pixel alone.
  const int h = std::max(median_pixel, 0) / 2;
  std::vector<uint8_t> out(line.size());
  for (int p = 0; p < n; ++p)
    for (int c = 0; c < 3; ++c) {
      std::vector<uint8_t> window;
      for (int i = 0; i <= 2 * h; ++i) {
        const int q = p - h + i;
        // A slot outside the line takes 255 at an even position and 0 at an odd one, counting from
        // the window's left end, not from the line.
        window.push_back(q < 0 || q >= n ? (i % 2 == 0 ? 255 : 0) : line[3 * q + c]);
      }
      std::sort(window.begin(), window.end());
      // In the sorted 2h + 1 values, index h is the median.
      out[3 * p + c] = window[h];
    }
  return out;
}

// At pixel 0 with a window of 31, the 15 fillers are 8 of 255 and 7 of 0. With 16 copies of v they
// sort to 7 zeros, then v at indices 7 to 22, so index 15 is v. This holds for any v from 1 to
// 254.
TEST(MedianLineTest, FirstPixelOfAUniformLineIsItsValueDespiteTheFillers) {
  for (int v : {1, 100, 254}) {
    const std::vector<uint8_t> line(3 * 40, static_cast<uint8_t>(v));
    std::vector<uint8_t> median(line.size());
    MakeMedianLine(line, median, 30);
    EXPECT_EQ(median[0], v);
    EXPECT_EQ(median[2], v);
    EXPECT_EQ(median[3 * 39], v) << "last pixel";
  }
}

TEST(MedianLineTest, FillersAlternateFromTheWindowsLeftEnd) {
  // Two pixels, window 5 at the first pixel: 255, 0, 10, 200, 255 -> 200; at the
  // second: 255, 10, 200, 0, 255 -> 200.
  const std::vector<uint8_t> line = {10, 10, 10, 200, 200, 200};
  std::vector<uint8_t> median(line.size());
  MakeMedianLine(line, median, 4);
  EXPECT_EQ(median, (std::vector<uint8_t>{200, 200, 200, 200, 200, 200}));
}

TEST(MedianLineTest, EqualsTheSortedWindowForAnyWidth) {
  std::mt19937 random(7);
  for (int pixels : {1, 2, 5, 40}) {
    std::vector<uint8_t> line(3 * pixels);
    for (auto& v : line) v = static_cast<uint8_t>(random() % 4 == 0 ? random() % 256 : 120 + random() % 16);
    // The widths cover negative, zero, one, even, odd and wider than the whole line, 101 against
    // 40 pixels.
    for (int median_pixel : {-3, 0, 1, 2, 7, 30, 101}) {
      std::vector<uint8_t> median(line.size());
      MakeMedianLine(line, median, median_pixel);
      EXPECT_EQ(median, SortedWindowMedians(line, median_pixel)) << pixels << " pixels, MedianPixel " << median_pixel;
    }
  }
}

}  // namespace
}  // namespace shading
