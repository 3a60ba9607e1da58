/*
 * Codes 37, 38 and 39 get a 15-minute sleep minimum and the rest 1; only codes 1, 2, 3, 4, 7 and 9
 * may switch sleep off.
 */
#include "settings/sleep_mode_ranges.h"

#include "scanner/model_codes.h"

namespace settings {
namespace {

constexpr scanner::ModelSet kSleepCanBeDisabled = {1, 2, 3, 4, 7, 9};
constexpr scanner::ModelSet kLongSleepMinimum = {37, 38, 39};

}  // namespace

int SleepMinimum(uint8_t model_code) { return kLongSleepMinimum.Has(model_code) ? 15 : 1; }

bool SleepCanBeDisabled(uint8_t model_code) { return kSleepCanBeDisabled.Has(model_code); }

}  // namespace settings
