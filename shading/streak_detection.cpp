#include "shading/streak_detection.h"

#include <algorithm>
#include <cstdlib>

#include "shading/streak_test.h"

namespace shading {
namespace {

constexpr unsigned kEdgeMargin = 10;
constexpr unsigned kEdgeSearchWidth = 628;
constexpr unsigned kFrontLeftFirst = 106;
constexpr unsigned kFrontLeftLast = 733;
// Within this of the reference in all three channels a neighbour is not widened over.
constexpr int kReferenceTolerance = 2;

bool Dark(std::span<const uint8_t> line, unsigned p) {
  const size_t i = 3 * static_cast<size_t>(p);
  return line[i] < 128 && line[i + 1] < 128 && line[i + 2] < 128;
}

// 10 + the last dark pixel in [first, last] on the line; `none` when there is none.
unsigned SearchLeft(std::span<const uint8_t> line, unsigned pixels, unsigned first, unsigned last, unsigned none) {
  if (pixels == 0) return none;
  for (int64_t p = std::min<int64_t>(last, pixels - 1); p >= first; --p)
    if (Dark(line, static_cast<unsigned>(p))) return static_cast<unsigned>(p) + kEdgeMargin;
  return none;
}

// The first dark pixel of the line's last 628, minus 10 (not below 0); `none` when
// there is none or the line is not longer than 627.
unsigned SearchRight(std::span<const uint8_t> line, unsigned pixels, unsigned none) {
  if (pixels < kEdgeSearchWidth) return none;
  for (unsigned p = pixels - kEdgeSearchWidth; p < pixels; ++p)
    if (Dark(line, p)) return p > kEdgeMargin ? p - kEdgeMargin : 0;
  return none;
}

class SideDetector {
 public:
  SideDetector(SideLines& side, DustForm form, const DustParameters& parameters)
      : average_(side.averaged.span()),
        median_(side.median.span()),
        table_(side.revision.span()),
        side_(side),
        offset_(form == DustForm::kOffset ? kShadingOffset : 0),
        threshold_(parameters.AdjustThreshold),
        max_level_(parameters.MaxLevel) {}

  void Run(PixelArea area, int type) {
    left_ = area.left;
    right_ = area.right;
    if (type != 0) References();
    switch (type) {
      case 0:
      case 1:
        EachStreak(type);
        break;
      case 2:
        Widened();
        break;
      default:
        for (unsigned p = left_; p < right_; ++p) WriteDifference(p);
        break;
    }
  }

 private:
  int Average(unsigned p, int c) const { return average_[3 * static_cast<size_t>(p) + c]; }
  int Median(unsigned p, int c) const { return median_[3 * static_cast<size_t>(p) + c]; }
  RevisionEntry& Entry(unsigned p) { return table_[p + offset_]; }

  // The mean of the median line over the area, per channel.
  void References() {
    int64_t sums[3] = {0, 0, 0};
    for (unsigned p = left_; p < right_; ++p)
      for (int c = 0; c < 3; ++c) sums[c] += Median(p, c);
    for (int c = 0; c < 3; ++c) reference_[c] = static_cast<int>(sums[c] / (right_ - left_));
  }

  void WriteDifference(unsigned p) {
    for (int c = 0; c < 3; ++c) Entry(p).value[c] = Average(p, c) - reference_[c];
  }

  StreakTest Test(unsigned p, int c, int max_level) const {
    return TestStreak(Average(p, c), Median(p, c), threshold_, max_level);
  }

  bool AnyStreak(unsigned p) const {
    for (int c = 0; c < 3; ++c)
      if (Test(p, c, 0).streak) return true;
    return false;
  }

  bool NearReferences(unsigned p) const {
    for (int c = 0; c < 3; ++c)
      if (std::abs(Average(p, c) - reference_[c]) > kReferenceTolerance) return false;
    return true;
  }

  // Types 0 and 1: each streak channel gets its own entry.
  void EachStreak(int type) {
    for (unsigned p = left_; p < right_; ++p) {
      for (int c = 0; c < 3; ++c) {
        const StreakTest test = Test(p, c, max_level_);
        if (!test.streak) continue;
        const int a = Average(p, c);
        const int m = Median(p, c);
        Entry(p).value[c] = type == 0 ? a - m : a * 100 / m;
        side_.streaks[c].Add(static_cast<int>(p), test.percent);
        if (test.over_level) side_.findings |= kOverLevel;
      }
    }
  }

  // Type 2: a streak pixel gets its difference to the references in all channels, and
  // a run of streak pixels grows over its neighbours until one lies near the
  // references or is a streak itself.
  void Widened() {
    bool previous = false;  // the first pixel counts as following a non-streak
    for (unsigned p = left_; p < right_; ++p) {
      bool streak = false;
      for (int c = 0; c < 3; ++c) {
        const StreakTest test = Test(p, c, 0);
        if (!test.streak) continue;
        side_.streaks[c].Add(static_cast<int>(p), test.percent);
        streak = true;
      }
      if (streak) WriteDifference(p);
      if (streak && !previous) {
        for (int64_t q = static_cast<int64_t>(p) - 1; q >= left_; --q)
          if (!Widen(static_cast<unsigned>(q))) break;
      } else if (!streak && previous) {
        for (unsigned q = p; q < right_; ++q)
          if (!Widen(q)) break;
      }
      previous = streak;
    }
  }

  // Writes the neighbour unless the widening stops there.
  bool Widen(unsigned q) {
    if (AnyStreak(q) || NearReferences(q)) return false;
    WriteDifference(q);
    return true;
  }

  std::span<const uint8_t> average_;
  std::span<const uint8_t> median_;
  std::span<RevisionEntry> table_;
  SideLines& side_;
  unsigned offset_;
  int threshold_;
  int max_level_;
  unsigned left_ = 0;
  unsigned right_ = 0;
  int reference_[3] = {0, 0, 0};
};

}  // namespace

PixelArea FindFrontArea(std::span<const uint8_t> median, unsigned pixels) {
  return {SearchLeft(median, pixels, kFrontLeftFirst, kFrontLeftLast, 0), SearchRight(median, pixels, pixels)};
}

PixelArea FindBackArea(std::span<const uint8_t> median, unsigned pixels, PixelArea front) {
  return {SearchLeft(median, pixels, 0, kEdgeSearchWidth - 1, front.left), SearchRight(median, pixels, front.right)};
}

PixelArea AreaOnLine(PixelArea area, unsigned pixels) {
  const unsigned right = std::min(area.right, pixels);
  return {std::min(area.left, right), right};
}

void DetectSide(SideLines& side, PixelArea area, unsigned pixels, DustForm form, const DustParameters& parameters) {
  const PixelArea on_line = AreaOnLine(area, pixels);
  if (on_line.left >= on_line.right) return;
  SideDetector(side, form, parameters).Run(on_line, parameters.ReviceType);
}

}  // namespace shading
