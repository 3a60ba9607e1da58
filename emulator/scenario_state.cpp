/*
 * Turns scenario keys into a StateChange, a list of deferred edits to a ScannerState, and into
 * settings on a DeviceBuilder. Tables pair each plain key name with a limit or width and a
 * function that writes the value into one state field. The loaders ask the reader for each key,
 * warn about and cut or pad values that do not fit, and push a lambda that captures the value by
 * copy so it can be applied later. LoadStateChange runs the loaders in a fixed order, so an edit
 * pushed later can overwrite an earlier one. StateKeyNames lists every table key in lower case.
 */
#include "emulator/scenario_state.h"

#include "emulator/model_profile.h"
#include "emulator/state_blocks.h"
#include "emulator/white_coefficients.h"
#include "platform/format.h"

namespace emulator {
namespace {

using S = ScannerState;

// A number key: max is handed to the reader as the key's upper limit, and apply narrows the value
// to the width of the field it writes.
struct NumberKey {
  const char* name;
  uint64_t max;
  void (*apply)(S&, uint64_t);
};

// Limits matching the field widths; kFlag allows only 0 or 1 for the boolean and one-bit fields.
constexpr uint64_t kByte = 0xFF, kWord = 0xFFFF, kLong = 0xFFFFFFFF, kFlag = 1;

// NoiseSeed is the only entry whose value is stored without a narrowing cast.
const NumberKey kNumberKeys[] = {
    {"StateByte", kByte, [](S& s, uint64_t v) { s.status.state = uint8_t(v); }},
    {"StatusCode", kLong, [](S& s, uint64_t v) { s.status.code = uint32_t(v); }},
    {"SystemCount", kLong, [](S& s, uint64_t v) { s.counters.system = uint32_t(v); }},
    {"FlatbedCount", kLong, [](S& s, uint64_t v) { s.counters.flatbed = uint32_t(v); }},
    {"CleanCount", kLong, [](S& s, uint64_t v) { s.counters.after_clean = uint32_t(v); }},
    {"ReplaceCount", kLong, [](S& s, uint64_t v) { s.counters.after_replace = uint32_t(v); }},
    {"PaperFeedCount", kLong, [](S& s, uint64_t v) { s.counters.paper_feed = uint32_t(v); }},
    {"CleanThreshold", kLong, [](S& s, uint64_t v) { s.counters.clean_threshold = uint32_t(v); }},
    {"ReplaceThreshold", kLong, [](S& s, uint64_t v) { s.counters.replace_threshold = uint32_t(v); }},
    {"PaperFeedThreshold", kLong, [](S& s, uint64_t v) { s.counters.paper_feed_threshold = uint32_t(v); }},
    {"SleepMinutes", kByte, [](S& s, uint64_t v) { s.sleep.sleep_minutes = uint8_t(v); }},
    {"PowerOffMinutes", kByte, [](S& s, uint64_t v) { s.sleep.power_off_minutes = uint8_t(v); }},
    {"PaperMode", kByte, [](S& s, uint64_t v) { s.paper_mode = uint8_t(v); }},
    {"Buzzer", kByte, [](S& s, uint64_t v) { s.buzzer = uint8_t(v); }},
    {"Memory", kWord, [](S& s, uint64_t v) { s.config.memory_mb = uint16_t(v); }},
    {"BackMemory", kWord, [](S& s, uint64_t v) { s.config.back_memory_mb = uint16_t(v); }},
    {"PreImprinter", kFlag, [](S& s, uint64_t v) { s.config.pre_imprinter = v != 0; }},
    {"PostImprinter", kFlag, [](S& s, uint64_t v) { s.config.post_imprinter = v != 0; }},
    {"PowerOff", kFlag, [](S& s, uint64_t v) { s.config.power_off = v != 0; }},
    {"CounterSetting", kFlag, [](S& s, uint64_t v) { s.config.counter_setting = v != 0; }},
    {"OneSided", kFlag, [](S& s, uint64_t v) { s.config.one_sided = v != 0; }},
    {"NoColorOption", kFlag, [](S& s, uint64_t v) { s.config.no_color_option = v != 0; }},
    {"FrontPlate", kFlag, [](S& s, uint64_t v) { s.config.front_plate = v != 0; }},
    {"BackPlate", kFlag, [](S& s, uint64_t v) { s.config.back_plate = v != 0; }},
    {"Terminator", kFlag, [](S& s, uint64_t v) { s.board.terminator = uint8_t(v); }},
    {"Flatbed", kFlag, [](S& s, uint64_t v) { s.flatbed.attached = v != 0; }},
    {"FlatbedStatusCode", kLong, [](S& s, uint64_t v) { s.flatbed.status.code = uint32_t(v); }},
    {"FlatbedSleep", kByte, [](S& s, uint64_t v) { s.flatbed.sleep_minutes = uint8_t(v); }},
    {"FlatbedOption", kByte, [](S& s, uint64_t v) { s.flatbed.option = uint8_t(v); }},
    {"ShadingSource", kByte, [](S& s, uint64_t v) { s.shading_source = uint8_t(v); }},
    {"FeedSpeed", kWord, [](S& s, uint64_t v) { s.feed_speed = uint16_t(v); }},
    {"Paper", kFlag, [](S& s, uint64_t v) { s.scan.paper_loaded = v != 0; }},
    {"Sheets", kLong, [](S& s, uint64_t v) { s.scan.sheets = uint32_t(v); }},
    {"SheetLeft", kLong, [](S& s, uint64_t v) { s.scan.sheet.left = uint32_t(v); }},
    {"SheetRight", kLong, [](S& s, uint64_t v) { s.scan.sheet.right = uint32_t(v); }},
    {"SheetTop", kLong, [](S& s, uint64_t v) { s.scan.sheet.top = uint32_t(v); }},
    {"SheetBottom", kLong, [](S& s, uint64_t v) { s.scan.sheet.bottom = uint32_t(v); }},
    {"ExtraLines", kLong, [](S& s, uint64_t v) { s.scan.extra_lines = uint32_t(v); }},
    {"NoiseSeed", kLong, [](S& s, uint64_t v) { s.scan.noise_seed = v; }},
};

// A text key: LoadTexts cuts a longer value to width characters before apply sees it.
struct TextKey {
  const char* name;
  size_t width;
  void (*apply)(S&, const std::string&);
};

// FirmwareRevision keeps only the first character as a byte, and 0 when the text is empty.
const TextKey kTextKeys[] = {
    {"Firmware", 4, [](S& s, const std::string& v) { s.versions.firmware = v; }},
    {"SecondVersion", 4, [](S& s, const std::string& v) { s.versions.second = v; }},
    {"ThirdVersion", 4, [](S& s, const std::string& v) { s.versions.third = v; }},
    {"FourthVersion", 4, [](S& s, const std::string& v) { s.versions.fourth = v; }},
    {"FifthVersion", 4, [](S& s, const std::string& v) { s.versions.fifth = v; }},
    {"FirmwareRevision", 1, [](S& s, const std::string& v) { s.board.firmware_revision = uint8_t(v.empty() ? 0 : v[0]); }},
    {"IdentityText", 16, [](S& s, const std::string& v) { s.identity_text = v; }},
};

// A byte-list key: LoadByteLists resizes every value to count first, so each apply's copy_n of
// count bytes stays within the vector.
struct BytesKey {
  const char* name;
  size_t count;
  void (*apply)(S&, const std::vector<uint8_t>&);
};

const BytesKey kBytesKeys[] = {
    {"StatusBytes", 4, [](S& s, const std::vector<uint8_t>& v) { std::copy_n(v.begin(), 4, s.status.bytes.begin()); }},
    {"Caution", 6,
     [](S& s, const std::vector<uint8_t>& v) {
       // The six bytes fill a CautionReport that ForcedCautions turns into s.caution, replacing
       // the whole caution set, roller members included.
       CautionReport report;
       std::copy_n(v.begin(), report.size(), report.begin());
       s.caution = ForcedCautions(report);
     }},
    {"FlatbedStatusBytes", 4,
     [](S& s, const std::vector<uint8_t>& v) { std::copy_n(v.begin(), 4, s.flatbed.status.bytes.begin()); }},
    {"IndividualSettings", 4,
     [](S& s, const std::vector<uint8_t>& v) { std::copy_n(v.begin(), 4, s.individual_settings.begin()); }},
};

// A roller byte of the caution report: forced to a value, or "auto", following the counts.
struct RollerKey {
  // Pointer to the roller member of Cautions that the edit assigns inside s.caution.
  const char* name;
  std::optional<uint8_t> Cautions::*forced;
};

const RollerKey kRollerKeys[] = {
    {"CleanRollerCaution", &Cautions::clean_roller},
    {"ReplaceRollerCaution", &Cautions::replace_roller},
};

// Wrapping the optional tells "auto" (empty forced) apart from a failed parse (no RollerSetting at
// all).
struct RollerSetting {
  std::optional<uint8_t> forced;  // nullopt: "auto"
};

// Trimmed, case-insensitive "auto" gives an empty forced value; otherwise the text goes through
// ParseNumber with limit 0xFF, so "AUTO " means auto and "12" forces 12.
std::optional<RollerSetting> ParseRollerSetting(std::string_view text) {
  if (platform::text::EqualsIgnoreCase(platform::text::Trim(text), "auto")) return RollerSetting{};
  const std::optional<uint64_t> n = ParseNumber(text, 0xFF);
  if (!n) return std::nullopt;
  return RollerSetting{static_cast<uint8_t>(*n)};
}

// Only keys the reader returns a value for produce an edit; missing keys leave the state
// untouched.
void LoadNumbers(const ScenarioReader& r, StateChange& c) {
  for (const NumberKey& key : kNumberKeys)
    if (auto v = r.Number<uint64_t>(key.name, key.max)) c.edits.push_back([apply = key.apply, v = *v](S& s) { apply(s, v); });
}

void LoadTexts(const ScenarioReader& r, StateChange& c) {
  for (const TextKey& key : kTextKeys) {
    std::optional<std::string> v = r.Text(key.name);
    if (!v) continue;
    // For example, Firmware "12345" becomes "1234" with a warning.
    if (v->size() > key.width) {
      r.Warn(platform::Format("%s has more than %zu characters: cut", key.name, key.width));
      v->resize(key.width);
    }
    c.edits.push_back([apply = key.apply, v = *v](S& s) { apply(s, v); });
  }
}

void LoadByteLists(const ScenarioReader& r, StateChange& c) {
  for (const BytesKey& key : kBytesKeys) {
    std::optional<std::vector<uint8_t>> v = r.Bytes(key.name);
    if (!v) continue;
    // Wrong lengths are only warned about; the resize always runs, so "01 02" for StatusBytes
    // becomes 01 02 00 00 and extra bytes are dropped.
    if (v->size() != key.count) r.Warn(platform::Format("%s takes %zu bytes: cut or zero-filled", key.name, key.count));
    v->resize(key.count);
    c.edits.push_back([apply = key.apply, v = *v](S& s) { apply(s, v); });
  }
}

// After Caution, so that a roller key of the same section wins over it.
void LoadRollerCautions(const ScenarioReader& r, StateChange& c) {
  for (const RollerKey& key : kRollerKeys) {
    // A value that fails ParseRollerSetting yields nothing and no edit; "auto" assigns nullopt to
    // the member.
    const auto v = r.Get<RollerSetting>(key.name, "a number up to 255 or auto", ParseRollerSetting);
    if (v) c.edits.push_back([member = key.forced, forced = v->forced](S& s) { s.caution.*member = forced; });
  }
}

// The data type of a prefixed key, two hex digits with or without 0x.
std::optional<uint8_t> DataTypeOf(const ScenarioReader& r, const std::string& key, std::string_view prefix) {
  // The text after the prefix must parse to exactly one byte: "1A" gives 0x1A, while "1A2B" or an
  // empty suffix warns and yields nothing.
  const auto hex = ParseHexBytes(std::string_view(key).substr(prefix.size()));
  if (hex && hex->size() == 1) return (*hex)[0];
  r.Warn("key " + key + ": expected a hex data type after the dot, ignored");
  return std::nullopt;
}

void LoadLengths(const ScenarioReader& r, DeviceBuilder& d) {
  // Every key is tested against both prefixes, each tied to its opcode.
  for (const std::string& key : r.Keys()) {
    for (auto [prefix, opcode] : {std::pair{kReadLengthPrefix, kOpVendorRead}, std::pair{kWriteLengthPrefix, kOpVendorWrite}}) {
      if (!StartsWithIgnoreCase(key, prefix)) continue;
      const std::optional<uint8_t> type = DataTypeOf(r, key, prefix);
      // The length list is read even when the data type is invalid, but only a pair of valid
      // results reaches the builder.
      std::optional<std::vector<uint32_t>> lengths = r.Get<std::vector<uint32_t>>(
          key, "lengths such as 16,24 or any", [](std::string_view v) { return ParseLengths(v); });
      // Lengths go straight to the builder rather than into the deferred edits.
      if (type && lengths) d.AcceptLengths(opcode, *type, std::move(*lengths));
    }
  }
}

void LoadReadBlocks(const ScenarioReader& r, StateChange& c) {
  for (const std::string& key : r.Keys()) {
    if (!StartsWithIgnoreCase(key, kReadPrefix)) continue;
    const std::optional<uint8_t> type = DataTypeOf(r, key, kReadPrefix);
    auto bytes = r.Bytes(key);
    // A later block for the same data type replaces an earlier one in vendor_reads.
    if (type && bytes) c.edits.push_back([type = *type, bytes = *bytes](S& s) { s.vendor_reads[type] = bytes; });
  }
}

struct StreakKey {
  const char* name;
  Side side;
};

const StreakKey kStreakKeys[] = {{"FrontStreaks", kFront}, {"BackStreaks", kBack}};

// One streak column: a pixel at 600 dpi and a red, green and blue amount.
struct StreakColumn {
  uint32_t pixel;
  std::array<int, 3> deltas;
};

// Always returns at least one part: "" gives one empty part, "a,,b" gives "a", "" and "b", and a
// trailing separator adds an empty last part.
std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// The sign is read and stripped before ParseNumber sees the digits with limit 255, so "-12" gives
// -12 and "+6" gives 6.
std::optional<int> ParseAmount(std::string_view text) {
  text = platform::text::Trim(text);
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  const std::optional<uint64_t> n = ParseNumber(text, 255);
  if (!n) return std::nullopt;
  return negative ? -static_cast<int>(*n) : static_cast<int>(*n);
}

// "1200:-12, 2400:6/6/-4": 600-dpi pixels, each with one amount for all three
// channels or red/green/blue.
std::optional<std::vector<StreakColumn>> ParseStreaks(std::string_view text) {
  // Empty items are skipped, so "" or "1200:-12," parse; any item without a colon or with a bad
  // amount fails the whole text.
  std::vector<StreakColumn> columns;
  for (std::string_view item : SplitAt(text, ',')) {
    item = platform::text::Trim(item);
    if (item.empty()) continue;
    const size_t colon = item.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::optional<uint64_t> pixel = ParseNumber(platform::text::Trim(item.substr(0, colon)), 0xFFFF);
    std::vector<int> deltas;
    for (std::string_view part : SplitAt(item.substr(colon + 1), '/')) {
      const std::optional<int> n = ParseAmount(part);
      if (!n) return std::nullopt;
      deltas.push_back(*n);
    }
    // "1200:-12" widens to -12 for all three channels; a count of 2 or 4 amounts is rejected.
    if (!pixel || (deltas.size() != 1 && deltas.size() != 3)) return std::nullopt;
    if (deltas.size() == 1) deltas.assign(3, deltas[0]);
    columns.push_back({static_cast<uint32_t>(*pixel), {deltas[0], deltas[1], deltas[2]}});
  }
  return columns;
}

void LoadStreaks(const ScenarioReader& r, StateChange& c) {
  for (const StreakKey& key : kStreakKeys) {
    const auto columns = r.Get<std::vector<StreakColumn>>(key.name, "pixel:amount or pixel:red/green/blue, comma-separated",
                                                          ParseStreaks);
    if (!columns) continue;
    // The edit reads s.flash_layout when it runs and writes the columns in order, so a later
    // column at the same pixel overwrites an earlier one.
    c.edits.push_back([side = key.side, columns = *columns](S& s) {
      for (const StreakColumn& column : columns) PutStreak(s.flash.writable(), s.flash_layout, side, column.pixel, column.deltas);
    });
  }
}

void LoadCompatibleMode(const ScenarioReader& r, StateChange& c) {
  // Both codes are limited to 255; answers_compatible_mode is set at load time, not deferred like
  // the codes.
  const auto p = r.Pair("CompatibleMode", 255, true);
  if (!p) return;
  const std::array<uint8_t, 2> codes = {static_cast<uint8_t>(p->first), static_cast<uint8_t>(p->second)};
  c.edits.push_back([codes](S& s) { s.compatible_mode = codes; });
  c.answers_compatible_mode = true;
}

}  // namespace

// The order of the loaders is the order of the edits, which is why the roller loader follows the
// byte lists holding Caution.
StateChange LoadStateChange(const ScenarioReader& r) {
  StateChange change;
  LoadCompatibleMode(r, change);
  LoadNumbers(r, change);
  LoadTexts(r, change);
  LoadByteLists(r, change);
  LoadRollerCautions(r, change);
  LoadReadBlocks(r, change);
  LoadStreaks(r, change);
  return change;
}

// The model is set on the builder before the state change is handed over; accepted lengths come
// last.
void LoadStateKeys(const ScenarioReader& r, DeviceBuilder& d) {
  if (auto model = r.Number<uint8_t>("Model")) d.Model(*model);
  d.Change(LoadStateChange(r));
  LoadLengths(r, d);
}

// Lower-case names, with "model" added; prefixed data-type keys are not part of the set.
std::set<std::string> DeviceKeyNames() {
  std::set<std::string> names = StateKeyNames();
  names.insert("model");
  return names;
}

// "compatiblemode" is added by hand because that key has no table entry.
std::set<std::string> StateKeyNames() {
  std::set<std::string> names = {"compatiblemode"};
  for (const NumberKey& key : kNumberKeys) names.insert(platform::text::ToLowerAscii(key.name));
  for (const TextKey& key : kTextKeys) names.insert(platform::text::ToLowerAscii(key.name));
  for (const BytesKey& key : kBytesKeys) names.insert(platform::text::ToLowerAscii(key.name));
  for (const RollerKey& key : kRollerKeys) names.insert(platform::text::ToLowerAscii(key.name));
  for (const StreakKey& key : kStreakKeys) names.insert(platform::text::ToLowerAscii(key.name));
  return names;
}

}  // namespace emulator
