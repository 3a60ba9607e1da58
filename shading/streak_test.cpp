#include "shading/streak_test.h"

#include <cstdint>

namespace shading {

StreakTest TestStreak(int average, int median, int threshold, int max_level) {
  StreakTest test;
  if (median <= 0) return test;
  const int64_t ratio = static_cast<int64_t>(static_cast<unsigned>(average) * 1000u / static_cast<unsigned>(median));
  const int64_t tolerance = 10 * static_cast<int64_t>(threshold);
  if (1000 - tolerance < ratio && ratio < 1000 + tolerance) return test;
  test.streak = true;
  test.percent = static_cast<int>(ratio / 10);
  if (max_level > 0) {
    // ratio * 0.1 truncated: the same as the whole percent for every ratio of bytes.
    const int e = test.percent;
    // Above 100 the deviation counts from 99.
    const int deviation = e <= 100 ? 100 - e : e - 99;
    test.over_level = deviation > max_level;
  }
  return test;
}

}  // namespace shading
