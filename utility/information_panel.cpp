// The information and counter panels: their texts, which rows each model shows and
// where, and the summary a caption click opens.
#include <vector>

#include "resources/app_resources.h"
#include "scanner/model_codes.h"
#include "utility/control_ids.h"
#include "utility/panel_rows.h"
#include "utility/service_utility_dlg.h"

namespace utility {
namespace {

namespace ui = platform::ui;

// Labels whose caption PanelLabelString may swap per model; an empty result leaves the dialog's
// own text in place.
constexpr int kRelabelledInformation[] = {id::kFirmwareLabel, id::kMemoryLabel, id::kPreImprinterLabel,
                                          id::kPostImprinterLabel};

// Rows are matched by label id only; the value id is not compared.
bool Contains(const std::vector<PanelRow>& rows, const PanelRow& row) {
  for (const PanelRow& r : rows)
    if (r.label == row.label) return true;
  return false;
}

}  // namespace

void CServiceUtilityDlg::InformationRefresh() {
  UpdateStatusControls();
  // In display-only mode only the status controls change; panel texts and layout are left as they
  // stand.
  if (DisplayOnly()) return;
  WriteInformation();
  PanelLayout();
}

void CServiceUtilityDlg::WriteInformation() {
  for (int label : kRelabelledInformation)
    if (const auto string_id = PanelLabelString(context_, label)) SetDlgItemText(label, resources::LoadString(*string_id));
  for (const PanelRow& row : WrittenInformationRows()) SetDlgItemText(row.value, InformationValueText(context_, row.value));
  WriteCounterTexts(kFlatbedCounterModels.Has(context_.model_code));
}

void CServiceUtilityDlg::WriteCounterTexts(bool flatbed_counter) {
  SetDlgItemText(id::kSystemValue, counters_.SystemText());
  if (flatbed_counter) SetDlgItemText(id::kFlatbedCountValue, counters_.FlatbedText());
  SetDlgItemText(id::kAfterCleanValue, counters_.AfterCleanText());
  SetDlgItemText(id::kAfterReplaceValue, counters_.AfterReplaceText());
  // Flatbed and paper-feed counts are written only for models that have them, while the other
  // three counts are always written.
  if (scanner::kPaperFeedRollerModels.Has(context_.model_code))
    SetDlgItemText(id::kPaperFeedValue, counters_.PaperFeedText());
}

void CServiceUtilityDlg::LayoutInformationRows() {
  // Every row, the CCD board row included, is hidden first so that a row the current model does
  // not show does not stay visible.
  for (const PanelRow& row : InformationRows()) {
    Show(row.label, false);
    Show(row.value, false);
  }
  Show(CcdBoardRow().label, false);
  Show(CcdBoardRow().value, false);
  const std::vector<PanelRow> rows = ShownInformationRows(context_, monitor_.FlatbedRowApplies());
  // The model row stays; the others stack from the firmware row's place down.
  for (size_t k = 1; k < rows.size(); ++k) {
    // rows[0], the model row, keeps its place; row k stacks down from the firmware row's top. For
    // example, with a pitch of 22 the third shown row (k = 2) goes 22 below the firmware row's
    // top. Only the top of each control changes.
    const int top = firmware_label_top_ + static_cast<int>(k - 1) * info_row_pitch_;
    for (int id : {rows[k].label, rows[k].value}) {
      const ui::CRect r = ClientRect(id);
      GetDlgItem(id)->MoveWindow(r.left, top, r.Width(), r.Height());
    }
  }
  for (const PanelRow& row : rows) {
    Show(row.label, true);
    Show(row.value, true);
  }
  Show(id::kInformationGroup, true);
  // The condition group is hidden for the interface-board family, which LayoutConditionButtons
  // also gives no sleep-mode button and no condition buttons.
  Show(id::kConditionGroup, !scanner::kInterfaceBoardFamily.Has(context_.model_code));
}

void CServiceUtilityDlg::LayoutCounterRows() {
  // The flatbed model code hides the counter group and the update button; its rows still follow
  // ShownCounterRows.
  const bool none = context_.model_code == scanner::kFlatbedModelCode;
  const std::vector<PanelRow> shown = ShownCounterRows(context_);
  const auto show_row = [&](const PanelRow& row) {
    const bool on = Contains(shown, row);
    Show(row.label, on);
    Show(row.value, on);
    return on;
  };
  Show(id::kCounterGroup, !none);
  const std::vector<PanelRow>& rows = CounterRows();
  // CounterRows is read by position: the rows at 2, 3 and 4 drive the after-clean, after-replace
  // and paper-feed clear buttons.
  show_row(rows[0]);
  show_row(rows[1]);
  Show(id::kClearAfterClean, show_row(rows[2]));
  Show(id::kClearAfterReplace, show_row(rows[3]));
  // Only the paper-feed clear button is disabled when hidden; EnableStep enables or disables the
  // other two from the connection state.
  ShowEnable(id::kClearPaperFeed, show_row(rows[4]));
  Show(id::kUpdateAllCounters, !none);
  if (const auto string_id = PanelLabelString(context_, id::kAfterReplaceLabel))
    SetDlgItemText(id::kAfterReplaceLabel, resources::LoadString(*string_id));
}

std::string CServiceUtilityDlg::PanelSummary(bool information) const {
  // Builds text from what is visible at the moment of the call: the group caption, then one label,
  // tab, value line per shown row, with two tabs after the after-clean label. The result therefore
  // depends on the last layout run.
  const int group = information ? id::kInformationGroup : id::kCounterGroup;
  std::string text;
  if (GetDlgItem(group)->IsWindowVisible()) text = GetDlgItemText(group) + "\r\n";
  for (const PanelRow& row : information ? InformationRows() : CounterRows()) {
    if (!GetDlgItem(row.label)->IsWindowVisible()) continue;
    text += GetDlgItemText(row.label) + (row.label == id::kAfterCleanLabel ? "\t\t" : "\t") + GetDlgItemText(row.value) +
            "\r\n";
  }
  return text;
}

}  // namespace utility
