// Whether one channel of one pixel stands out from its median.
#pragma once

namespace shading {

struct StreakTest {
  bool streak = false;
  int percent = 0;          // ratio of average to median in whole percent, truncated
  bool over_level = false;  // deviation above the level limit (only with a limit above 0)
};

// average a and median m are byte values; threshold T in percent: no streak while
// 1000 - 10 T < a * 1000 / m < 1000 + 10 T; a median of 0 is never a streak.
StreakTest TestStreak(int average, int median, int threshold, int max_level);

}  // namespace shading
