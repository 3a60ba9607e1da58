/*
 * Allocates zero-filled DIB buffers of a fixed formula size, fills their 40-byte info header, and
 * moves them to and from BMP files on the host through translated Windows paths. A DibImage's size
 * is the allocated byte count and is 0 whenever bytes is null. WriteBmpFile never writes past that
 * size, and LoadBmpImage rejects any file that would not fit in it.
 */
#include "shading/dib_image.h"

#include <cstring>
#include <optional>
#include <string>

#include "platform/bitmap_file.h"
#include "platform/bytes.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace shading {
namespace {

namespace bytes = platform::bytes;

constexpr uint32_t kMarginLines = 80;
constexpr uint64_t kBufferSlack = 64552;
// Far beyond any page (a 1200 dpi duplex page is about 0.5 GiB); a scanner that
// announces more is not believed.
constexpr uint64_t kLargestBuffer = uint64_t{1} << 30;

// Each row of 24-bit pixels is rounded up to whole 32-bit words: e.g. 10 pixels are 240 bits, (240
// + 31) / 32 = 8 words or 32 bytes, so 100 lines give 3200 bytes.
uint32_t ImageBytes(uint32_t pixels, uint32_t lines) {
  return static_cast<uint32_t>((uint64_t{24} * pixels + 31) / 32 * 4 * lines);
}

}  // namespace

// E.g. 100 pixels and 20 lines: (131 / 32 = 4) x 24 x 100 x 4 = 38400, plus 64552 gives 102952
// bytes.
uint64_t DibBufferSize(uint32_t pixels, uint32_t lines) {
  return (uint64_t{pixels} + 31) / 32 * 24 * (uint64_t{lines} + kMarginLines) * 4 + kBufferSlack;
}

DibImage AllocateDib(uint32_t pixels, uint32_t lines) {
  DibImage image;
  const uint64_t size = DibBufferSize(pixels, lines);
  // A size over 1 GiB returns an empty image without trying to allocate.
  if (size > kLargestBuffer) return image;
  // calloc: the pages a read never touches are never made resident.
  image.bytes.reset(static_cast<uint8_t*>(std::calloc(static_cast<size_t>(size), 1)));
  // size stays 0 when calloc fails, so callers can test either member.
  if (image.bytes) image.size = static_cast<size_t>(size);
  return image;
}

void WriteInfoHeader(DibImage& image, uint32_t pixels, uint32_t lines, int dpi) {
  // Does nothing for an empty buffer or one smaller than the header.
  if (!image.bytes || image.size < kInfoHeaderSize) return;
  uint8_t* h = image.bytes.get();
  std::memset(h, 0, kInfoHeaderSize);
  // E.g. 600 dpi gives 6000000 / 254 = 23622 pixels per metre.
  const uint32_t per_metre = static_cast<uint32_t>(static_cast<int64_t>(dpi) * 10000 / 254);
  bytes::PutLE32(h + 0, kInfoHeaderSize);
  bytes::PutLE32(h + 4, pixels);
  bytes::PutLE32(h + 8, lines);
  // Planes 1 and 24 bits per pixel; the zeroed bytes leave compression, image size and palette
  // counts at 0.
  bytes::PutLE16(h + 12, 1);
  bytes::PutLE16(h + 14, 24);
  bytes::PutLE32(h + 24, per_metre);
  bytes::PutLE32(h + 28, per_metre);
}

// An untranslatable path or an empty image returns false before anything is created.
bool WriteBmpFile(std::string_view windows_path, const DibImage& image, uint32_t pixels, uint32_t lines) {
  const std::optional<std::filesystem::path> host = platform::paths::ToHost(windows_path);
  if (!host || !image.bytes) return false;
  // Never more than the buffer holds, whatever the header says.
  const uint64_t image_bytes = std::min<uint64_t>(ImageBytes(pixels, lines), image.size - kInfoHeaderSize);
  uint8_t file_header[kFileHeaderSize] = {'B', 'M'};
  // The file size is 14 + 40 + pixel bytes, and the pixel offset at byte 10 is 54, right after
  // both headers.
  bytes::PutLE32(file_header + 2, static_cast<uint32_t>(kFileHeaderSize + kInfoHeaderSize + image_bytes));
  bytes::PutLE32(file_header + 10, kFileHeaderSize + kInfoHeaderSize);
  // A link planted at the name is not followed.
  return platform::files::CreateFileWith(
      *host, {file_header, {image.bytes.get(), kInfoHeaderSize + static_cast<size_t>(image_bytes)}});
}

DibImage LoadBmpImage(std::string_view windows_path, uint32_t pixels, uint32_t lines) {
  DibImage image = AllocateDib(pixels, lines);
  if (!image.bytes) return image;
  // One byte more than fits tells a file that is too large.
  const std::optional<std::filesystem::path> host = platform::paths::ToHost(windows_path);
  const std::optional<std::string> file =
      host ? platform::files::ReadRegularFileUpTo(*host, kFileHeaderSize + image.size + 1) : std::nullopt;
  // An unreadable path or a file that is too large gives an empty image, which frees the buffer.
  if (!file || file->size() > kFileHeaderSize + image.size) return {};
  const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(file->data()), file->size());
  const std::optional<platform::BitmapLayout> layout = platform::ReadBitmapLayout(data);
  // The file must also be bottom-up and its info header must declare exactly 40 bytes.
  if (!layout || layout->width != static_cast<int>(pixels) || layout->height != static_cast<int>(lines) ||
      layout->top_down || layout->bits != 24 || layout->compression != 0 || layout->pixel_offset != kFileHeaderSize + kInfoHeaderSize ||
      bytes::GetLE32(&data[kFileHeaderSize]) != kInfoHeaderSize)
    return {};
  // Copies the info header and every pixel byte in the file; the size check above keeps this
  // inside the buffer, and whatever lies beyond the file's bytes stays zero from calloc.
  std::memcpy(image.bytes.get(), data.data() + kFileHeaderSize, data.size() - kFileHeaderSize);
  return image;
}

}  // namespace shading
