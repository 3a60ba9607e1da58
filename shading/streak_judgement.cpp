/*
 * Turns a side's revision table into counts, limits, findings and report lines. CountRevisions
 * walks the table across the front area, WidthLimit gives the longest run allowed, CountFindings
 * holds both counts against their limits as flag bits, and SideReport formats one summary line
 * plus one text for each flag set, including kOverLevel, which detection sets rather than
 * CountFindings.
 */
#include "shading/streak_judgement.h"

#include <algorithm>
#include <limits>

#include "platform/format.h"

namespace shading {
namespace {

struct SideTexts {
  const char* summary;  // width, total
  const char* over_level;
  const char* too_wide;
  const char* too_many;
};

constexpr SideTexts kTexts[2] = {
    {"表面：連続した縦スジの最大幅[%d]\n縦スジの合計[%d]\n", "表面の縦スジが規定レベル(%d)を超えている。\n",
     "表面の連続した縦スジ最大幅が制限(%d)を超えている。\n", "表面の縦スジ合計が規定レベル(%d)を超えている。\n"},
    {"裏面：連続した縦スジの最大幅(%d)\n　　　縦スジの合計(%d)", "裏面の縦スジが規定レベル(%d)を超えている。\n",
     "裏面の連続した縦スジ最大幅が制限(%d)を超えている。\n", "裏面の縦スジ合計が規定レベル(%d)を超えている。\n"},
};

}  // namespace

RevisionCount CountRevisions(std::span<const RevisionEntry> table, PixelArea front, DustForm form) {
  // The offset form shifts the end by kShadingOffset, matching the shift DetectSide applies when
  // it writes entries. The end is then cut to the table, and a left edge at or past the end leaves
  // both counts at 0.
  const uint64_t end_bound = static_cast<uint64_t>(front.right) + (form == DustForm::kOffset ? kShadingOffset : 0);
  const size_t end = static_cast<size_t>(std::min<uint64_t>(end_bound, table.size()));
  RevisionCount count;
  int run = 0;
  // A run restarts at each unrevised entry, so revised, revised, unrevised, revised gives total 3
  // and width 2.
  for (size_t k = front.left; k < end; ++k) {
    if (!table[k].Revised()) {
      run = 0;
      continue;
    }
    ++count.total;
    count.width = std::max(count.width, ++run);
  }
  return count;
}

int WidthLimit(const DustParameters& parameters, DustForm form, int resolution) {
  if (form == DustForm::kOffset) return parameters.MaxNoiseWidth;
  // Computed in 64 bits and clamped back to int, so MaxNoiseWidth 6 at 300 dpi gives 6 * 300 / 600
  // = 3.
  const int64_t limit = static_cast<int64_t>(parameters.MaxNoiseWidth) * resolution / 600;
  return static_cast<int>(std::clamp<int64_t>(limit, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

uint8_t CountFindings(RevisionCount count, int width_limit, int max_noise_number) {
  uint8_t findings = 0;
  // A limit of 0 or below turns its check off, and only a count strictly above the limit is a
  // finding.
  if (width_limit > 0 && count.width > width_limit) findings |= kTooWide;
  if (max_noise_number > 0 && count.total > max_noise_number) findings |= kTooMany;
  return findings;
}

std::vector<std::string> SideReport(DustSide side, RevisionCount count, uint8_t findings,
                                    const DustParameters& parameters, int width_limit) {
  // The side indexes kTexts directly, so it must be 0 or 1.
  const SideTexts& texts = kTexts[side];
  std::vector<std::string> report{platform::Format(texts.summary, count.width, count.total)};
  if (findings & kOverLevel) report.push_back(platform::Format(texts.over_level, parameters.MaxLevel));
  if (findings & kTooWide) report.push_back(platform::Format(texts.too_wide, width_limit));
  if (findings & kTooMany) report.push_back(platform::Format(texts.too_many, parameters.MaxNoiseNumbe));
  return report;
}

}  // namespace shading
