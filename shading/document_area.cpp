#include "shading/document_area.h"

#include <algorithm>

namespace shading {
namespace {

constexpr unsigned kSearchColumns = 628;  // not scaled with the resolution
constexpr unsigned kEdgeGap = 10;
constexpr unsigned kLongestDarkRun = 80;
constexpr uint32_t kDarkBelow = 128;

bool Dark(const uint8_t* bgr) { return bgr[0] < kDarkBelow && bgr[1] < kDarkBelow && bgr[2] < kDarkBelow; }

bool DarkAverage(const ColumnAverages& a, unsigned column) {
  return a.red[column] < kDarkBelow && a.green[column] < kDarkBelow && a.blue[column] < kDarkBelow;
}

// The scan of the edge columns, from the outside in. Until a first dark pixel is
// counted (in any line) only one close to the outside counts and one further in
// ends the line; after that a line counts its dark pixels up to its first light one.
// Returns the innermost counted column's distance from the outside, or nothing.
struct EdgeSearch {
  bool counted = false;
  unsigned innermost = 0;

  void Line(const ImageView& image, unsigned line, unsigned first_dark_limit, bool from_right) {
    const unsigned reach = std::min(kSearchColumns, image.width);
    for (unsigned step = 0; step < reach; ++step) {
      const unsigned column = from_right ? image.width - 1 - step : step;
      const bool dark = Dark(image.Pixel(line, column));
      if (counted) {
        if (!dark) return;
      } else if (dark) {
        if (step >= first_dark_limit) return;
        counted = true;
      } else {
        continue;
      }
      innermost = std::max(innermost, step);
    }
  }
};

unsigned LeftEdge(const ImageView& image, unsigned top, unsigned bottom, int x_resolution) {
  EdgeSearch search;
  const unsigned limit = static_cast<unsigned>(x_resolution * 40 / 600);
  for (unsigned line = top; line < bottom; ++line) search.Line(image, line, limit, false);
  return search.innermost != 0 ? search.innermost + kEdgeGap : 0;
}

unsigned RightEdge(const ImageView& image, unsigned top, unsigned bottom, int x_resolution) {
  const unsigned last = image.width - 1;
  if (last < kSearchColumns - 1) return last;
  EdgeSearch search;
  // "Above column W - X x 40 / 600": within that many steps of the last column.
  const unsigned outer = static_cast<unsigned>(std::max(x_resolution * 40 / 600, 1));
  const unsigned limit = outer - 1;
  for (unsigned line = top; line < bottom; ++line) search.Line(image, line, limit, true);
  if (!search.counted) return last;
  const unsigned edge = last - search.innermost;
  return edge < last ? edge - kEdgeGap : edge;
}

void Average(const ImageView& image, unsigned top, unsigned bottom, const ColumnAverages& a) {
  std::fill_n(a.red, image.width, 0);
  std::fill_n(a.green, image.width, 0);
  std::fill_n(a.blue, image.width, 0);
  for (unsigned line = top; line < bottom; ++line) {
    const uint8_t* p = image.Pixel(line, 0);
    for (unsigned x = 0; x < image.width; ++x, p += 3) {
      a.blue[x] += p[0];
      a.green[x] += p[1];
      a.red[x] += p[2];
    }
  }
  const unsigned used = bottom - top;
  for (unsigned x = 0; x < image.width; ++x) {
    a.red[x] /= used;
    a.green[x] /= used;
    a.blue[x] /= used;
  }
}

// The dark runs that start at the edges and go towards the middle.
bool DarkRunTooLong(const ColumnAverages& a, unsigned width, unsigned left, unsigned right) {
  unsigned run = 0;
  for (unsigned x = left; x < width / 2 && DarkAverage(a, x); ++x)
    if (++run > kLongestDarkRun) return true;
  run = 0;
  for (unsigned x = right; x > width / 2 && x < width && DarkAverage(a, x); --x)
    if (++run > kLongestDarkRun) return true;
  return false;
}

// The back's right edge from the averages: the dark run at the right end, within
// the minimum width's columns.
unsigned BackRightEdge(const ColumnAverages& a, unsigned width, unsigned minimum_width, int x_resolution) {
  const unsigned last = width - 1;
  unsigned edge = last;
  for (unsigned x = last; x + minimum_width > width && DarkAverage(a, x); --x) {
    edge = x;
    if (x == 0) break;
  }
  return edge < last ? edge - static_cast<unsigned>(x_resolution * 10 / 600) : edge;
}

}  // namespace

bool FindDocumentArea(const ImageView& image, SheetSide side, int x_resolution, int y_resolution,
                      const ColumnAverages& averages, DocumentArea& area) {
  const bool front = side == SheetSide::kFront;
  const unsigned W = image.width, H = image.height;
  const unsigned margin = static_cast<unsigned>(front ? y_resolution * 708 / 600 : y_resolution * 10 / 600);
  const unsigned minimum_width = static_cast<unsigned>(x_resolution * 628 / 600);
  if (W == 0 || H < 3 * margin || W < 3 * minimum_width) return false;
  const unsigned top = margin, bottom = H - margin;
  if (top >= bottom) return false;

  const unsigned left = LeftEdge(image, top, bottom, x_resolution);
  unsigned right = front ? RightEdge(image, top, bottom, x_resolution) : 0;
  Average(image, top, bottom, averages);
  if (!front) right = BackRightEdge(averages, W, minimum_width, x_resolution);

  if (DarkRunTooLong(averages, W, left, right)) return false;
  if (right < left || right - left < minimum_width) return false;
  area = {top, bottom, left, right};
  return true;
}

}  // namespace shading
