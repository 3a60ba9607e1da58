// The scan reader's images: device-independent bitmaps in memory, a 40-byte info
// header followed by 24-bit rows in scan order, with room for 80 more lines than
// announced; and the BMP files they are written to and loaded from.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace shading {

constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kFileHeaderSize = 14;

struct FreeBytes {
  void operator()(uint8_t* p) const { std::free(p); }
};

struct DibImage {
  std::unique_ptr<uint8_t, FreeBytes> bytes;
  size_t size = 0;

  uint8_t* Rows() const { return bytes.get() + kInfoHeaderSize; }
  // Rows of that length that fit after the header.
  size_t RowCapacity(size_t row_length) const {
    return row_length && size > kInfoHeaderSize ? (size - kInfoHeaderSize) / row_length : 0;
  }
};

// Bytes of a buffer for w pixels and n lines: ((w + 31) / 32) x 24 x (n + 80) x 4 + 64552.
uint64_t DibBufferSize(uint32_t pixels, uint32_t lines);
// A zero-filled buffer of that size; empty when it cannot be had (or is beyond reason).
DibImage AllocateDib(uint32_t pixels, uint32_t lines);
// Rows padded to four bytes.
constexpr uint32_t DibRowLength(uint32_t pixels) { return (pixels * 3 + 3) & ~3u; }
// The info header: width, height (positive), 24 bits, dpi x 10000 / 254 pixels per metre.
void WriteInfoHeader(DibImage& image, uint32_t pixels, uint32_t lines, int dpi);

// Writes "BM" file header, info header and pixels; false when the file cannot be created.
bool WriteBmpFile(std::string_view windows_path, const DibImage& image, uint32_t pixels, uint32_t lines);

// A simulated scanner's image: everything after the file's 14-byte header becomes
// the buffer. Only a 24-bit, uncompressed file of exactly pixels x lines whose rows
// follow the info header and lie inside the file is taken; anything else leaves
// the image empty.
DibImage LoadBmpImage(std::string_view windows_path, uint32_t pixels, uint32_t lines);

}  // namespace shading
