// The rows of the information and counter panels: which ones a model shows, in which
// order, and the texts of their labels and values. The window lays its controls out
// from them and scanctl prints them, so both always show the same.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "scanner/model_codes.h"
#include "scanner/scanner_context.h"
#include "settings/counter_record.h"

namespace utility {

struct PanelRow {
  int label;        // control id of the label
  int value;        // control id of the value
  const char* key;  // stable name of the row for programs that read it
};

// Every information row in the summary's order (the CCD (B) board row is not among them).
const std::vector<PanelRow>& InformationRows();
const PanelRow& CcdBoardRow();
// The information rows a model shows, top to bottom: the model row, the firmware row
// (not for the flatbed unit) and the rows stacked under it.
std::vector<PanelRow> ShownInformationRows(const scanner::ScannerContext& c, bool flatbed_row);
// The rows whose values the information refresh writes.
const std::vector<PanelRow>& WrittenInformationRows();
std::string InformationValueText(const scanner::ScannerContext& c, int value_id);

// The models that count the flatbed's pages.
inline constexpr scanner::ModelSet kFlatbedCounterModels = {12, 13, 25, 28};

// Every counter row in the summary's order.
const std::vector<PanelRow>& CounterRows();
// The counter rows a model shows (none for the flatbed unit).
std::vector<PanelRow> ShownCounterRows(const scanner::ScannerContext& c);
std::string CounterValueText(const settings::CCounterRecord& counters, int value_id);

// The string a model puts on a label in place of the template's text; nullopt where
// the label keeps what it has.
std::optional<int> PanelLabelString(const scanner::ScannerContext& c, int label_id);
// The label as the window shows it: that string, else the template's text.
std::string PanelLabelText(const scanner::ScannerContext& c, int label_id);

}  // namespace utility
