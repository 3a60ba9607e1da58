/*
 * Sorts a model code into one of three groups and from the group gives the clean-roller limits and
 * whether the threshold write carries the paper-feed value; a code in no group gets the default
 * limits.
 */
#include "settings/caution_ranges.h"

#include "scanner/model_codes.h"

namespace settings {
namespace {

using scanner::ModelSet;

constexpr ModelSet kGroupA = ModelSet::Range(12, 29) | ModelSet{32};
constexpr ModelSet kGroupB = {37, 38, 39};
constexpr ModelSet kGroupC = ModelSet::Range(40, 43);

}  // namespace

// Groups are tried in order A, B, C; e.g. code 32 is in A and gets 5000 to 20000, while code 30 is
// in none and gets 1000 to 20000.
CleanRollerLimits CleanRollerLimitsFor(uint8_t code) {
  if (kGroupA.Has(code)) return {5000, 20000};
  if (kGroupB.Has(code)) return {1, 2000};
  if (kGroupC.Has(code)) return {1, 6000};
  return {1000, 20000};
}

bool WritesPaperFeedThreshold(uint8_t code) { return kGroupB.Has(code) || kGroupC.Has(code); }

}  // namespace settings
