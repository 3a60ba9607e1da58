// The white shading coefficients a scanner applies to its pixel columns: where they
// lie in the two layouts of the flash area, the values its sensor calls for, and how
// far a column reads off when its coefficient differs from them.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "emulator/scanner_state.h"

namespace emulator {

enum Side : size_t { kFront = 0, kBack = 1 };

// One channel's white coefficients of one side, in one half of the flash area.
struct CoefficientPlane {
  FlashLayout layout = FlashLayout::kOne;
  uint32_t half = 0;          // 0 factory, kFlashSize / 2 user
  Side side = kFront;
  int channel = 0;            // 0 red, 1 green, 2 blue
  uint32_t plane_dpi = 600;   // layout 2: 300 or 600
  uint32_t elements = 0;      // 6144 in layout 1; 2592 or 5184 in layout 2
  uint32_t first_pixel_element = 0;  // layout 1: pixel 0 uses element 24
};

// The plane a read at dpi uses from the half the shading source selects.
CoefficientPlane PlaneFor(FlashLayout layout, uint8_t shading_source, Side side, int channel, uint32_t dpi);
// The element pixel uses in a read at dpi; nullopt past the plane's end.
std::optional<uint32_t> ElementOfPixel(const CoefficientPlane& plane, uint32_t pixel, uint32_t dpi);

uint16_t Coefficient(std::span<const uint8_t> flash, const CoefficientPlane& plane, uint32_t element);
void SetCoefficient(std::span<uint8_t> flash, const CoefficientPlane& plane, uint32_t element, uint16_t value);

// What the sensor calls for: a gentle bowl across the sensor, a little apart per
// channel and side, the same in both halves of a new scanner.
uint16_t SensorCoefficient(const CoefficientPlane& plane, uint32_t element);
// The white level of a coefficient, times 100 (10-bit scale).
constexpr int32_t WhiteLevel(uint16_t coefficient) { return 52377600 / (int32_t{coefficient} + 512); }
// How far, in 8-bit steps, a column reads brighter (positive) or darker than white
// when its coefficient is g instead of the sensor's: one step per 1023 / 255 of the
// level, the scale the shading revision corrects by.
int ColumnDeviation(uint16_t g, uint16_t sensor);

// Every white coefficient of both halves at the sensor's value.
void FillSensorCoefficients(std::span<uint8_t> flash, FlashLayout layout);
// Makes the column of a 600-dpi pixel read off by deltas (red, green, blue; 8-bit
// steps, negative darker) in both halves: the coefficient of its element in
// layout 1 (pixel + 24), of both resolutions' planes in layout 2 (pixel, pixel / 2).
void PutStreak(std::span<uint8_t> flash, FlashLayout layout, Side side, uint32_t pixel600,
               const std::array<int, 3>& deltas);

}  // namespace emulator
