/*
 * Clears one roller counter through the counter record and calls the hook with the reset kind only
 * when that took a count from nonzero to 0. AppendCounterResetRecord is one such hook: it copies
 * the record's five counts into an error-log entry without reading the scanner again.
 */
#include "utility/counter_clear.h"

#include "errorlog/counter_reset_record.h"

namespace utility {

CounterResetKind ResetKindOf(settings::Counter counter) {
  return counter == settings::Counter::kAfterClean ? CounterResetKind::kClean : CounterResetKind::kReplace;
}

bool ClearCounterWithRecord(const scanner::ScannerContext& context, settings::CCounterRecord& counters,
                            settings::Counter counter, bool ask, const CounterResetHook& hook) {
  const uint32_t before = counters.Count(counter);
  const bool cleared = ask ? counters.Clear(counter) : counters.ClearUnasked(counter);
  // The counts decide whether a reset happened, not the return value, so a count that was already
  // 0 calls no hook.
  if (before != 0 && counters.Count(counter) == 0 && hook) hook(context, counters, ResetKindOf(counter));
  return cleared;
}

void AppendCounterResetRecord(const scanner::ScannerContext& context, const settings::CCounterRecord& counters,
                              CounterResetKind kind) {
  const errorlog::CounterValues values{counters.system, counters.flatbed, counters.after_clean, counters.after_replace,
                                       counters.paper_feed};
  errorlog::AppendCounterResetRecord(
      context, values, kind == CounterResetKind::kClean ? errorlog::ResetKind::kClean : errorlog::ResetKind::kReplace);
}

}  // namespace utility
