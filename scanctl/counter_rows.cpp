#include "scanctl/counter_rows.h"

#include "utility/control_ids.h"

namespace scanctl {
namespace {

struct Numbers {
  int value_id;
  uint32_t settings::CCounterRecord::*count;
  uint32_t settings::CCounterRecord::*caution;  // null for the page counts
};

constexpr Numbers kNumbers[] = {
    {utility::id::kSystemValue, &settings::CCounterRecord::system, nullptr},
    {utility::id::kFlatbedCountValue, &settings::CCounterRecord::flatbed, nullptr},
    {utility::id::kAfterCleanValue, &settings::CCounterRecord::after_clean, &settings::CCounterRecord::clean_caution},
    {utility::id::kAfterReplaceValue, &settings::CCounterRecord::after_replace,
     &settings::CCounterRecord::replace_caution},
    {utility::id::kPaperFeedValue, &settings::CCounterRecord::paper_feed, &settings::CCounterRecord::paper_feed_caution},
};

}  // namespace

Json CounterRowJson(const scanner::ScannerContext& context, const settings::CCounterRecord& counters,
                    const utility::PanelRow& row) {
  Json json{{"label", utility::PanelLabelText(context, row.label)},
            {"text", utility::CounterValueText(counters, row.value)}};
  for (const Numbers& n : kNumbers) {
    if (n.value_id != row.value) continue;
    json["count"] = counters.*n.count;
    if (n.caution) json["caution"] = counters.*n.caution;
  }
  return json;
}

}  // namespace scanctl
