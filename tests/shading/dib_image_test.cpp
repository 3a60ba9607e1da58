// The reader's images: buffer size rule, info header, the BMP files written with
// the debug flag, the simulated scanner's files that are refused, and the copy that
// exchanges red and blue.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/bytes.h"
#include "shading/dib_image.h"
#include "shading/pixel_copy.h"
#include "tests/platform/test_env.h"
#include "tests/shading/bmp_files.h"

namespace shading {
namespace {

namespace bytes = platform::bytes;
using platform::testing::ReadAll;
using platform::testing::WriteAll;
using shading::testing::BmpFile;

// The expected sizes follow one rule: ceil(width / 32) x 24 x (height + 80) x 4 + 64552. For 2492
// x 1744 that gives 78 x 24 x 1824 x 4 + 64552.
TEST(DibImageTest, BufferSizeAndInfoHeader) {
  EXPECT_EQ(DibBufferSize(2492, 1744), uint64_t{78} * 24 * 1824 * 4 + 64552);
  EXPECT_EQ(DibBufferSize(5376, 3507), uint64_t{168} * 24 * 3587 * 4 + 64552);
  // A height of 0 still reserves the 80 extra rows, and a width of 1 rounds up to one group of 32.
  EXPECT_EQ(DibBufferSize(1, 0), uint64_t{1} * 24 * 80 * 4 + 64552);
  EXPECT_FALSE(AllocateDib(60000, 60000).bytes) << "a size beyond reason is refused, not tried";

  DibImage image = AllocateDib(101, 7);
  ASSERT_TRUE(image.bytes);
  EXPECT_EQ(image.size, DibBufferSize(101, 7));
  // 101 pixels x 3 bytes is 303, padded to a multiple of 4 gives 304. The buffer must hold at
  // least the 7 rows plus the 80 extra.
  EXPECT_EQ(DibRowLength(101), 304u);
  EXPECT_GE(image.RowCapacity(304), 7u + 80);
  // The 40-byte info header sits at the very start of the buffer, with no file header before it.
  WriteInfoHeader(image, 101, 7, 600);
  const uint8_t* h = image.bytes.get();
  EXPECT_EQ(bytes::GetLE32(h), 40u);
  EXPECT_EQ(bytes::GetLE32(h + 4), 101u);
  EXPECT_EQ(bytes::GetLE32(h + 8), 7u);
  EXPECT_EQ(bytes::GetLE16(h + 12), 1u);
  EXPECT_EQ(bytes::GetLE16(h + 14), 24u);
  EXPECT_EQ(bytes::GetLE32(h + 16), 0u);
  EXPECT_EQ(bytes::GetLE32(h + 20), 0u);
  // Integer division drops the fraction of 23622.04.
  EXPECT_EQ(bytes::GetLE32(h + 24), 23622u) << "600 x 10000 / 254";
  EXPECT_EQ(bytes::GetLE32(h + 28), 23622u);
  EXPECT_EQ(bytes::GetLE32(h + 32), 0u);
  EXPECT_EQ(bytes::GetLE32(h + 36), 0u);
}

class BmpFileTest : public ::testing::Test {
 protected:
  // Maps a name in C:\temp\ScanLog to its place under the prefix's drive_c, where the code under
  // test resolves that path.
  std::filesystem::path Host(const std::string& name) const { return prefix_.drive_c() / "temp" / "ScanLog" / name; }
  platform::testing::ScopedPrefix prefix_;
};

TEST_F(BmpFileTest, WrittenFileFollowsTheHeaderRules) {
  DibImage image = AllocateDib(5, 3);
  WriteInfoHeader(image, 5, 3, 300);
  // A 5-pixel row is 15 bytes padded to 16, so 48 bytes fill all three rows, each byte holding its
  // own index.
  for (size_t i = 0; i < 16 * 3; ++i) image.Rows()[i] = static_cast<uint8_t>(i);
  // Host("") ends in a separator, so its parent path is the ScanLog folder itself, which must
  // exist before the write.
  std::filesystem::create_directories(Host("").parent_path());
  ASSERT_TRUE(WriteBmpFile("C:\\temp\\ScanLog\\out.bmp", image, 5, 3));
  const std::string file = ReadAll(Host("out.bmp"));
  const auto* b = reinterpret_cast<const uint8_t*>(file.data());
  const uint32_t image_bytes = (24 * 5 + 31) / 32 * 4 * 3;  // 48
  ASSERT_EQ(file.size(), 14 + 40 + image_bytes);
  EXPECT_EQ(file.substr(0, 2), "BM");
  EXPECT_EQ(bytes::GetLE32(b + 2), 14 + 40 + image_bytes);
  EXPECT_EQ(bytes::GetLE32(b + 6), 0u);
  EXPECT_EQ(bytes::GetLE32(b + 10), 54u);
  // After the 14-byte file header, the file is a straight copy of the buffer's info header and
  // rows.
  EXPECT_EQ(file.substr(14), std::string(reinterpret_cast<const char*>(image.bytes.get()), 40 + image_bytes));

  // A link planted at the name is not followed.
  std::filesystem::create_symlink(Host("elsewhere.bmp"), Host("linked.bmp"));
  EXPECT_FALSE(WriteBmpFile("C:\\temp\\ScanLog\\linked.bmp", image, 5, 3));
  EXPECT_FALSE(std::filesystem::exists(Host("elsewhere.bmp")));
}

TEST_F(BmpFileTest, SimulatedImagesAreTakenOnlyWhenTheyHoldTogether) {
  constexpr uint32_t kW = 40, kH = 30;
  const std::string good = BmpFile(kW, kH);
  std::string bad_type = good;
  bad_type[0] = 'X';
  std::string compressed = good;
  // Offset 16 of the info header is the compression field; 1 marks the pixels as compressed.
  compressed[14 + 16] = 1;
  // The same valid file with a whole buffer's worth of zeros appended, so it cannot fit the
  // buffer.
  std::string huge = good + std::string(DibBufferSize(kW, kH), '\0');
  struct Case {
    const char* name;
    std::string file;
    bool taken;
  } const cases[] = {
      {"a file of the size", good, true},
      {"truncated in its rows", good.substr(0, good.size() - 1), false},
      {"truncated in its header", good.substr(0, 30), false},
      {"empty", "", false},
      {"not BM", bad_type, false},
      {"a core header", BmpFile(kW, kH, 24, 12), false},
      {"a longer header: the rows do not follow 40 bytes", BmpFile(kW, kH, 24, 108), false},
      {"32 bits", BmpFile(kW, kH, 32), false},
      {"compressed", compressed, false},
      {"another width", BmpFile(kW + 1, kH), false},
      {"another height", BmpFile(kW, kH + 1), false},
      {"top-down", BmpFile(kW, -int32_t(kH)), false},
      {"larger than the buffer", huge, false},
  };
  // Every case is written under one name and loaded as a 40 x 30 image. Only a file of exactly
  // that size, 24 bits, a 40-byte header, bottom-up and uncompressed is taken.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteAll(Host("testFront2.bmp"), c.file);
    const DibImage image = LoadBmpImage("C:\\temp\\ScanLog\\testFront2.bmp", kW, kH);
    ASSERT_EQ(bool(image.bytes), c.taken);
    if (!c.taken) continue;
    EXPECT_EQ(image.size, DibBufferSize(kW, kH));
    // A taken file goes into the start of the buffer without its 14-byte file header, and the
    // buffer keeps its full computed size.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.bytes.get()), c.file.size() - 14), c.file.substr(14));
    EXPECT_EQ(image.bytes.get()[c.file.size() - 14], 0) << "the rest stays zero";
  }
  EXPECT_FALSE(LoadBmpImage("C:\\temp\\ScanLog\\missing.bmp", kW, kH).bytes);
  // Neither a link nor something that is not a file.
  WriteAll(Host("real.bmp"), good);
  std::filesystem::create_symlink(Host("real.bmp"), Host("link.bmp"));
  EXPECT_FALSE(LoadBmpImage("C:\\temp\\ScanLog\\link.bmp", kW, kH).bytes);
  std::filesystem::create_directory(Host("folder.bmp"));
  EXPECT_FALSE(LoadBmpImage("C:\\temp\\ScanLog\\folder.bmp", kW, kH).bytes);
}

TEST(PixelCopyTest, ExchangesRedAndBlueAndStaysInsideEachRow) {
  // The pixel counts give rows with 0 to 2 padding bytes: 4 pixels fill 12 bytes exactly, 5 pixels
  // pad 15 to 16, 6 pixels pad 18 to 20, and 101 pixels pad 303 to 304.
  for (size_t pixels : {1, 4, 5, 6, 16, 17, 101}) {
    SCOPED_TRACE(pixels);
    const size_t line = pixels * 3, row = (line + 3) & ~size_t{3};
    constexpr size_t kLines = 3;
    std::vector<uint8_t> src(line * kLines);
    // Varying byte values make neighbouring bytes differ, so a swap or a shift shows.
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 7 + 1);
    // The destination is prefilled with 0xEE and is 16 bytes longer than its rows, so a write into
    // padding or past the last row is caught.
    std::vector<uint8_t> dst(row * kLines + 16, 0xEE);
    // The source lines are packed end to end, while the destination rows are padded to a multiple
    // of 4 bytes.
    CopyLinesExchangingRedBlue(src.data(), line, kLines, dst.data(), row);
    for (size_t y = 0; y < kLines; ++y) {
      for (size_t p = 0; p < pixels; ++p) {
        const uint8_t* s = &src[y * line + p * 3];
        const uint8_t* d = &dst[y * row + p * 3];
        ASSERT_EQ(d[0], s[2]);
        ASSERT_EQ(d[1], s[1]);
        ASSERT_EQ(d[2], s[0]);
      }
      for (size_t pad = line; pad < row; ++pad) EXPECT_EQ(dst[y * row + pad], 0xEE) << "padding untouched";
    }
    for (size_t i = row * kLines; i < dst.size(); ++i) EXPECT_EQ(dst[i], 0xEE) << "nothing past the last row";
  }
}

}  // namespace
}  // namespace shading
