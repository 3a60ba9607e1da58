// The document area of a white test sheet on the scanner's dark background: its
// top and bottom lines by the margins, its left and right columns by the dark edges,
// and the average of every pixel column over the lines used.
#pragma once
#include <cstddef>
#include <cstdint>

namespace shading {

struct DocumentArea {
  unsigned top = 0;
  unsigned bottom = 0;
  unsigned left = 0;
  unsigned right = 0;
};

// 24-bit rows in blue-green-red order, the first line read first.
struct ImageView {
  const uint8_t* rows = nullptr;
  size_t row_length = 0;
  unsigned width = 0;
  unsigned height = 0;
  const uint8_t* Pixel(unsigned line, unsigned column) const { return rows + line * row_length + column * 3; }
};

// One array per channel, `width` elements each; averages (0-255) after the analysis.
struct ColumnAverages {
  uint32_t* red = nullptr;
  uint32_t* green = nullptr;
  uint32_t* blue = nullptr;
};

enum class SheetSide { kFront, kBack };

// Finds the area of one side at x and y resolution; false when the image is too
// small, an edge is followed by more than 80 dark columns, or the area is too narrow.
// The averages are filled whenever the margins allow lines to be used.
bool FindDocumentArea(const ImageView& image, SheetSide side, int x_resolution, int y_resolution,
                      const ColumnAverages& averages, DocumentArea& area);

}  // namespace shading
