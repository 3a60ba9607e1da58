/*
 * Holds both sides' line arrays and runs the dust analysis over them. AllocateLines sizes the
 * arrays, and the caller fills the column sums and averaged lines. MakeMedianLines then derives
 * each side's median line, DetectStreaks finds streaks and fills the revision tables within each
 * side's area, and JudgeStreaks turns the counts into findings, reports and a stop answer.
 * MakeMedianLines and DetectStreaks first check through Ready that both sides hold arrays of
 * exactly pixels_ entries, so a failed or mismatched allocation makes them return early.
 */
#include "shading/dust_analysis.h"

#include <algorithm>

#include "platform/format.h"
#include "platform/message_box.h"
#include "report/work_folder.h"
#include "shading/dust_dumps.h"
#include "shading/dust_log.h"
#include "shading/median_line.h"
#include "shading/streak_detection.h"
#include "shading/streak_judgement.h"

namespace shading {
namespace {

constexpr const char* kMarginTexts[2] = {"表面左余白:%d 表面右余白：%d\n", "裏面左余白:%d 裏面右余白：%d\n"};

// True only for an area whose left and right are both 0; in that state DetectionArea searches for
// an area instead of using the stored one.
bool Searched(PixelArea area) { return area.left == 0 && area.right == 0; }

}  // namespace

CDustAnalysis::CDustAnalysis(uint8_t model_code) : CDustAnalysis(ReadDustParameters(model_code)) {}

bool CDustAnalysis::AllocateLines(unsigned pixels) {
  bool ok = true;
  // Both sides are allocated even when the first fails, because the call comes before && ok;
  // pixels_ changes only when both succeed.
  for (SideLines& side : sides_) ok = side.Allocate(pixels) && ok;
  if (ok) pixels_ = pixels;
  return ok;
}

void CDustAnalysis::ReleaseLines() {
  for (SideLines& side : sides_) side.Release();
  pixels_ = 0;
}

bool CDustAnalysis::Ready() const { return sides_[kFront].Complete(pixels_) && sides_[kBack].Complete(pixels_); }

std::span<uint32_t> CDustAnalysis::Columns(DustSide side, DustChannel channel) {
  return sides_[side].columns[channel].span();
}

std::span<uint8_t> CDustAnalysis::AveragedLine(DustSide side) { return sides_[side].averaged.span(); }

std::span<const uint8_t> CDustAnalysis::MedianLine(DustSide side) const { return sides_[side].median.span(); }

std::span<const RevisionEntry> CDustAnalysis::RevisionTable(DustSide side) const {
  return sides_[side].revision.span();
}

const StreakList& CDustAnalysis::Streaks(DustSide side, DustChannel channel) const {
  return sides_[side].streaks[channel];
}

uint16_t CDustAnalysis::flags() const {
  uint16_t flags = 0;
  // Example: front findings 3 and back findings 0 give 0x103; a side without findings adds no side
  // bit.
  if (sides_[kFront].findings) flags |= 0x100 | sides_[kFront].findings;
  if (sides_[kBack].findings) flags |= 0x200 | sides_[kBack].findings;
  return flags;
}

void CDustAnalysis::MakeMedianLines() {
  if (!Ready()) return;
  // The back median line is made also when the back is not analysed.
  for (SideLines& side : sides_) MakeMedianLine(side.averaged.span(), side.median.span(), parameters_.MedianPixel);
}

PixelArea CDustAnalysis::DetectionArea(DustSide side, DustForm form, PixelArea front) const {
  const SideLines& lines = sides_[side];
  // The plain form always uses the stored area, as does the offset form when an area was set;
  // otherwise the area is searched on the median line.
  if (form != DustForm::kOffset || !Searched(lines.area)) return lines.area;
  if (side == kFront) return FindFrontArea(lines.median.span(), pixels_);
  // The back's search takes the front's area, so the front must be found first.
  return FindBackArea(lines.median.span(), pixels_, front);
}

void CDustAnalysis::DetectStreaks(DustForm form) {
  for (SideLines& side : sides_) {
    side.findings = 0;
    for (StreakList& list : side.streaks) list.Clear();
    // A second detection must not count the first one's entries.
    if (side.revision.present()) std::fill(side.revision.span().begin(), side.revision.span().end(), RevisionEntry{});
  }
  // The clearing above runs even when the arrays are incomplete, so a failed allocation leaves no
  // findings from an earlier run.
  if (!Ready()) return;
  PixelArea front;
  for (DustSide side : {kFront, kBack}) {
    // With analyse_back_ cleared only the front is detected; the back keeps its cleared lists and
    // zeroed table.
    if (side == kBack && !analyse_back_) break;
    const PixelArea area = DetectionArea(side, form, front);
    if (side == kFront) front = area;
    // The right margin is the pixels beyond area.right, clamped at 0: 5000 pixels and right 4980
    // show 20.
    if (parameters_.DebugMode)
      platform::AfxMessageBox(platform::Format(kMarginTexts[side], static_cast<int>(area.left),
                                               static_cast<int>(pixels_ - std::min(area.right, pixels_))));
    DetectSide(sides_[side], area, pixels_, form, parameters_);
  }
}

int CDustAnalysis::JudgeStreaks(DustForm form, int resolution) {
  DustLog log;
  log.Open();
  const int width_limit = WidthLimit(parameters_, form, resolution);
  // Both sides' tables are counted over the front's stored area, not over the area DetectionArea
  // found.
  const PixelArea front = sides_[kFront].area;

  RevisionCount counts[2];
  for (DustSide side : {kFront, kBack}) {
    counts[side] = CountRevisions(sides_[side].revision.span(), front, form);
    // Or-ed so that the level bit set during detection is kept.
    sides_[side].findings |= CountFindings(counts[side], width_limit, parameters_.MaxNoiseNumbe);
  }

  for (const std::string& text : SideReport(kFront, counts[kFront], sides_[kFront].findings, parameters_, width_limit)) {
    if (parameters_.DebugMode) platform::AfxMessageBox(text);
    log.Write(text);
  }

  // Only the front report reaches the log; the back's report is shown only when the judgement
  // stops in DebugMode.
  const bool stop = flags() != 0 && parameters_.DustDetectionStop != 0;
  if (stop && parameters_.DebugMode)
    for (const std::string& text : SideReport(kBack, counts[kBack], sides_[kBack].findings, parameters_, width_limit))
      platform::AfxMessageBox(text);

  // Finish does nothing when Open created no log.
  log.Finish(parameters_, width_limit, form, sides_);
  return stop ? kStop : kGoOn;
}

void CDustAnalysis::WriteDumps() const {
  if (!parameters_.DebugMode) return;
  const std::string folder = report::WorkFolder("ScanLog");
  if (folder.empty()) return;
  WriteDustDumps(folder, sides_, pixels_);
}

}  // namespace shading
