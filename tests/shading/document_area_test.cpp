// The document area of a sheet on the dark background: margins, edges from the
// dark columns, the limits on size and on dark runs, the back's right edge from the
// column averages.
#include <gtest/gtest.h>

#include <vector>

#include "shading/document_area.h"

namespace shading {
namespace {

constexpr uint8_t kWhite = 230, kDark = 20;

// A BGR image: dark outside the columns [left, right), white inside; columns of
// `stripe` are dark as well.
struct Image {
  unsigned width, height;
  std::vector<uint8_t> bytes;
  Image(unsigned w, unsigned h, unsigned left, unsigned right) : width(w), height(h), bytes(size_t{w} * 3 * h) {
    for (unsigned y = 0; y < h; ++y)
      for (unsigned x = 0; x < w; ++x) Set(y, x, x >= left && x < right ? kWhite : kDark);
  }
  void Set(unsigned y, unsigned x, uint8_t v) {
    for (int c = 0; c < 3; ++c) bytes[(size_t{y} * width + x) * 3 + c] = v;
  }
  void DarkColumns(unsigned from, unsigned to) {
    for (unsigned y = 0; y < height; ++y)
      for (unsigned x = from; x < to; ++x) Set(y, x, kDark);
  }
  ImageView View() const { return {bytes.data(), size_t{width} * 3, width, height}; }
};

struct Result {
  bool ok;
  DocumentArea area;
  std::vector<uint32_t> red;
};

Result Find(const Image& image, SheetSide side, int x, int y) {
  Result r{false, {7, 7, 7, 7}, std::vector<uint32_t>(image.width, 999)};
  std::vector<uint32_t> green(image.width), blue(image.width);
  r.ok = FindDocumentArea(image.View(), side, x, y, {r.red.data(), green.data(), blue.data()}, r.area);
  return r;
}

TEST(DocumentAreaTest, EdgesAndMarginsOfASheet) {
  // 600 x 300 dpi: margins 354 lines (front) and 5 (back), minimum width 628,
  // first dark pixels within 40 columns, back trim 10.
  const Image image(2400, 1200, 200, 2250);
  const Result front = Find(image, SheetSide::kFront, 600, 300);
  ASSERT_TRUE(front.ok);
  EXPECT_EQ(front.area.top, 354u);
  EXPECT_EQ(front.area.bottom, 1200u - 354);
  EXPECT_EQ(front.area.left, 199u + 10) << "last dark column plus 10";
  EXPECT_EQ(front.area.right, 2250u - 10) << "first dark column minus 10";
  EXPECT_EQ(front.red[100], kDark);
  EXPECT_EQ(front.red[1000], kWhite);

  const Result back = Find(image, SheetSide::kBack, 600, 300);
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(back.area.top, 5u);
  EXPECT_EQ(back.area.bottom, 1195u);
  EXPECT_EQ(back.area.left, 209u);
  EXPECT_EQ(back.area.right, 2250u - 10) << "from the averages, less the back trim";
}

TEST(DocumentAreaTest, SizesRunsAndEdgesThatFail) {
  struct Case {
    const char* name;
    unsigned width, height, left, right;
    int x, y;
    std::pair<unsigned, unsigned> stripe;  // dark columns [first, second)
    bool front_ok, back_ok;
  } const cases[] = {
      {"3 x 354 lines are enough", 2400, 1062, 200, 2250, 600, 300, {}, true, true},
      {"one line fewer fails the front", 2400, 1061, 200, 2250, 600, 300, {}, false, true},
      {"3 x 628 columns are enough", 1884, 1200, 100, 1800, 600, 300, {}, true, true},
      {"one column fewer fails both", 1883, 1200, 100, 1800, 600, 300, {}, false, false},
      // The left edge is 209: a dark run of 80 columns there is allowed, 81 are not.
      {"80 dark columns from the left edge", 2400, 1200, 200, 2250, 600, 300, {209, 289}, true, true},
      {"81 dark columns from the left edge", 2400, 1200, 200, 2250, 600, 300, {209, 290}, false, false},
      // The front's right edge is 2240; the run goes leftwards from it.
      {"81 dark columns from the right edge", 2400, 1200, 200, 2250, 600, 300, {2160, 2241}, false, false},
      {"a sheet narrower than 628 columns", 2400, 1200, 900, 1500, 600, 300, {}, false, false},
      // The first dark pixel lies beyond column 40: the left search never starts.
      {"a sheet edge with no dark at the start", 2400, 1200, 0, 2250, 600, 300, {}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image image(c.width, c.height, c.left, c.right);
    if (c.stripe.second) image.DarkColumns(c.stripe.first, c.stripe.second);
    EXPECT_EQ(Find(image, SheetSide::kFront, c.x, c.y).ok, c.front_ok);
    EXPECT_EQ(Find(image, SheetSide::kBack, c.x, c.y).ok, c.back_ok);
  }
}

TEST(DocumentAreaTest, OnlyDarkPixelsNearTheOutsideStartTheSearch) {
  // Background only from column 50 on the left: beyond the 40 columns a first dark
  // pixel may lie in, so no left edge is found and the area starts at 0.
  Image image(2400, 1200, 0, 2250);
  image.DarkColumns(50, 60);
  const Result late = Find(image, SheetSide::kFront, 600, 300);
  ASSERT_TRUE(late.ok);
  EXPECT_EQ(late.area.left, 0u);
  // Once one line counted a dark pixel, later lines count theirs up to the first light one.
  Image counted(2400, 1200, 100, 2250);
  for (unsigned y = 500; y < 600; ++y)
    for (unsigned x = 100; x < 130; ++x) counted.Set(y, x, kDark);
  const Result run = Find(counted, SheetSide::kFront, 600, 300);
  ASSERT_TRUE(run.ok);
  EXPECT_EQ(run.area.left, 129u + 10) << "the furthest counted column of any line";
}

}  // namespace
}  // namespace shading
