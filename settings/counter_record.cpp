/*
 * Keeps the scanner's page and roller counters and their caution thresholds for one bound context:
 * read from the scanner, thresholds written back, and counters cleared one at a time. BindAndRead
 * must come first, since every member that talks to the scanner uses the context it stores, and
 * the text getters give empty strings until that context is bound and connected. Clear and
 * ClearUnasked both take the question, the clear selector and the field to zero from ChoiceFor and
 * send through SendClear; only Clear asks first. CautionFlags compares each count with its
 * threshold.
 */
#include "settings/counter_record.h"

#include "platform/format.h"
#include "platform/message_box.h"
#include "resources/app_resources.h"
#include "scanner/counter_commands.h"
#include "scanner/model_codes.h"
#include "settings/caution_ranges.h"

namespace settings {
namespace {

using scanner::ModelSet;

// Models whose system counters are read in the 20-byte form.
constexpr ModelSet kFlatbedCounterRead = ModelSet::Range(12, 16) | ModelSet::Range(25, 29) | ModelSet{32};
constexpr ModelSet kPaperFeedModels = scanner::kPaperFeedRollerModels;
constexpr int kIdsCountWithCaution = 2002;
constexpr int kIdsClearAfterClean = 3201;
constexpr int kIdsClearAfterReplace = 3202;
constexpr int kIdsClearDoubleFeedRoller = 3232;
constexpr int kIdsClearPaperFeed = 3233;

}  // namespace

bool CCounterRecord::BindAndRead(scanner::ScannerContext& context, int mode) {
  context_ = &context;
  const bool ok = Read(mode);
  // With the flag off, CautionFlags no longer raises the paper-feed bit for this scanner.
  if (ok && kPaperFeedModels.Has(context.model_code) && paper_feed_caution == 0) context.paper_feed_roller = false;
  return ok;
}

bool CCounterRecord::Read(int mode) {
  if (!Connected()) return false;
  // Any non-zero mode makes both reads quiet.
  const bool quiet = mode != 0;
  const uint8_t code = context_->model_code;
  const uint8_t ha = context_->host_adapter;
  const uint8_t target = context_->target;
  // System and flatbed are zeroed first, so a failed system read leaves them at 0, whereas a
  // failed roller read leaves the roller fields as they were.
  system = flatbed = 0;
  scanner::SystemCounters counts;
  bool ok = scanner::ReadSystemCounters(ha, target, kFlatbedCounterRead.Has(code) ? 20 : 14, counts, quiet) == 1;
  if (ok) {
    system = counts.system;
    flatbed = counts.flatbed;
  }
  // The interface-board family has no roller counters, so the result is the system read's alone.
  if (scanner::kInterfaceBoardFamily.Has(code)) return ok;
  scanner::RollerCounters rollers;
  // Compact-family models read 24 bytes of roller counters, the others 16; a failed roller read
  // returns false even when the system read succeeded.
  if (scanner::ReadRollerCounters(ha, target, scanner::kCompactFamily.Has(code) ? 24 : 16, rollers, quiet) != 1)
    return false;
  after_clean = rollers.after_clean;
  after_replace = rollers.after_replace;
  clean_caution = rollers.clean_threshold;
  replace_caution = rollers.replace_threshold;
  paper_feed = rollers.paper_feed;
  paper_feed_caution = rollers.paper_feed_threshold;
  // Roller values are stored even after a failed system read, but the result is still false then.
  return ok;
}

bool CCounterRecord::WriteThresholds(uint32_t clean, uint32_t replace, uint32_t paper_feed) {
  if (!context_) return false;
  // The 12-byte form carries the paper-feed threshold; with 8 bytes the paper_feed argument is
  // still passed, yet paper_feed_caution is left unchanged below.
  const bool with_paper_feed = settings::WritesPaperFeedThreshold(context_->model_code);
  if (!scanner::WriteCautionThresholds(context_->host_adapter, context_->target, with_paper_feed ? 12 : 8, clean,
                                       replace, paper_feed))
    return false;
  clean_caution = clean;
  replace_caution = replace;
  if (with_paper_feed) paper_feed_caution = paper_feed;
  return true;
}

// Any counter other than after-clean and after-replace takes the paper-feed entry. On
// paper-feed-roller models the after-replace question is the double-feed-roller one. The count
// pointer aims into this record, so a choice is only good while the record lives.
CCounterRecord::ClearChoice CCounterRecord::ChoiceFor(Counter counter) {
  const bool double_feed_roller = kPaperFeedModels.Has(context_->model_code);
  switch (counter) {
    case Counter::kAfterClean: return {kIdsClearAfterClean, scanner::kClearAfterClean, &after_clean};
    case Counter::kAfterReplace:
      return {double_feed_roller ? kIdsClearDoubleFeedRoller : kIdsClearAfterReplace, scanner::kClearAfterReplace,
              &after_replace};
    default: return {kIdsClearPaperFeed, scanner::kClearPaperFeed, &paper_feed};
  }
}

bool CCounterRecord::SendClear(const ClearChoice& choice) {
  // When the scanner refuses the clear the count keeps its value.
  if (!scanner::ClearCounter(context_->host_adapter, context_->target, choice.selector)) return false;
  *choice.count = 0;
  return true;
}

bool CCounterRecord::Clear(Counter counter) {
  if (!context_) return false;
  const ClearChoice choice = ChoiceFor(counter);
  // Anything but OK returns false without sending the clear.
  if (platform::AfxMessageBox(resources::LoadString(choice.question), platform::MB_OKCANCEL | platform::MB_ICONQUESTION) !=
      platform::IDOK)
    return false;
  return SendClear(choice);
}

bool CCounterRecord::ClearUnasked(Counter counter) {
  if (!context_) return false;
  return SendClear(ChoiceFor(counter));
}

int CCounterRecord::CautionFlags() const {
  int flags = 0;
  // A count at or over its threshold sets the bit, so a threshold of 0 always flags; e.g.
  // after_clean 5000 with clean_caution 5000 sets kCautionClean.
  if (after_clean >= clean_caution) flags |= kCautionClean;
  if (after_replace >= replace_caution) flags |= kCautionReplace;
  // The paper-feed bit also needs a bound context, a paper-feed-roller model and the context's
  // flag still on, which BindAndRead turns off for a zero threshold.
  if (context_ && kPaperFeedModels.Has(context_->model_code) && context_->paper_feed_roller &&
      paper_feed >= paper_feed_caution)
    flags |= kCautionPaperFeed;
  return flags;
}

uint32_t CCounterRecord::Count(Counter counter) const {
  switch (counter) {
    case Counter::kAfterClean: return after_clean;
    case Counter::kAfterReplace: return after_replace;
    default: return paper_feed;
  }
}

// Empty while not connected, so no counts from an earlier read are shown; otherwise count and
// threshold fill the string resource.
std::string CCounterRecord::WithCaution(uint32_t count, uint32_t caution) const {
  if (!Connected()) return {};
  return resources::FormatString(kIdsCountWithCaution, {count, caution});
}

std::string CCounterRecord::SystemText() const { return Connected() ? platform::Format("%d", system) : ""; }
std::string CCounterRecord::FlatbedText() const { return Connected() ? platform::Format("%d", flatbed) : ""; }
std::string CCounterRecord::AfterCleanText() const { return WithCaution(after_clean, clean_caution); }
std::string CCounterRecord::AfterReplaceText() const { return WithCaution(after_replace, replace_caution); }
std::string CCounterRecord::PaperFeedText() const { return WithCaution(paper_feed, paper_feed_caution); }

}  // namespace settings
