// Clearing a roller counter as the window does it, with the error log's record of the
// reset; scanctl runs the same.
#pragma once
#include <functional>

#include "scanner/scanner_context.h"
#include "settings/counter_record.h"

namespace utility {

// Counter-reset records for the error log: told after a count went to 0, with the
// counter record as it reads after the reset.
enum class CounterResetKind { kClean, kReplace };
using CounterResetHook = std::function<void(const scanner::ScannerContext&, const settings::CCounterRecord&, CounterResetKind)>;

// The paper-feed roller's reset is recorded as a replacement.
CounterResetKind ResetKindOf(settings::Counter counter);

// Clears the counter (asking first when `ask` is set) and tells the hook when a count
// that was not 0 is 0 now. True when the scanner took the clear.
bool ClearCounterWithRecord(const scanner::ScannerContext& context, settings::CCounterRecord& counters,
                            settings::Counter counter, bool ask, const CounterResetHook& hook);

// The hook the programs install: the record appended to the error log, from the
// counter record (the scanner is not asked again).
void AppendCounterResetRecord(const scanner::ScannerContext& context, const settings::CCounterRecord& counters,
                              CounterResetKind kind);

}  // namespace utility
