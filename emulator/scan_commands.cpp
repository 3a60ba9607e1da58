// Scanning: windows per side, a SCAN that takes a sheet from the tray, buffer
// status, image geometry, and the page read in chunks in duplex order, each side
// ending with end-of-medium and the residue. READ(10) also answers the
// configuration block.
#include <algorithm>

#include "emulator/command_handlers.h"
#include "emulator/scan_page.h"
#include "platform/bytes.h"

namespace emulator {
namespace {

namespace bytes = platform::bytes;

// 72 bytes are an 8-byte header followed by one 64-byte window descriptor; SET WINDOW accepts only
// this length or 0.
constexpr uint32_t kSetWindowListLength = 72;
constexpr uint16_t kDescriptorLength = 64;
constexpr uint32_t kBufferStatusLength = 12;
constexpr uint32_t kImageInfoLength = 16;
constexpr uint16_t kFrontQualifier = 0x00;
constexpr uint16_t kBackQualifier = 0x80;
constexpr uint8_t kBackWindow = 0x80;
constexpr uint32_t kUnitsPerInch = 1200;
constexpr uint8_t kAscNoPaper = 0x3A;

struct Geometry {
  uint32_t pixels = 0;
  uint32_t lines = 0;
  uint32_t bits_per_pixel = 0;
  // Each line is rounded up to whole bytes before it is multiplied by the line count: 2480 pixels
  // at 1 bit make 310 bytes a line.
  uint64_t Bytes() const { return (uint64_t{pixels} * bits_per_pixel + 7) / 8 * lines; }
};

using Descriptor = std::array<uint8_t, kWindowDescriptorSize>;

// Width (bytes 14-17) and length (bytes 18-21) are in 1/1200 inch and are scaled by the x and y
// resolution at bytes 2 and 4. A width of 9921 at 300 dpi gives 9921 * 300 / 1200 = 2480 pixels,
// with the fraction dropped.
Geometry GeometryOf(const Descriptor& d) {
  const uint64_t x_resolution = bytes::GetBE16(&d[2]);
  const uint64_t y_resolution = bytes::GetBE16(&d[4]);
  Geometry g;
  g.pixels = static_cast<uint32_t>(bytes::GetBE32(&d[14]) * x_resolution / kUnitsPerInch);
  g.lines = static_cast<uint32_t>(bytes::GetBE32(&d[18]) * y_resolution / kUnitsPerInch);
  g.bits_per_pixel = d[26];
  return g;
}

// A window with a zero resolution, zero size or another pixel depth is refused, so every stored
// window has a nonzero size.
bool ValidDescriptor(const Descriptor& d) {
  const uint8_t bits = d[26];
  return (d[0] == 0 || d[0] == kBackWindow) && bytes::GetBE16(&d[2]) != 0 && bytes::GetBE16(&d[4]) != 0 &&
         bytes::GetBE32(&d[14]) != 0 && bytes::GetBE32(&d[18]) != 0 &&
         (bits == 1 || bits == 4 || bits == 8 || bits == 24);
}

// The caller must pass only positions inside the CDB, because the bytes are read without a length
// check.
bool BytesClear(const uint8_t* cdb, std::initializer_list<int> positions) {
  return std::all_of(positions.begin(), positions.end(), [cdb](int i) { return cdb[i] == 0; });
}

// The side a qualifier names; nullopt for any other value.
std::optional<Side> SideOf(uint16_t qualifier) {
  if (qualifier == kFrontQualifier) return kFront;
  if (qualifier == kBackQualifier) return kBack;
  return std::nullopt;
}

// nullopt lets the command go on. An unknown side is an invalid CDB field, and the back is a
// sequence error when the configuration has no back unit.
std::optional<CommandAnswer> RefuseSide(const CommandContext& c, std::optional<Side> side) {
  if (!side) return Refuse(kAscInvalidFieldInCdb);
  if (*side == kBack && c.state.config.one_sided) return Refuse(kAscCommandSequence, kAscqNoBackUnit);
  return std::nullopt;
}

}  // namespace

CommandAnswer SetWindow(CommandContext& c, const CommandInput& in) {
  if (!BytesClear(in.cdb, {1, 2, 3, 4, 5, 9})) return Refuse(kAscInvalidFieldInCdb);
  const uint32_t length = TransferLength(in);
  if (length == 0) return {};  // no window: the ones set stay
  if (length != kSetWindowListLength) return Refuse(kAscInvalidFieldInCdb);
  const std::vector<uint8_t> list = DataOut(in, kSetWindowListLength);
  Descriptor descriptor;
  // The descriptor follows the 8-byte header, and header bytes 6-7 must give its length of 64.
  std::copy_n(list.begin() + 8, descriptor.size(), descriptor.begin());
  if (bytes::GetBE16(&list[6]) != kDescriptorLength || !ValidDescriptor(descriptor))
    return Refuse(kAscInvalidFieldInParameters);
  // ValidDescriptor allows only 0 and kBackWindow in byte 0, so any value other than the back
  // marker means the front.
  const Side side = descriptor[0] == kBackWindow ? kBack : kFront;
  if (std::optional<CommandAnswer> refused = RefuseSide(c, side)) return *refused;
  c.state.scan.windows[side] = descriptor;
  c.state.scan.last_window = descriptor;
  return {};
}

CommandAnswer Scan(CommandContext& c, const CommandInput& in) {
  if (!BytesClear(in.cdb, {1, 2, 3, 4, 5})) return Refuse(kAscInvalidFieldInCdb);
  ScanState& scan = c.state.scan;
  // A tray counted down to zero answers like an empty one: a medium error with the no-paper ASC.
  // An unset count never equals zero here.
  if (!scan.paper_loaded || scan.sheets == 0u) return {0, Sense{kSenseMediumError, kAscNoPaper, 0, 0, false, false}};
  if (!scan.windows[kFront]) return Refuse(kAscCommandSequence);
  if (scan.sheets) --*scan.sheets;
  // scans is incremented before StartPage because the page seed mixes it in, so each SCAN gets
  // fresh noise.
  ++scan.scans;
  StartPage(c.state);
  scan.page_started = true;
  return {};
}

CommandAnswer GetDataBufferStatus(CommandContext& c, const CommandInput& in) {
  if (!BytesClear(in.cdb, {1, 2, 3, 4, 5, 9}) || TransferLength(in) != kBufferStatusLength)
    return Refuse(kAscInvalidFieldInCdb);
  const ScanState& scan = c.state.scan;
  // The readable bytes of both sides count as filled, capped at the scanner memory: 5 MiB waiting
  // reports 4 MiB filled and 0 free.
  const uint64_t waiting = Readable(scan, kFront) + Readable(scan, kBack);
  const uint32_t filled = static_cast<uint32_t>(std::min<uint64_t>(waiting, kScannerBuffer));
  Block out(kBufferStatusLength);
  bytes::PutBE24(&out[0], kBufferStatusLength - 3);  // the bytes that follow
  bytes::PutBE24(&out[6], kScannerBuffer - filled);
  bytes::PutBE24(&out[9], filled);
  return Reply(in, out);
}

CommandAnswer ReadImageInfo(CommandContext& c, const CommandInput& in) {
  // Only CDB byte 5 gives the side, so the qualifier can only match as 0 for the front or 0x80 for
  // the back.
  const std::optional<Side> side = SideOf(in.cdb[5]);
  if (std::optional<CommandAnswer> refused = RefuseSide(c, side)) return *refused;
  const auto& window = c.state.scan.windows[*side];
  // A side without a window reports 0 pixels and 0 lines instead of being refused.
  const Geometry geometry = window ? GeometryOf(*window) : Geometry{};
  Block out(kImageInfoLength);
  bytes::PutBE32(&out[0], geometry.pixels);
  bytes::PutBE32(&out[4], geometry.lines);
  return Reply(in, out);
}

// A read the side cannot fill ends short with incorrect length and the residue; the
// read that delivers the side's last byte, and every read after it, with end-of-medium.
CommandAnswer ReadImageData(CommandContext& c, const CommandInput& in) {
  const std::optional<Side> side = SideOf(bytes::GetBE16(in.cdb + 4));
  if (std::optional<CommandAnswer> refused = RefuseSide(c, side)) return *refused;
  ScanState& scan = c.state.scan;
  if (!scan.page_started || !scan.windows[*side]) return Refuse(kAscCommandSequence);
  const uint32_t wanted = TransferLength(in);
  SidePage& page = scan.page[*side];
  // sent is what the request accounts for. placed limits it further to the host's buffer, and only
  // the placed bytes are rendered and counted in the answer.
  const uint32_t sent = static_cast<uint32_t>(std::min<uint64_t>(wanted, Readable(scan, *side)));
  const size_t placed = std::min<size_t>(sent, in.data_in.size());
  RenderPage(page, page.served, in.data_in.first(placed));
  page.served += sent;
  CommandAnswer answer{static_cast<uint32_t>(placed), std::nullopt};
  const bool finished = page.served >= page.Bytes();
  // With 65536 bytes wanted and 40000 readable, 40000 are sent with a residue of 25536 and
  // incorrect length. Once served reaches the side's size, every later read sends 0, the residue
  // is the whole request and end-of-medium stays set.
  const uint32_t residue = wanted - sent;
  if (finished || residue != 0) answer.sense = Sense{kSenseNoSense, 0, 0, residue, finished, residue != 0};
  return answer;
}

CommandAnswer ReadConfiguration(CommandContext& c, const CommandInput& in) {
  return Reply(in, ConfigurationBytes(c.state, c.profile.model_code));
}

}  // namespace emulator
