// The median line: every pixel of an averaged line against the median of its
// neighbourhood.
#pragma once
#include <cstdint>
#include <span>

namespace shading {

// For each pixel p and channel of `averaged` (N = averaged.size() / 3 pixels of red,
// green, blue), the median of the values at p - h to p + h, h = median_pixel / 2
// (0 when negative). A position outside the line takes 255 when its index within the
// window is even and 0 when it is odd. `median` has the size of `averaged`.
void MakeMedianLine(std::span<const uint8_t> averaged, std::span<uint8_t> median, int median_pixel);

}  // namespace shading
