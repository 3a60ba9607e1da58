/*
 * Decides which rows of the information and counter panels a scanner model shows, in what order,
 * and what text each label and value gets. Each row is a pair of control ids plus a key, and the
 * fixed lists serve as full catalogues in summary order. ShownInformationRows and ShownCounterRows
 * trim those catalogues by model code, model family and connection kind. InformationValueText,
 * CounterValueText and PanelLabelText then fill in the texts by control id. A label takes a
 * model-specific string resource when PanelLabelString names one, and otherwise keeps the text
 * that the main window template gives its control.
 */
#include "utility/panel_rows.h"

#include "resources/app_resources.h"
#include "scanner/model_codes.h"
#include "scanner/text_forms.h"
#include "utility/control_ids.h"

namespace utility {
namespace {

using scanner::ModelSet;
using scanner::OnOff;

// Template resource id used to look up a label's own text. The service utility dialog is also
// constructed with template 102.
constexpr int kMainWindowTemplate = 102;
// String resource ids that PanelLabelString returns in place of a template label text.
constexpr int kIdsIfFirmware = 3183;
constexpr int kIdsPreImprinter = 3189;
constexpr int kIdsPostImprinter = 3190;
constexpr int kIdsFirmware = 3191;
constexpr int kIdsMemory = 3239;
constexpr int kIdsFrontMemory = 3240;
constexpr int kIdsDoubleFeedRoller = 3226;
constexpr int kIdsReplaceRoller = 3227;

// Each row pairs a label control id with a value control id, and its key is the name the row goes
// under for programs that read it.
constexpr PanelRow kModel{id::kModelLabel, id::kModelValue, "model"};
constexpr PanelRow kFirmware{id::kFirmwareLabel, id::kFirmwareValue, "firmware"};
constexpr PanelRow kMemory{id::kMemoryLabel, id::kMemoryValue, "memory"};
constexpr PanelRow kBackMemory{id::kBackMemoryLabel, id::kBackMemoryValue, "back_memory"};
constexpr PanelRow kInterface{id::kInterfaceLabel, id::kInterfaceValue, "interface"};
constexpr PanelRow kTerminator{id::kTerminatorLabel, id::kTerminatorValue, "terminator"};
constexpr PanelRow kPreImprinter{id::kPreImprinterLabel, id::kPreImprinterValue, "pre_imprinter"};
constexpr PanelRow kPostImprinter{id::kPostImprinterLabel, id::kPostImprinterValue, "post_imprinter"};
constexpr PanelRow kFlatbed{id::kFlatbedLabel, id::kFlatbedValue, "flatbed"};
constexpr PanelRow kCompatible{id::kCompatibleLabel, id::kCompatibleValue, "compatible_mode"};
constexpr PanelRow kCcdBoard{id::kCcdBoardLabel, id::kCcdBoardValue, "ccd_board"};

constexpr PanelRow kSystem{id::kSystemLabel, id::kSystemValue, "system"};
constexpr PanelRow kFlatbedCount{id::kFlatbedCountLabel, id::kFlatbedCountValue, "flatbed"};
constexpr PanelRow kAfterClean{id::kAfterCleanLabel, id::kAfterCleanValue, "after_clean"};
constexpr PanelRow kAfterReplace{id::kAfterReplaceLabel, id::kAfterReplaceValue, "after_replace"};
constexpr PanelRow kPaperFeed{id::kPaperFeedLabel, id::kPaperFeedValue, "paper_feed"};

// True for the two SCSI interface kinds, ASPI and still-image, whatever the name suggests; only
// these get a terminator value.
bool IsSerial(const scanner::ScannerContext& c) {
  return c.interface_kind == scanner::kInterfaceAspiScsi || c.interface_kind == scanner::kInterfaceStiScsi;
}

// True for the high- and full-speed still-image USB kinds; these models show no terminator row.
bool IsUsb(const scanner::ScannerContext& c) {
  return c.interface_kind == scanner::kInterfaceStiUsbHigh || c.interface_kind == scanner::kInterfaceStiUsbFull;
}

// The rows stacked under the firmware row for a model.
std::vector<PanelRow> RowsUnderFirmware(const scanner::ScannerContext& c, bool flatbed) {
  // The branches are tried in order, so a code found in the wide-body family never reaches the
  // production test.
  const uint8_t code = c.model_code;
  std::vector<PanelRow> rows;
  if (scanner::kWideBodyFamily.Has(code)) {
    rows = {kMemory, kBackMemory, kInterface, kPreImprinter};
    // For example, a wide-body model with code 13 and flatbed true gets memory, back memory,
    // interface, pre-imprinter and flatbed, with no post-imprinter.
    if (!ModelSet{13, 22, 23, 28, 29}.Has(code)) rows.push_back(kPostImprinter);
    if (flatbed) rows.push_back(kFlatbed);
  } else if (scanner::kProductionFamily.Has(code)) {
    rows = {kMemory, kInterface, kPreImprinter};
    if (!ModelSet{12, 25, 26, 27, 32}.Has(code)) rows.push_back(kPostImprinter);
    if (flatbed) rows.push_back(kFlatbed);
    // Only codes 12, 14 and 16 add the compatible-mode row, and it always comes last in this
    // branch.
    if (ModelSet{12, 14, 16}.Has(code)) rows.push_back(kCompatible);
  } else if (scanner::kInterfaceBoardFamily.Has(code) || code == scanner::kFlatbedModelCode) {
    // none; the flatbed unit puts its flatbed row in the firmware row's place
  } else {
    // Any other model: a USB model with code 1 and flatbed false gets only the interface row,
    // since it has no terminator and code 1 has no pre-imprinter.
    rows = {kInterface};
    if (!IsUsb(c)) rows.push_back(kTerminator);
    if (!(ModelSet{1, 2, 6, 7, 8} | scanner::kCompactFamily).Has(code)) rows.push_back(kPreImprinter);
    if (flatbed) rows.push_back(kFlatbed);
  }
  return rows;
}

}  // namespace

// Function-local static, so the list is built once on first call and the returned reference stays
// valid for the program's life.
const std::vector<PanelRow>& InformationRows() {
  static const std::vector<PanelRow> rows = {
      kModel,
      kFirmware,
      {id::kControlBoardLabel, id::kControlBoardValue, "control_board"},
      {id::kInterfaceBoardLabel, id::kInterfaceBoardValue, "interface_board"},
      {id::kDriveBoardLabel, id::kDriveBoardValue, "drive_board"},
      {id::kGateArray1Label, id::kGateArray1Value, "gate_array_1"},
      {id::kGateArray2Label, id::kGateArray2Value, "gate_array_2"},
      {id::kGateArray3Label, id::kGateArray3Value, "gate_array_3"},
      kMemory,
      kBackMemory,
      kInterface,
      kTerminator,
      kPreImprinter,
      kPostImprinter,
      kFlatbed,
      kCompatible,
  };
  // Unlike WrittenInformationRows, this list includes the control, interface and drive board rows
  // and the three gate-array rows. The CCD board row is kept apart and returned by CcdBoardRow.
  return rows;
}

const PanelRow& CcdBoardRow() { return kCcdBoard; }

// The flatbed unit shows the model row and then its flatbed row, whatever flatbed_row says.
// RowsUnderFirmware adds nothing for that code, and the flatbed row is appended in the firmware
// row's place.
std::vector<PanelRow> ShownInformationRows(const scanner::ScannerContext& c, bool flatbed_row) {
  const bool flatbed_unit = c.model_code == scanner::kFlatbedModelCode;
  std::vector<PanelRow> rows = {kModel};
  if (!flatbed_unit) rows.push_back(kFirmware);
  for (const PanelRow& row : RowsUnderFirmware(c, flatbed_row)) rows.push_back(row);
  if (flatbed_unit) rows.push_back(kFlatbed);
  return rows;
}

// These are exactly the value ids that InformationValueText answers; every other id gets an empty
// string.
const std::vector<PanelRow>& WrittenInformationRows() {
  static const std::vector<PanelRow> rows = {kModel,      kFirmware,     kMemory,        kBackMemory, kInterface,
                                             kTerminator, kPreImprinter, kPostImprinter, kFlatbed,    kCompatible};
  return rows;
}

std::string InformationValueText(const scanner::ScannerContext& c, int value_id) {
  switch (value_id) {
    case id::kModelValue: return scanner::ModelNameText(c);
    case id::kFirmwareValue: return scanner::FirmwareVersionText(c, false);
    case id::kMemoryValue: return scanner::MemoryText(c);
    case id::kBackMemoryValue: return scanner::BackMemoryText(c);
    case id::kInterfaceValue: return scanner::InterfaceText(c);
    // Only a SCSI connection has a terminator to speak of.
    case id::kTerminatorValue: return IsSerial(c) ? scanner::TerminatorText(c, OnOff::kStrings) : "";
    case id::kPreImprinterValue: return scanner::PreImprinterText(c, OnOff::kStrings);
    case id::kPostImprinterValue: return scanner::PostImprinterText(c, OnOff::kStrings);
    case id::kFlatbedValue: return scanner::FlatbedText(c, OnOff::kStrings);
    case id::kCompatibleValue: return scanner::CompatibleModeText(c);
    default: return {};
  }
}

const std::vector<PanelRow>& CounterRows() {
  // Static list built once, in summary order; ShownCounterRows picks from the same row constants.
  static const std::vector<PanelRow> rows = {kSystem, kFlatbedCount, kAfterClean, kAfterReplace, kPaperFeed};
  return rows;
}

std::vector<PanelRow> ShownCounterRows(const scanner::ScannerContext& c) {
  const uint8_t code = c.model_code;
  // The flatbed unit shows no counters, so the panel is empty for it.
  if (code == scanner::kFlatbedModelCode) return {};
  std::vector<PanelRow> rows = {kSystem};
  // The system counter is always first, and the flatbed page count follows only for models in
  // kFlatbedCounterModels.
  if (kFlatbedCounterModels.Has(code)) rows.push_back(kFlatbedCount);
  // Interface-board models skip the after-clean and after-replace rows.
  if (!scanner::kInterfaceBoardFamily.Has(code)) {
    rows.push_back(kAfterClean);
    rows.push_back(kAfterReplace);
  }
  // The paper-feed row needs both a model in the roller set and the connected unit's
  // paper_feed_roller flag; PanelLabelString tests the same two conditions for the after-replace
  // label.
  if (scanner::kPaperFeedRollerModels.Has(code) && c.paper_feed_roller) rows.push_back(kPaperFeed);
  return rows;
}

std::string CounterValueText(const settings::CCounterRecord& counters, int value_id) {
  switch (value_id) {
    case id::kSystemValue: return counters.SystemText();
    case id::kFlatbedCountValue: return counters.FlatbedText();
    case id::kAfterCleanValue: return counters.AfterCleanText();
    case id::kAfterReplaceValue: return counters.AfterReplaceText();
    case id::kPaperFeedValue: return counters.PaperFeedText();
    default: return {};
  }
}

// nullopt means the label keeps its template text; PanelLabelText falls back to the main window
// template in that case.
std::optional<int> PanelLabelString(const scanner::ScannerContext& c, int label_id) {
  const uint8_t code = c.model_code;
  const bool interface_board = scanner::kInterfaceBoardFamily.Has(code);
  switch (label_id) {
    case id::kFirmwareLabel: return interface_board ? kIdsIfFirmware : kIdsFirmware;
    case id::kMemoryLabel:
      // The front-memory wording is used only for wide-body models outside the interface-board
      // family; every other model gets the plain memory string.
      return interface_board || !scanner::kWideBodyFamily.Has(code) ? kIdsMemory : kIdsFrontMemory;
    case id::kPreImprinterLabel:
      // Interface-board models keep the template's imprinter labels.
      if (interface_board) return std::nullopt;
      return kIdsPreImprinter;
    case id::kPostImprinterLabel:
      if (interface_board) return std::nullopt;
      return kIdsPostImprinter;
    case id::kAfterReplaceLabel:
      if (code == scanner::kFlatbedModelCode) return std::nullopt;
      // With a paper-feed roller present, the after-replace label takes the double-feed roller
      // string, matching the paper-feed row that ShownCounterRows adds under the same condition.
      return scanner::kPaperFeedRollerModels.Has(code) && c.paper_feed_roller ? kIdsDoubleFeedRoller
                                                                               : kIdsReplaceRoller;
    default: return std::nullopt;
  }
}

std::string PanelLabelText(const scanner::ScannerContext& c, int label_id) {
  // A replacement string id wins, and the template is searched only when there is none.
  if (const std::optional<int> string_id = PanelLabelString(c, label_id)) return resources::LoadString(*string_id);
  const auto resources = resources::AppResources();
  const resources::DialogTemplate* window = resources->FindDialog(resources::ResourceId(kMainWindowTemplate));
  const resources::ControlTemplate* control = window ? window->FindControl(label_id) : nullptr;
  // Returns an empty string when the template or the control is not found, rather than failing.
  return control ? control->text : std::string();
}

}  // namespace utility
