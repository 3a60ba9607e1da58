// The arrays and findings of one side of the dust analysis.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <vector>

namespace shading {

// Offset form (model codes 37 to 39): revision entry k belongs to shading element k
// and image pixel k - 24. Plain form (40 to 43): entry k belongs to pixel k.
enum class DustForm { kOffset, kPlain };

// Entries before the first pixel in the offset form; every table has this many
// entries more than the line has pixels.
constexpr unsigned kShadingOffset = 24;

enum DustSide : int { kFront = 0, kBack = 1 };
enum DustChannel : int { kRed = 0, kGreen = 1, kBlue = 2 };

// How much one pixel must be corrected, per channel (red, green, blue).
struct RevisionEntry {
  int32_t value[3] = {0, 0, 0};
  bool Revised() const { return value[0] != 0 || value[1] != 0 || value[2] != 0; }
};

// Pixels left <= p < right.
struct PixelArea {
  unsigned left = 0;
  unsigned right = 0;
};

// The pixels of one channel found as streaks, each with its ratio to the median in
// whole percent.
struct StreakList {
  std::vector<int> pixels;
  std::vector<int> percents;
  void Add(int pixel, int percent) {
    pixels.push_back(pixel);
    percents.push_back(percent);
  }
  void Clear() {
    pixels.clear();
    percents.clear();
  }
};

// A zero-filled array that knows whether it is present; allocation failure is an
// answer, not an exception.
template <typename T>
class LineArray {
 public:
  bool present() const { return data_ != nullptr; }
  size_t size() const { return size_; }
  std::span<T> span() { return {data_.get(), size_}; }
  std::span<const T> span() const { return {data_.get(), size_}; }
  bool Allocate(size_t count) {
    data_.reset(new (std::nothrow) T[count]());
    size_ = data_ ? count : 0;
    return present();
  }
  void Release() {
    data_.reset();
    size_ = 0;
  }

 private:
  std::unique_ptr<T[]> data_;
  size_t size_ = 0;
};

// Finding bits of one side; the side's own bit (0x100 front, 0x200 back) is added
// when the flags are combined.
constexpr uint8_t kOverLevel = 1;
constexpr uint8_t kTooWide = 2;
constexpr uint8_t kTooMany = 4;

struct SideLines {
  LineArray<uint32_t> columns[3];      // column sums, then averages, per channel
  LineArray<uint8_t> averaged;         // N pixels of red, green, blue
  LineArray<uint8_t> median;           // N pixels of red, green, blue
  LineArray<RevisionEntry> revision;   // kShadingOffset + N entries
  PixelArea area;
  StreakList streaks[3];
  uint8_t findings = 0;

  // Allocates the arrays not present yet for `pixels` pixels; false when one fails
  // or when a present array was made for another pixel count.
  bool Allocate(unsigned pixels);
  void Release();
  bool Complete(unsigned pixels) const;
};

}  // namespace shading
