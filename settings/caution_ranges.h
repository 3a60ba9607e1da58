// The Caution Setting's rules by model group, which the counter record follows too.
#pragma once
#include <cstdint>

namespace settings {

// Limits of the clean-roller timing for the model's group.
struct CleanRollerLimits {
  unsigned minimum;
  unsigned maximum;
};
CleanRollerLimits CleanRollerLimitsFor(uint8_t model_code);
// The 12-byte threshold write (with the paper-feed roller) for the model's group.
bool WritesPaperFeedThreshold(uint8_t model_code);

}  // namespace settings
