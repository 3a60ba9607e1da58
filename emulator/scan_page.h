// The page a SCAN starts: each side's geometry from its window, the sheet on the
// dark background, every column's white from the coefficients in use, a little
// seeded noise; read by the host in the order a duplex scanner delivers it.
#pragma once
#include <cstdint>
#include <span>

#include "emulator/scanner_state.h"
#include "emulator/white_coefficients.h"

namespace emulator {

constexpr uint32_t kScannerBuffer = 0x400000;  // 4 MiB of image memory, shared by the sides read
constexpr uint8_t kPaperWhite = 232;
constexpr uint8_t kBackground = 24;
constexpr uint32_t kA4Width = 9921;  // 1/1200 inch

// The plane of the half the shading source selects, for a read at dpi.
CoefficientPlane PlaneInUse(const ScannerState& state, Side side, int channel, uint32_t dpi);

// Sets up the sides that have a window from the state (coefficients, sheet, seed).
void StartPage(ScannerState& state);

// Bytes of the side the host can read now. Both sides are scanned together: a side
// runs ahead of the other by at most its share of the scanner's memory, so a host
// that keeps reading one side gets a short chunk and must read the other.
uint64_t Readable(const ScanState& scan, Side side);

// Writes the side's image bytes from offset `from` on into out, line by line from
// the row templates; no call per pixel.
void RenderPage(const SidePage& page, uint64_t from, std::span<uint8_t> out);

}  // namespace emulator
