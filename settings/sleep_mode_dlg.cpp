/*
 * Runs the Sleep Mode dialog: the caller sets its public fields, DoDataExchange moves them to and
 * from the controls with per-model range checks, and OnInitDialog hides and rearranges controls to
 * suit what the scanner has. Each disable box drives the enabling of its timer's controls through
 * UpdateEnables. Groups that are hidden are removed by RemoveGroup, which moves the listed
 * controls up and shrinks the window by the same amount.
 */
#include "settings/sleep_mode_dlg.h"

#include "platform/ui/data_exchange.h"
#include "scanner/model_codes.h"
#include "settings/sleep_mode_ids.h"
#include "settings/sleep_mode_ranges.h"

namespace settings {

using namespace platform::ui;
using namespace sleep_ids;

namespace {

// The controls that are enabled or hidden together with each timer; the flatbed list includes its
// group box.
constexpr auto kSleepControls = {kSleepLabel, kSleepEdit, kSleepSpin, kSleepUnit};
constexpr auto kPowerOffControls = {kPowerOffLabel, kPowerOffEdit, kPowerOffSpin, kPowerOffUnit};
constexpr auto kFlatbedControls = {kFlatbedGroup, kFlatbedLabel, kFlatbedEdit, kFlatbedSpin, kFlatbedUnit};

}  // namespace

BEGIN_MESSAGE_MAP(CDlgSleepMode, CDialog)
  ON_BN_CLICKED(kSleepDisable, &CDlgSleepMode::OnSleepDisable)
  ON_BN_CLICKED(kPowerOffDisable, &CDlgSleepMode::OnPowerOffDisable)
END_MESSAGE_MAP()

CDlgSleepMode::CDlgSleepMode(const scanner::ScannerContext& context, CWnd* parent)
    : CDialog(kTemplate, parent), context_(context) {}

int CDlgSleepMode::SleepMinimum() const { return settings::SleepMinimum(context_.model_code); }

void CDlgSleepMode::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  // The boxes first, so a bad number leaves the clicked box's state read.
  DDX_Check(dx, kSleepDisable, sleep_disabled);
  DDX_Check(dx, kPowerOffDisable, power_off_disabled);
  DDX_Text(dx, kSleepEdit, sleep_minutes);
  // The sleep minimum depends on the model, e.g. 15 for code 37 and 1 for most others; every timer
  // tops out at 60.
  DDV_MinMaxInt(dx, sleep_minutes, SleepMinimum(), kMaxSleepMinutes);
  DDX_Text(dx, kPowerOffEdit, power_off_minutes);
  DDV_MinMaxInt(dx, power_off_minutes, kPowerOffMinimum, kMaxSleepMinutes);
  DDX_Text(dx, kFlatbedEdit, flatbed_minutes);
  DDV_MinMaxInt(dx, flatbed_minutes, kFlatbedSleepMinimum, kMaxSleepMinutes);
}

bool CDlgSleepMode::OnInitDialog() {
  CDialog::OnInitDialog();
  // The box is hidden and disabled and the field forced to false, so a value passed in by the
  // caller cannot leave the sleep controls disabled on such a model.
  if (!SleepCanBeDisabled(context_.model_code)) {
    GetDlgItem(kSleepDisable)->ShowWindow(SW_HIDE);
    GetDlgItem(kSleepDisable)->EnableWindow(false);
    sleep_disabled = false;
    UpdateData(false);
  }
  // The spin ranges use the same limits as DoDataExchange, so spinning cannot reach a value the
  // check would reject.
  static_cast<CSpinButtonCtrl*>(GetDlgItem(kSleepSpin))->SetRange(SleepMinimum(), kMaxSleepMinutes);
  static_cast<CSpinButtonCtrl*>(GetDlgItem(kPowerOffSpin))->SetRange(kPowerOffMinimum, kMaxSleepMinutes);
  static_cast<CSpinButtonCtrl*>(GetDlgItem(kFlatbedSpin))->SetRange(kFlatbedSleepMinimum, kMaxSleepMinutes);
  UpdateEnables();
  // Without a power-off timer its controls are hidden and everything below is pulled up;
  // UpdateEnables skips them in this case.
  if (!context_.power_off) {
    ShowControls({kPowerOffGroup, kPowerOffDisable}, false);
    ShowControls(kPowerOffControls, false);
    RemoveGroup(kPowerOffGroup, {kFlatbedGroup, kFlatbedLabel, kFlatbedEdit, kFlatbedSpin, kFlatbedUnit, IDOK, IDCANCEL});
  }
  // When the model is the flatbed unit itself, the scanner's sleep timer is hidden, leaving only
  // the flatbed timer; its space is kept.
  if (flatbed_present && context_.model_code == scanner::kFlatbedModelCode) {
    ShowControls({kSleepDisable}, false);
    ShowControls(kSleepControls, false);
  }
  // Without a flatbed unit its controls are disabled as well as hidden, and OK and Cancel move up.
  if (!flatbed_present) {
    ShowControls(kFlatbedControls, false);
    for (int id : kFlatbedControls) GetDlgItem(id)->EnableWindow(false);
    RemoveGroup(kFlatbedGroup, {IDOK, IDCANCEL});
  }
  return true;
}

// UpdateData(true) runs the range checks; when one fails the dialog stays open.
void CDlgSleepMode::OnOK() {
  if (!UpdateData(true)) return;
  EndDialog(IDOK);
}

void CDlgSleepMode::OnSleepDisable() { DisableClicked(kSleepDisable, sleep_minutes, kDefaultSleepMinutes); }
void CDlgSleepMode::OnPowerOffDisable() { DisableClicked(kPowerOffDisable, power_off_minutes, kDefaultPowerOffMinutes); }

void CDlgSleepMode::DisableClicked(int box, int& minutes, int default_minutes) {
  // When the minutes fail their check and the box is now checked, they are reset to the default
  // and pushed back to the edit, so the timer offers that default when switched on again.
  if (!UpdateData(true) && IsDlgButtonChecked(box) == BST_CHECKED) {
    minutes = default_minutes;
    UpdateData(false);
  }
  UpdateEnables();
}

// The power-off controls are left alone when there is no power-off timer, since they are hidden
// then.
void CDlgSleepMode::UpdateEnables() {
  for (int id : kSleepControls) GetDlgItem(id)->EnableWindow(!sleep_disabled);
  if (!context_.power_off) return;
  for (int id : kPowerOffControls) GetDlgItem(id)->EnableWindow(!power_off_disabled);
}

void CDlgSleepMode::ShowControls(std::initializer_list<int> ids, bool show) {
  for (int id : ids) GetDlgItem(id)->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CDlgSleepMode::RemoveGroup(int group, std::initializer_list<int> below) {
  CRect first, removed;
  GetDlgItem(kSleepGroup)->GetWindowRect(&first);
  ScreenToClient(&first);
  GetDlgItem(group)->GetWindowRect(&removed);
  // The shift is the removed group's height plus the sleep group's client top; e.g. a 60-pixel
  // group with the sleep group at top 7 moves each listed control up 67 pixels and shortens the
  // window by 67.
  const int delta = removed.Height() + first.top;
  for (int id : below) {
    CRect r;
    GetDlgItem(id)->GetWindowRect(&r);
    ScreenToClient(&r);
    GetDlgItem(id)->MoveWindow(r.left, r.top - delta, r.Width(), r.Height());
  }
  CRect window;
  GetWindowRect(&window);
  // Only the height changes; the window keeps its position and width.
  MoveWindow(window.left, window.top, window.Width(), window.Height() - delta);
}

}  // namespace settings
