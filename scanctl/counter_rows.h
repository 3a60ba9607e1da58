// A counter row in JSON: the window's label and text, and the numbers behind them.
#pragma once
#include "scanctl/output.h"
#include "settings/counter_record.h"
#include "utility/panel_rows.h"

namespace scanctl {

Json CounterRowJson(const scanner::ScannerContext& context, const settings::CCounterRecord& counters,
                    const utility::PanelRow& row);

}  // namespace scanctl
