/*
 * CUDlgWarning runs the CAUTIONSETTING dialog for one scanner context's roller thresholds.
 * OnInitDialog shrinks the dialog, hides and disables the replace and paper-feed controls, and
 * sets the clean spin's range in hundreds. DoDataExchange moves the three thresholds between the
 * edits and the members and checks them against limits that depend on the model code. OnCleanSpin
 * turns a spin click into a clean threshold clamped to the same limits.
 */
#include "settings/caution_dlg.h"

#include "platform/format.h"
#include "platform/ui/data_exchange.h"
#include "scanner/model_codes.h"

namespace settings {

using namespace platform::ui;

namespace {

constexpr int kCleanEdit = 1081, kCleanSpin = 1082;
constexpr int kReplaceLabel = 1080, kReplaceEdit = 1083, kReplaceSpin = 1084;
constexpr int kPaperFeedLabel = 1085, kPaperFeedEdit = 1086, kPaperFeedSpin = 1087;
constexpr int kRangeText = 1336;
// Pixels taken off the window's height; OK and Cancel move up by the same amount.
constexpr int kShrink = 25;
// The clean spin counts in hundreds, so position 50 stands for 5000.
constexpr unsigned kSpinStep = 100;
constexpr unsigned kRollerMinimum = 5000;
constexpr unsigned kRollerMaximum = 1000000;

}  // namespace

BEGIN_MESSAGE_MAP(CUDlgWarning, CDialog)
  ON_NOTIFY(UDN_DELTAPOS, kCleanSpin, &CUDlgWarning::OnCleanSpin)
END_MESSAGE_MAP()

CUDlgWarning::CUDlgWarning(const scanner::ScannerContext& context, CWnd* parent)
    : CDialog("CAUTIONSETTING", parent), context_(context) {}

void CUDlgWarning::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  const uint8_t code = context_.model_code;
  const bool paper_feed_counter = scanner::kPaperFeedRollerModels.Has(code) && context_.paper_feed_roller;
  // Models that do not send the paper-feed threshold get the maximum, so the strict range check
  // below still passes.
  if (!WritesPaperFeedThreshold(code)) paper_feed_timing = kRollerMaximum;  // never sent
  const CleanRollerLimits clean = CleanRollerLimitsFor(code);
  DDX_Text(dx, kCleanEdit, clean_timing);
  DDV_MinMaxUInt(dx, clean_timing, clean.minimum, clean.maximum);
  DDX_Text(dx, kReplaceEdit, replace_timing);
  DDV_MinMaxUInt(dx, replace_timing, kRollerMinimum, kRollerMaximum);
  DDX_Text(dx, kPaperFeedEdit, paper_feed_timing);
  // The paper-feed threshold may be 0 only when the model sends it and has no paper-feed counter;
  // otherwise it must be at least 5000.
  const bool strict = !WritesPaperFeedThreshold(code) || paper_feed_counter;
  DDV_MinMaxUInt(dx, paper_feed_timing, strict ? kRollerMinimum : 0, kRollerMaximum);
}

bool CUDlgWarning::OnInitDialog() {
  CDialog::OnInitDialog();
  CRect window;
  GetWindowRect(&window);
  MoveWindow(window.left, window.top, window.Width(), window.Height() - kShrink);
  // ScreenToClient turns each button's screen rectangle into dialog coordinates before the move,
  // so the buttons stay inside the shrunken window.
  for (int id : {IDOK, IDCANCEL}) {
    CRect r;
    GetDlgItem(id)->GetWindowRect(&r);
    ScreenToClient(&r);
    GetDlgItem(id)->MoveWindow(r.left, r.top - kShrink, r.Width(), r.Height());
  }
  for (int id : {kReplaceEdit, kReplaceSpin, kReplaceLabel, kPaperFeedEdit, kPaperFeedSpin, kPaperFeedLabel}) {
    GetDlgItem(id)->ShowWindow(SW_HIDE);
    GetDlgItem(id)->EnableWindow(false);
  }
  const CleanRollerLimits limits = CleanRollerLimitsFor(context_.model_code);
  static_cast<CSpinButtonCtrl*>(GetDlgItem(kCleanSpin))
      ->SetRange(static_cast<int>(limits.minimum / kSpinStep), static_cast<int>(limits.maximum / kSpinStep));
  SetDlgItemText(kRangeText, platform::Format("%d - %d", limits.minimum, limits.maximum));
  // Loads the members into the edits only after the range text is set.
  UpdateData(false);
  return true;
}

// Every click moves the value by 100, kept inside the group's limits.
void CUDlgWarning::OnCleanSpin(NMHDR* header, LRESULT* result) {
  const auto* updown = reinterpret_cast<const NMUPDOWN*>(header);
  // Reads the edit first, so a typed value becomes the base of the step instead of the spin's old
  // position.
  UpdateData(true);
  auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(kCleanSpin));
  spin->SetPos(static_cast<int>(clean_timing / kSpinStep));
  const CleanRollerLimits limits = CleanRollerLimitsFor(context_.model_code);
  // New value = (position + delta) * 100. For example, an edit of 12345 gives position 123, and
  // one click up gives 12400.
  long long value = (static_cast<long long>(spin->GetPos()) + updown->iDelta) * kSpinStep;
  // Clamped to the model's limits; the 64-bit value keeps a large delta from overflowing before
  // the clamp.
  if (value < 0 || value < static_cast<long long>(limits.minimum)) value = limits.minimum;
  if (value > static_cast<long long>(limits.maximum)) value = limits.maximum;
  clean_timing = static_cast<unsigned>(value);
  // A result of 0 lets the spin control apply its own position change.
  SetDlgItemInt(kCleanEdit, clean_timing, false);
  *result = 0;
}

}  // namespace settings
