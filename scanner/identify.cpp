/*
 * Fills a ScannerContext from a device record. The model code is looked up from the INQUIRY
 * product field, the interface and identity texts are copied, and then the compatible-mode word is
 * read. That word may rename the model code and name through a first-match table. After that, the
 * scanner's information, identity text and individual-settings capability are read, and the sense
 * handling is given the final model code. Order matters: the renaming and the later reads key on
 * context.model_code and on the host adapter and target that SetInterface fills.
 */
#include "scanner/identify.h"

#include <cstring>
#include <optional>
#include <string_view>

#include "device/device_library.h"
#include "platform/message_box.h"
#include "scanner/information.h"
#include "scanner/last_scanner.h"
#include "scanner/memory_commands.h"
#include "scanner/model_codes.h"
#include "scanner/model_table.h"
#include "scanner/sense_message.h"
#include "scanner/setting_commands.h"

namespace scanner {
namespace {

// Model sets whose scanners are not asked for the compatible-mode word, that answer the
// individual-settings read in four bytes instead of two, and that are not asked for individual
// settings at all.
constexpr ModelSet kNoCompatibleMode = ModelSet{15, 35} | kCompactFamily;
constexpr ModelSet kFourByteIndividual = ModelSet{13, 24} | ModelSet::Range(17, 21);
constexpr ModelSet kNoIndividual = ModelSet{7, 9, 10, 32} | ModelSet::Range(25, 29) | kCompactFamily;

// The compatible-mode code the simulated scanner reports, by model code.
struct SimulatedCode {
  // Models that take this row's code in simulation; if several rows match, the last one wins,
  // because the loop does not stop.
  ModelSet models;
  uint8_t code;
};
constexpr SimulatedCode kSimulatedCodes[] = {
    {{12, 25}, 16}, {{14}, 17}, {{16}, 18}, {{26}, 24}, {{27}, 25}, {{28, 30}, 31}, {{29, 31}, 32},
};

// One row of the renaming by compatible-mode code: models before, codes (none: any),
// model code after (0: unchanged) and name after (null: unchanged).
struct Renaming {
  ModelSet before;
  std::optional<ModelSet> codes;
  uint8_t after;
  const char* name;
};

// Every model code outside those named by the first ten rows, so the last five rows rename only
// the remaining models.
constexpr ModelSet kAnyOther = ~(ModelSet{21, 23, 30, 31, 32} | ModelSet::Range(25, 29));

// Rows are read in order and only the first row whose models and codes both match applies. For
// example, model 26 with code 24 skips the first two rows and matches the third, giving model code
// 26 and that row's name. The first row keeps 21, 23 and 32 unchanged whatever the code.
const Renaming kRenamings[] = {
    {{21, 23, 32}, std::nullopt, 0, nullptr},
    {ModelSet::Range(25, 29), ModelSet{16}, 25, "JJN 5977"},
    {ModelSet::Range(25, 29), ModelSet{24}, 26, "JJN 5177"},
    {ModelSet::Range(25, 29), ModelSet{25}, 27, "JJN 5177HWI"},
    {ModelSet::Range(25, 29), ModelSet{31}, 28, "JJN 5947"},
    {ModelSet::Range(25, 29), ModelSet{32}, 29, "JJN 5147"},
    {{30, 31}, ModelSet{31}, 28, "DFWQD 5947"},
    {{30, 31}, ModelSet{32}, 29, "DFWQD 5147"},
    {{30}, std::nullopt, 28, nullptr},
    {{31}, std::nullopt, 29, nullptr},
    {kAnyOther, ModelSet{15, 16}, 12, "DE-T2713Z"},
    {kAnyOther, ModelSet{17}, 14, "DE-T5713ZP"},
    {kAnyOther, ModelSet{18}, 16, "DE-T5713ZA"},
    {kAnyOther, ModelSet{19, 20}, 34, "DE-T5763"},
    {kAnyOther, ModelSet{21}, 33, "DE-T5473Z"},
};

// Clears the whole field first, so a shorter name leaves no INQUIRY bytes behind. At most size-1
// characters are copied, which keeps a NUL at the end.
void SetModelName(ScannerContext& context, const char* name) {
  std::memset(context.model_name, 0, sizeof(context.model_name));
  std::strncpy(context.model_name, name, sizeof(context.model_name) - 1);
}

void Rename(ScannerContext& context, std::optional<uint8_t> code) {
  for (const Renaming& row : kRenamings) {
    if (!row.before.Has(context.model_code)) continue;
    // A row with a code set is skipped when no code was read, so without the word only rows with
    // no code set can apply.
    if (row.codes && !(code && row.codes->Has(*code))) continue;
    if (row.after) context.model_code = row.after;
    if (row.name) SetModelName(context, row.name);
    return;
  }
}

// Model 25 whose read fails matches no row and keeps its code and INQUIRY name; models in
// kNoCompatibleMode are never renamed.
void ApplyCompatibleMode(ScannerContext& context) {
  if (kNoCompatibleMode.Has(context.model_code)) return;
  uint8_t code = 0;
  uint8_t second = 0;
  if (!ReadCompatibleMode(context.host_adapter, context.target, code, second, true)) {
    // 30 and 31 name no model of their own: without the word they still become 28 and 29.
    Rename(context, std::nullopt);
    return;
  }
  // In simulation, the code read from the scanner is replaced by the table's code for the model,
  // and both bytes get the same value.
  if (device::SimulatedScanner()) {
    for (const SimulatedCode& sim : kSimulatedCodes) {
      if (sim.models.Has(context.model_code)) code = second = sim.code;
    }
  }
  // Both bytes are kept because CompatibleModeText looks up the second one first.
  context.compatible_code = code;
  context.compatible_second = second;
  Rename(context, code);
}

void SetInterface(ScannerContext& context, const device::DeviceRecord& record) {
  context.interface_kind = InterfaceKindOf(record);
  // Host adapter and target are taken only for ASPI SCSI; other interfaces keep the values
  // ResetContext left.
  if (context.interface_kind == kInterfaceAspiScsi) {
    context.host_adapter = record.hostID;
    context.target = record.TargetID;
  }
}

void CopyIdentity(ScannerContext& context, const device::DeviceRecord& record) {
  // INQUIRY layout: vendor at byte 8 (8 bytes), product at 16 (16 bytes), revision at 32 (4
  // bytes). The bytes are copied raw, with no terminator added.
  std::memcpy(context.vendor, record.Inquiry + 8, 8);
  std::memcpy(context.model_name, record.Inquiry + 16, 16);
  std::memcpy(context.revision, record.Inquiry + 32, 4);
}

void ReadIndividualCapability(ScannerContext& context) {
  const uint8_t code = context.model_code;
  if (kNoIndividual.Has(code)) return;
  uint8_t answer[4] = {};
  const bool four = kFourByteIndividual.Has(code);
  // A failed read leaves individual_settings false. The extension flag is bit 5 of the third byte,
  // present only in the four-byte answer.
  if (!ReadIndividualSettings(context.host_adapter, context.target, four ? 4 : 2, answer, true)) return;
  context.individual_settings = true;
  if (four) context.individual_extension = (answer[2] & 0x20) != 0;
}

}  // namespace

int IdentifyScanner(ScannerContext& context, const device::DeviceRecord& record, bool store) {
  // Reset first, so that nothing from a previous scanner remains when identification stops early.
  ResetContext(context);
  const uint8_t code =
      LookupModelCode(std::string_view(reinterpret_cast<const char*>(record.Inquiry + 16), 16));
  // A product field not found in the model table stops here with a message box, leaving the
  // context reset and unconnected.
  if (code == 0) {
    platform::AfxMessageBox("Target_Table is incorrect");
    return 0;
  }
  context.connected = true;
  context.model_code = code;
  SetInterface(context, record);
  CopyIdentity(context, record);
  ApplyCompatibleMode(context);
  ReadInformation(context);
  context.record = record;
  // Saved only after the information read has succeeded or failed silently, so even a partly read
  // scanner becomes last-used when store is set.
  if (store) SaveLastScanner(record);
  std::memcpy(context.internal_name, record.InternalName, sizeof(context.internal_name));
  ReadIdentityText(context.host_adapter, context.target, context.identity_text, true);
  ReadIndividualCapability(context);
  // Given after the renaming, so sense messages use the final model code.
  SetSenseModelCode(context.model_code);
  return 1;
}

uint8_t InterfaceKindOf(const device::DeviceRecord& record) {
  switch (record.kind) {
    // For STI "other" records, a nonzero UsbSpeed gives full speed (1.1) and zero gives high speed
    // (2.0); any unlisted kind counts as ASPI SCSI.
    case device::kKindStiOther: return record.UsbSpeed ? kInterfaceStiUsbFull : kInterfaceStiUsbHigh;
    case device::kKindStiScsi: return kInterfaceStiScsi;
    default: return kInterfaceAspiScsi;
  }
}

}  // namespace scanner
