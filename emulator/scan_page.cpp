/*
 * Builds and renders the emulated page. StartPage fixes each side's geometry and seed, and for
 * 24-bit sides it also builds row templates from the coefficients in flash. Readable limits how
 * far a side may be read against the other side's progress. RenderPage then produces the bytes
 * from a template and a per-line seed, so the image is the same however the host splits its reads.
 * StartPage must run first, because the other two read only the SidePage it fills.
 */
#include "emulator/scan_page.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/bytes.h"

namespace emulator {
namespace {

namespace bytes = platform::bytes;

constexpr uint32_t kUnitsPerInch = 1200;

using Descriptor = std::array<uint8_t, kWindowDescriptorSize>;

uint64_t Mix(uint64_t x) {  // splitmix64
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

struct Span {
  uint32_t from = 0;
  uint32_t to = 0;  // exclusive
};

// Sheet columns of a side in 1/1200 inch: the back sees the front mirrored.
Span SheetUnits(const Sheet& sheet, uint32_t front_width, Side side) {
  // With a front width of 10200 units, left = (10200 - 9921) / 2 = 139 and right = 10060. The back
  // then sees 10200 - 10060 = 140 up to 10200 - 139 = 10061.
  const uint32_t left = sheet.left.value_or(front_width > kA4Width ? (front_width - kA4Width) / 2 : 0);
  const uint32_t right = sheet.right.value_or(left + kA4Width);
  if (side == kFront) return {left, right};
  return {front_width > right ? front_width - right : 0, front_width > left ? front_width - left : 0};
}

uint32_t ToDots(uint64_t units, uint32_t dpi) { return static_cast<uint32_t>(units * dpi / kUnitsPerInch); }

// The side's two row templates: each column's white (or background) moved by what its
// coefficients make of it, kept inside 1..254 so the noise never wraps.
void BuildRows(const ScannerState& s, Side side, SidePage& p, Span columns) {
  p.paper_row.assign(p.line_bytes, 0);
  p.background_row.assign(p.line_bytes, 0);
  const std::span<const uint8_t> flash = s.flash.view();
  for (int channel = 0; channel < 3; ++channel) {
    const CoefficientPlane plane = PlaneInUse(s, side, channel, p.dpi);
    for (uint32_t x = 0; x < p.pixels; ++x) {
      int deviation = 0;
      // A pixel with no coefficient element keeps a deviation of 0.
      if (const std::optional<uint32_t> e = ElementOfPixel(plane, x, p.dpi))
        deviation = ColumnDeviation(Coefficient(flash, plane, *e), SensorCoefficient(plane, *e));
      const bool on_sheet = x >= columns.from && x < columns.to;
      // Channels are interleaved three bytes per pixel; only 24-bit sides come here, so line_bytes
      // is pixels * 3.
      const size_t at = size_t{x} * 3 + channel;
      // The background value 24 with a deviation of -30 becomes 1, not -6, so the noise step can
      // never leave the byte's range.
      p.paper_row[at] = static_cast<uint8_t>(std::clamp((on_sheet ? kPaperWhite : kBackground) + deviation, 1, 254));
      p.background_row[at] = static_cast<uint8_t>(std::clamp(kBackground + deviation, 1, 254));
    }
  }
}

// One line: the template with noise of -1, 0, 0 or +1 on every byte, the same
// whatever chunks the host reads it in.
void RenderLine(const uint8_t* row, uint32_t length, uint64_t seed, uint8_t* out) {
  uint64_t state = seed;
  // Each 64-bit draw covers 32 bytes at two bits a byte: 01 adds 1, 10 subtracts 1, and 00 or 11
  // leave the value unchanged.
  for (uint32_t i = 0; i < length; i += 32) {
    state = Mix(state);
    uint64_t r = state;
    const uint32_t n = std::min<uint32_t>(32, length - i);
    for (uint32_t j = 0; j < n; ++j, r >>= 2) out[i + j] = static_cast<uint8_t>(row[i + j] + (r & 1) - (r >> 1 & 1));
  }
}

}  // namespace

CoefficientPlane PlaneInUse(const ScannerState& s, Side side, int channel, uint32_t dpi) {
  return PlaneFor(s.flash_layout, s.shading_source, side, channel, dpi);
}

void StartPage(ScannerState& s) {
  ScanState& scan = s.scan;
  int active = 0;
  // The scanner memory is shared only among the sides that have a window.
  for (const auto& window : scan.windows) active += window ? 1 : 0;
  // The back is mirrored about the front window's width; a back-only page uses its own width
  // instead.
  const uint32_t front_width = scan.windows[kFront] ? bytes::GetBE32(&(*scan.windows[kFront])[14]) : 0;
  for (Side side : {kFront, kBack}) {
    SidePage& p = scan.page[side];
    // The reset clears served and the old templates, and a side without a window stays inactive.
    p = SidePage{};
    if (!scan.windows[side]) continue;
    const Descriptor& d = *scan.windows[side];
    const uint32_t y_dpi = bytes::GetBE16(&d[4]);
    p.active = true;
    p.dpi = bytes::GetBE16(&d[2]);
    p.pixels = ToDots(bytes::GetBE32(&d[14]), p.dpi);
    p.bits = d[26];
    p.line_bytes = static_cast<uint32_t>((uint64_t{p.pixels} * p.bits + 7) / 8);
    p.lines = ToDots(bytes::GetBE32(&d[18]), y_dpi) + scan.extra_lines;
    // A 24-bit line of 2480 pixels takes 7440 bytes. With two sides active, 4194304 / 2 / 7440
    // gives 281 lines. A line larger than its share still gets one.
    p.buffer_lines = p.line_bytes ? std::max<uint32_t>(1, kScannerBuffer / active / p.line_bytes) : 0;
    p.paper_top = std::min(p.lines, ToDots(scan.sheet.top, y_dpi));
    p.paper_bottom = scan.sheet.bottom ? std::min(p.lines, ToDots(*scan.sheet.bottom, y_dpi)) : p.lines;
    // Mixing scans and the side into the scenario seed gives each page and side their own noise,
    // repeatable for the same seed.
    p.seed = Mix(scan.noise_seed ^ Mix(uint64_t(scan.scans) << 1 | side));
    if (p.bits == 24) {
      const Span units = SheetUnits(scan.sheet, front_width ? front_width : bytes::GetBE32(&d[14]), side);
      BuildRows(s, side, p, {ToDots(units.from, p.dpi), ToDots(units.to, p.dpi)});
    }
  }
}

uint64_t Readable(const ScanState& scan, Side side) {
  const SidePage& p = scan.page[side];
  if (!scan.page_started || !p.active || p.line_bytes == 0) return 0;
  // How far the feed has gone, in this side's lines: no further than the side that
  // is furthest behind allows.
  uint64_t scanned = p.lines;
  // The loop includes the side itself, so a side is also held to its own buffered lines. With both
  // sides at 281 buffer lines and equal length, the front can read 281 lines at first. After that
  // it reads nothing until the back has been read.
  for (const SidePage& other : scan.page) {
    // A finished side no longer holds the other one back, so the remaining side can run to its
    // end.
    if (!other.active || other.line_bytes == 0 || other.served >= other.Bytes()) continue;
    const uint64_t other_lines = other.served / other.line_bytes + other.buffer_lines;
    scanned = std::min<uint64_t>(scanned, other_lines * p.lines / std::max<uint32_t>(other.lines, 1));
  }
  const uint64_t ready = std::min(p.Bytes(), scanned * p.line_bytes);
  return ready > p.served ? ready - p.served : 0;
}

void RenderPage(const SidePage& p, uint64_t from, std::span<uint8_t> out) {
  if (p.bits != 24 || p.line_bytes == 0) {
    std::fill(out.begin(), out.end(), p.bits == 1 ? 0x00 : 0xFF);  // white
    return;
  }
  std::vector<uint8_t> part;  // only for a line the chunk cuts
  size_t done = 0;
  while (done < out.size()) {
    const uint64_t line = (from + done) / p.line_bytes;
    const uint32_t offset = static_cast<uint32_t>((from + done) % p.line_bytes);
    const uint8_t* row = line >= p.paper_top && line < p.paper_bottom ? p.paper_row.data() : p.background_row.data();
    const size_t count = std::min<size_t>(p.line_bytes - offset, out.size() - done);
    const uint64_t seed = Mix(p.seed ^ line);
    // A cut line is rendered whole into part and then sliced, so its bytes match a full-line read.
    if (offset == 0 && count == p.line_bytes) {
      RenderLine(row, p.line_bytes, seed, &out[done]);
    } else {
      part.resize(p.line_bytes);
      RenderLine(row, p.line_bytes, seed, part.data());
      std::memcpy(&out[done], part.data() + offset, count);
    }
    done += count;
  }
}

}  // namespace emulator
