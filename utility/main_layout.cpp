// The main window's layouts: user and display-only, the panels per model, the
// condition buttons, the bottom row, the enable step and the error-code field.
#include "resources/app_resources.h"
#include "scanner/model_codes.h"
#include "utility/control_ids.h"
#include "utility/service_utility_dlg.h"

namespace utility {
namespace {

namespace ui = platform::ui;
using scanner::ModelSet;

// String resource ids passed to resources::LoadString for the window title and button captions.
constexpr int kIdsAppName = 3141;
constexpr int kIdsUserShading = 3234;
constexpr int kIdsVerticalLineReduction = 3204;
constexpr int kIdsBuzzerOnly = 3236;
constexpr int kIdsPaperAndBuzzer = 3237;

// In the user layout the counter panel moves up by this many pixels, and the information and
// condition groups get this much shorter.
constexpr int kUserRaise = 70;       // counter panel
constexpr int kBottomRowRaise = 90;  // bottom row
// Every control of the counter panel, moved by the same amount so the panel keeps its shape.
constexpr int kCounterPanel[] = {id::kCounterGroup,     id::kSystemLabel,        id::kSystemValue,
                                 id::kFlatbedCountLabel, id::kFlatbedCountValue,  id::kAfterCleanLabel,
                                 id::kAfterCleanValue,   id::kAfterReplaceLabel,  id::kAfterReplaceValue,
                                 id::kPaperFeedLabel,    id::kPaperFeedValue,     id::kClearPaperFeed,
                                 id::kUpdateAllCounters, id::kClearAfterClean,    id::kClearAfterReplace};
constexpr int kBottomRow[] = {id::kAdjustScanPosition, id::kHelp, id::kAbout, id::kSelectScanner, id::kSaveInfo,
                              id::kClose};
// LayoutConditionButtons hides and disables all of these first, then shows only the model's rows.
constexpr int kConditionButtons[] = {id::kCleanImprinter, id::kPaperBuzzer,    id::kCompatibleMode,
                                     id::kUserShading,    id::kCautionSetting, id::kSetDefault};

// The condition buttons under "Sleep Mode", in rows, for a model.
struct ConditionRows {
  ModelSet models;
  // Button ids from top to bottom, placed one pitch apart below the sleep-mode button; an empty
  // list shows no condition button.
  std::vector<int> rows;
  int paper_buzzer_caption;  // 0: unchanged
};

// Rows for a code that no table entry matches: imprinter cleaning unless the code is 1, 2, 6, 7 or
// 8, user shading for 5, 6, 8 and 10, and caution setting always. For example, code 6 gets user
// shading and caution setting, and code 5 gets all three.
std::vector<int> OtherModelRows(uint8_t code) {
  std::vector<int> rows;
  if (!ModelSet{1, 2, 6, 7, 8}.Has(code)) rows.push_back(id::kCleanImprinter);
  if (ModelSet{5, 6, 8, 10}.Has(code)) rows.push_back(id::kUserShading);
  rows.push_back(id::kCautionSetting);
  return rows;
}

ConditionRows ConditionRowsFor(uint8_t code) {
  static const ConditionRows kRows[] = {
      {{12, 14, 16},
       {id::kCleanImprinter, id::kPaperBuzzer, id::kCompatibleMode, id::kUserShading, id::kCautionSetting},
       kIdsPaperAndBuzzer},
      {{15, 25, 26, 27, 32}, {id::kCleanImprinter, id::kPaperBuzzer, id::kUserShading, id::kCautionSetting},
       kIdsPaperAndBuzzer},
      {scanner::kWideBodyFamily, {id::kCleanImprinter, id::kPaperBuzzer, id::kUserShading, id::kCautionSetting},
       kIdsBuzzerOnly},
      {scanner::kCompactFamily, {id::kUserShading, id::kCautionSetting}, kIdsPaperAndBuzzer},
      {scanner::kInterfaceBoardFamily, {}, 0},
      {{scanner::kFlatbedModelCode}, {}, 0},
  };
  // Entries are tried in order and the first set holding the code wins, so a code in two sets
  // takes the earlier entry's rows.
  for (const ConditionRows& r : kRows)
    if (r.models.Has(code)) return r;
  return {{}, OtherModelRows(code), kIdsPaperAndBuzzer};
}

}  // namespace

// A control's rectangle in this window's client coordinates, the coordinates MoveWindow on a child
// control expects.
ui::CRect CServiceUtilityDlg::ClientRect(int id) const {
  ui::CRect r;
  GetDlgItem(id)->GetWindowRect(&r);
  ScreenToClient(&r);
  return r;
}

// The window's outer rectangle in its own client coordinates, so the left and top are at most 0 by
// the frame's size.
ui::CRect CServiceUtilityDlg::WindowInClient() const {
  ui::CRect r;
  GetWindowRect(&r);
  ScreenToClient(&r);
  return r;
}

void CServiceUtilityDlg::MoveBy(int id, int dx, int dy) {
  ui::CRect r = ClientRect(id);
  GetDlgItem(id)->MoveWindow(r.left + dx, r.top + dy, r.Width(), r.Height());
}

void CServiceUtilityDlg::Show(int id, bool show) { GetDlgItem(id)->ShowWindow(show ? ui::SW_SHOW : ui::SW_HIDE); }

void CServiceUtilityDlg::ShowEnable(int id, bool on) {
  Show(id, on);
  GetDlgItem(id)->EnableWindow(on);
}

void CServiceUtilityDlg::UserLayout() {
  SetWindowText(resources::LoadString(kIdsAppName));
  const ui::CRect window = WindowInClient();
  const ui::CRect status = ClientRect(id::kStatusBox);
  // Example: a window of -4..600 and a status box of 10..400 give d = (600 - 400) - (-4 + 10) =
  // 194, so the bottom row moves 194 left and 90 up.
  const int d = (window.right - status.right) - (window.left + status.left);
  for (int id : kBottomRow) MoveBy(id, -d, -kBottomRowRaise);
  for (int group : {id::kInformationGroup, id::kConditionGroup}) {
    const ui::CRect r = ClientRect(group);
    GetDlgItem(group)->MoveWindow(r.left, r.top, r.Width(), r.Height() - kUserRaise);
  }
  // The counter panel rises by the same kUserRaise that the two groups above it were shortened by.
  for (int id : kCounterPanel) MoveBy(id, 0, -kUserRaise);

  ui::CRect window_screen, status_screen, select_screen;
  GetWindowRect(&window_screen);
  GetDlgItem(id::kStatusBox)->GetWindowRect(&status_screen);
  GetDlgItem(id::kSelectScanner)->GetWindowRect(&select_screen);
  // m is the status box's inset from the window's outer left. The window is resized to m on both
  // sides of the status box and to m below the select-scanner button; for example, m = 14 with a
  // 380-wide status box gives a width of 408.
  const int m = status_screen.left - window_screen.left;
  MoveWindow(window_screen.left, window_screen.top, 2 * m + status_screen.Width(),
             select_screen.bottom + m - window_screen.top);
}

void CServiceUtilityDlg::DisplayOnlyLayout() {
  SetWindowText(resources::LoadString(kIdsAppName));
  // EnableStep runs before the fixed lists below, so the hiding and disabling that follow override
  // any control it has just enabled.
  EnableStep();
  ui::CRect window, status, sleep;
  GetWindowRect(&window);
  GetDlgItem(id::kStatusBox)->GetWindowRect(&status);
  GetDlgItem(id::kSleepMode)->GetWindowRect(&sleep);
  // The status box's right edge plus the same margin it has on the left; for example, a window at
  // 100 and a status box at 120..500 give 400 + 20 = 420.
  const int width = (status.right - window.left) + (status.left - window.left);
  const int bottom = sleep.bottom - window.top;
  MoveWindow(window.left, window.top, width, bottom + 5);
  const ui::CRect close = ClientRect(id::kClose);
  // Close sits 15 in from the new right edge and its bottom sits 30 above the sleep-mode button's
  // bottom.
  GetDlgItem(id::kClose)->MoveWindow(width - close.Width() - 15, bottom - close.Height() - 30, close.Width(),
                                     close.Height());
  // Some ids are in both lists, so they end up both hidden and disabled.
  for (int id : {1151, 1152, 1012, 1116, 1017, 1117, 1011, 1000, 1007, 1066, 1067, 1069, 1070, 1010, 1023}) Show(id, false);
  for (int id : {1007, 1066, 1067, 1069, 1070, 1010, 1023, 1042, 1021, 1022, 1062, 1008, 1005, 1158, 1150, 1014})
    GetDlgItem(id)->EnableWindow(false);
  ModifyStyle(ui::WS_MINIMIZEBOX, 0);
}

void CServiceUtilityDlg::PanelLayout() {
  // The three panels are laid out first; EnableStep comes last because it checks IsWindowVisible,
  // which reads the visibility this layout has just set.
  LayoutInformationRows();
  LayoutConditionButtons();
  LayoutCounterRows();
  ShowEnable(id::kTestGroup, false);
  for (int id : id::kServiceButtons) ShowEnable(id, false);
  LayoutBottomRow();
  EnableStep();
}

void CServiceUtilityDlg::LayoutConditionButtons() {
  const uint8_t code = context_.model_code;
  const ConditionRows layout = ConditionRowsFor(code);
  // Everything is hidden first, so a button a previous model showed does not stay visible or
  // enabled.
  for (int id : kConditionButtons) ShowEnable(id, false);
  ShowEnable(id::kSleepMode, !scanner::kInterfaceBoardFamily.Has(code));
  const ui::CRect sleep = ClientRect(id::kSleepMode);
  // For example, a sleep-mode button 24 high gives a pitch of 30, so the first listed button goes
  // 30 below its top and the second 60 below.
  const int pitch = sleep.Height() + 6;
  int row = 1;
  for (int id : layout.rows) {
    const ui::CRect r = ClientRect(id);
    GetDlgItem(id)->MoveWindow(sleep.left, sleep.top + row++ * pitch, r.Width(), r.Height());
    ShowEnable(id, true);
  }
  if (std::find(layout.rows.begin(), layout.rows.end(), id::kUserShading) != layout.rows.end()) {
    // The compact family shows the vertical-line-reduction caption on the same user-shading
    // button.
    SetDlgItemText(id::kUserShading,
                   resources::LoadString(scanner::kCompactFamily.Has(code) ? kIdsVerticalLineReduction : kIdsUserShading));
  }
  if (layout.paper_buzzer_caption) SetDlgItemText(id::kPaperBuzzer, resources::LoadString(layout.paper_buzzer_caption));
  ShowEnable(id::kSetDefault, false);
}

void CServiceUtilityDlg::LayoutBottomRow() {
  ShowEnable(id::kAdjustScanPosition, false);
  // Adjust scan position is hidden for every model; the flatbed model code also hides Help, About
  // and Save Info, and disables Help.
  const bool flatbed_unit = context_.model_code == scanner::kFlatbedModelCode;
  Show(id::kHelp, !flatbed_unit);
  GetDlgItem(id::kHelp)->EnableWindow(!flatbed_unit);
  Show(id::kAbout, !flatbed_unit);
  Show(id::kSaveInfo, !flatbed_unit);
}

void CServiceUtilityDlg::EnableStep() {
  const bool c = context_.connected;
  // The clear and update buttons follow the connection even while hidden; the listed ids follow it
  // only when visible.
  for (int id : {id::kClearAfterClean, id::kClearAfterReplace, id::kUpdateAllCounters}) GetDlgItem(id)->EnableWindow(c);
  for (int id : {1062, 1000, 1007, 1005, 1010, 1023, 1070, 1067, 1069, 1014}) {
    if (GetDlgItem(id)->IsWindowVisible()) GetDlgItem(id)->EnableWindow(c);
  }
  ui::CWnd* clean = GetDlgItem(id::kCleanImprinter);
  // Imprinter cleaning also needs a pre- or post-imprinter to be present.
  if (clean->IsWindowVisible()) clean->EnableWindow(c && (context_.pre_imprinter || context_.post_imprinter));
  for (int id : id::kServiceButtons) GetDlgItem(id)->EnableWindow(false);
  // Focus is set only when nothing has focus: to sleep mode when connected, otherwise to Close.
  if (!ui::CWnd::GetFocus()) GetDlgItem(c ? id::kSleepMode : id::kClose)->SetFocus();
}

void CServiceUtilityDlg::LayoutErrorCode(bool with_part1) {
  const ui::CRect label = ClientRect(id::kErrorLabel);
  const ui::CRect anchor = ClientRect(with_part1 ? id::kErrorPart1 : id::kErrorPart2);
  // The label is placed 2 pixels left of the first shown part; for example, with the anchor at 200
  // and a label 60 wide, its left becomes 138.
  GetDlgItem(id::kErrorLabel)->MoveWindow(anchor.left - 2 - label.Width(), label.top, label.Width(), label.Height());
  if (with_part1) {
    // With part 1 shown, it always displays kFlatbedErrorPart1, which overwrites display_.part1.
    if (display_.part1 != kFlatbedErrorPart1) display_.part1 = kFlatbedErrorPart1;
    SetDlgItemText(id::kErrorPart1, display_.part1);
    for (int id : {id::kErrorPart1, id::kErrorDash}) Show(id, true);
    for (int id : {id::kErrorPart1, id::kErrorPart2, id::kErrorPart3}) GetDlgItem(id)->EnableWindow(true);
  } else {
    // Without part 1, only part 1 and the dash are hidden, and parts 2 and 3 keep their current
    // enabled state.
    for (int id : {id::kErrorPart1, id::kErrorDash}) Show(id, false);
    GetDlgItem(id::kErrorPart1)->EnableWindow(false);
  }
}

}  // namespace utility
