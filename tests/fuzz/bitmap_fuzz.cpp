// Bitmap files: any bytes decode or are refused; a decoded bitmap has every pixel
// opaque and lies within the size limits, and its layout's rows lie inside the file.
#include "platform/bitmap_file.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  const auto layout = platform::ReadBitmapLayout(file);
  const auto bitmap = platform::DecodeBitmapFile(file);
  FUZZ_CHECK(layout.has_value() == bitmap.has_value());
  if (!bitmap) return 0;
  FUZZ_CHECK(layout->pixel_offset + layout->row_bytes * static_cast<size_t>(layout->height) <= size);
  FUZZ_CHECK(bitmap->width > 0 && bitmap->height > 0);
  FUZZ_CHECK(bitmap->width <= platform::kMaxBitmapSide && bitmap->height <= platform::kMaxBitmapSide);
  FUZZ_CHECK(bitmap->pixels.size() == static_cast<size_t>(bitmap->width) * static_cast<size_t>(bitmap->height));
  for (uint32_t pixel : bitmap->pixels) FUZZ_CHECK((pixel >> 24) == 0xFF);
  return 0;
}
