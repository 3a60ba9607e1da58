/*
 * Stores 10-bit shading coefficients, three to a little-endian 32-bit word, in a flash image split
 * into two halves, where shading_source 1 selects the upper half. Two layouts place the words
 * differently; SlotOf turns a plane and element into a byte offset and bit shift. PlaneFor and
 * ElementOfPixel locate the element for a pixel at a resolution; Coefficient and SetCoefficient
 * read and write it. FillSensorCoefficients writes a bowl-shaped sensor profile into every plane,
 * and PutStreak moves single columns away from that profile.
 */
#include "emulator/white_coefficients.h"

#include <algorithm>
#include <cmath>

#include "platform/bytes.h"

namespace emulator {
namespace {

constexpr uint32_t kHalf = kFlashSize / 2;
constexpr uint32_t kLayoutOneElements = 6144;
constexpr uint32_t kLayoutOneOffset = 24;
constexpr uint32_t kCoefficientMask = 0x3FF;
// An 8-bit amount d becomes d * kLevelPer8BitStep / 255 level units: 12 gives 1227600 / 255 =
// 4814.
constexpr int32_t kLevelPer8BitStep = 102300;  // / 255: 100 times the 10-bit step

struct Slot {
  uint32_t byte;
  int shift;
};

// Layout 1: tables A (front) and C (back), one element of the three planes a word.
Slot LayoutOneSlot(const CoefficientPlane& p, uint32_t element) {
  // For example, back element 10 sits at 0x10028, front element 100 at 0x8190, and front element
  // 4100 at 0x4010; channel 2 uses bits 20 to 29.
  uint32_t offset;
  if (p.side == kBack) {
    offset = 0x10000 + 4 * element;
  } else {
    offset = element < 4096 ? 0x8000 + 4 * element : 0x4000 + 4 * (element - 4096);
  }
  return {p.half + offset, 10 * p.channel};
}

// Layout 2: planes of n values, word w holding elements w, w + n / 3 and w + 2n / 3.
Slot LayoutTwoSlot(const CoefficientPlane& p, uint32_t element) {
  // For example, a 300-dpi plane has 2592 elements, so a third is 864 and element 900 lands in
  // word 36 at shift 10; the back side adds 0x7000 and each channel 0x1C00.
  const uint32_t block = p.half + (p.plane_dpi == 600 ? 0x10000 : 0);
  const uint32_t plane = block + (p.side == kBack ? 0x7000 : 0) + 0x1C00 * p.channel;
  const uint32_t third = p.elements / 3;
  return {plane + 4 * (element % third), static_cast<int>(10 * (element / third))};
}

Slot SlotOf(const CoefficientPlane& p, uint32_t element) {
  return p.layout == FlashLayout::kOne ? LayoutOneSlot(p, element) : LayoutTwoSlot(p, element);
}

// Layout one returns the same plane twice, so any dpi finds it; layout two gives the 300-dpi plane
// first and the 600-dpi plane second.
std::array<CoefficientPlane, 2> PlanesOfHalf(FlashLayout layout, uint32_t half, Side side, int channel) {
  if (layout == FlashLayout::kOne) {
    CoefficientPlane p{layout, half, side, channel, 600, kLayoutOneElements, kLayoutOneOffset};
    return {p, p};
  }
  return {CoefficientPlane{layout, half, side, channel, 300, 2592, 0},
          CoefficientPlane{layout, half, side, channel, 600, 5184, 0}};
}

}  // namespace

CoefficientPlane PlaneFor(FlashLayout layout, uint8_t shading_source, Side side, int channel, uint32_t dpi) {
  const uint32_t half = shading_source == 1 ? kHalf : 0;
  const auto planes = PlanesOfHalf(layout, half, side, channel);
  return dpi <= 300 ? planes[0] : planes[1];
}

// The 64-bit product avoids overflow. In layout one, pixel 1200 at 600 dpi becomes element 1200 +
// 24 = 1224; an element past the plane's end yields nothing.
std::optional<uint32_t> ElementOfPixel(const CoefficientPlane& plane, uint32_t pixel, uint32_t dpi) {
  if (dpi == 0) return std::nullopt;
  const uint64_t element = uint64_t{pixel} * plane.plane_dpi / dpi + plane.first_pixel_element;
  if (element >= plane.elements) return std::nullopt;
  return static_cast<uint32_t>(element);
}

uint16_t Coefficient(std::span<const uint8_t> flash, const CoefficientPlane& plane, uint32_t element) {
  const Slot slot = SlotOf(plane, element);
  // Words beyond the image read as 0, and SetCoefficient ignores them, so a short image is never
  // overrun.
  if (slot.byte + 4 > flash.size()) return 0;
  return static_cast<uint16_t>(platform::bytes::GetLE32(&flash[slot.byte]) >> slot.shift & kCoefficientMask);
}

void SetCoefficient(std::span<uint8_t> flash, const CoefficientPlane& plane, uint32_t element, uint16_t value) {
  const Slot slot = SlotOf(plane, element);
  if (slot.byte + 4 > flash.size()) return;
  uint32_t word = platform::bytes::GetLE32(&flash[slot.byte]);
  // Only the element's 10 bits are cleared and refilled; the value is masked so the word's other
  // two elements stay intact.
  word &= ~(kCoefficientMask << slot.shift);
  word |= (uint32_t{value} & kCoefficientMask) << slot.shift;
  platform::bytes::PutLE32(&flash[slot.byte], word);
}

uint16_t SensorCoefficient(const CoefficientPlane& plane, uint32_t element) {
  static constexpr int kChannelOffset[3] = {0, 8, -10};
  // u runs from about -1 at the first element to about 1 at the last, so the bowl is 0 at the
  // centre and 36 at the edges: the front green centre gives 508, a back blue edge gives 530.
  const double u = (2.0 * element + 1) / plane.elements - 1;  // -1 .. 1 across the sensor
  const int bowl = static_cast<int>(std::lround(36 * u * u));
  return static_cast<uint16_t>(500 + kChannelOffset[plane.channel] + (plane.side == kBack ? 4 : 0) + bowl);
}

int ColumnDeviation(uint16_t g, uint16_t sensor) {
  const int64_t difference = int64_t{WhiteLevel(sensor)} - WhiteLevel(g);
  const int64_t scaled = difference * 255;
  // Rounded to the nearest step, halves away from zero.
  return static_cast<int>((scaled + (scaled >= 0 ? kLevelPer8BitStep / 2 : -kLevelPer8BitStep / 2)) / kLevelPer8BitStep);
}

// In layout one both planes of a half are the same, so each element is written twice with the same
// value.
void FillSensorCoefficients(std::span<uint8_t> flash, FlashLayout layout) {
  for (uint32_t half : {0u, kHalf})
    for (Side side : {kFront, kBack})
      for (int channel = 0; channel < 3; ++channel)
        for (const CoefficientPlane& plane : PlanesOfHalf(layout, half, side, channel))
          for (uint32_t e = 0; e < plane.elements; ++e) SetCoefficient(flash, plane, e, SensorCoefficient(plane, e));
}

void PutStreak(std::span<uint8_t> flash, FlashLayout layout, Side side, uint32_t pixel600,
               const std::array<int, 3>& deltas) {
  for (uint32_t half : {0u, kHalf}) {
    for (int channel = 0; channel < 3; ++channel) {
      // Channels with a zero amount are left as they are.
      if (deltas[channel] == 0) continue;
      for (const CoefficientPlane& plane : PlanesOfHalf(layout, half, side, channel)) {
        const std::optional<uint32_t> element = ElementOfPixel(plane, pixel600, 600);
        if (!element) continue;
        // A darker column has a white level too high by the matching amount.
        const int64_t level = int64_t{WhiteLevel(SensorCoefficient(plane, *element))} -
                              int64_t{deltas[channel]} * kLevelPer8BitStep / 255;
        // A level of 102300 gives 512 - 512 = 0; a level of zero or below gives 1023, and every
        // result is clamped to 0..1023.
        const double g = level > 0 ? 52377600.0 / double(level) - 512 : 1023;
        SetCoefficient(flash, plane, *element, static_cast<uint16_t>(std::clamp<long>(std::lround(g), 0, 1023)));
      }
    }
  }
}

}  // namespace emulator
