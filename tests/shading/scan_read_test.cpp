// The scan reader against the emulated scanner: duplex reads whose document areas
// sit where the emulator put the sheet, the chunks and their short ends, a
// one-sided scanner, the paper prompt and the lock box, faults in the middle of a
// page, the debug images and the simulated scanner's files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "emulator/scan_page.h"
#include "platform/bytes.h"
#include "platform/format.h"
#include "resources/app_resources.h"
#include "shading/scan_read.h"
#include "tests/scanner/scanner_fixture.h"
#include "tests/scanner/test_queue.h"
#include "tests/shading/bmp_files.h"

namespace shading {
namespace {

namespace bytes = platform::bytes;
using Bytes = std::vector<uint8_t>;

// At 600 dpi these edges land on pixels 300 and 5100, at 300 dpi on 150 and 2550.
constexpr uint32_t kSheetLeft = 600, kSheetRight = 10200;  // 1/1200 inch
constexpr const char* kLayoutOne = "DE-T4783Z";             // model code 39
constexpr const char* kLayoutTwo = "DE-T4713Z";             // model code 40

// Connect and the lock test both place this sheet, so that AreaOf can predict where the reader
// finds it.
emulator::Sheet TestSheet() {
  emulator::Sheet sheet;
  sheet.left = kSheetLeft;
  sheet.right = kSheetRight;
  return sheet;
}

// Where the Part's rules put the area of a sheet whose columns [left, right) the
// emulator made white: one past the last dark column plus 9, the first dark column
// less 10 (the back: less its trim, X x 10 / 600).
struct Expected {
  DocumentArea front, back;
  uint32_t pixels, lines;
};

// window_width and the length 14030 are in 1/1200 inch, and x and y are the dpi across and along.
// For the 600 x 300 read of width 10752, w = 5376, h = 3507 (4209000 / 1200, truncated), left =
// 300 and right = 5100.
Expected AreaOf(uint32_t window_width, int x, int y) {
  const uint32_t w = window_width * x / 1200, h = 14030 * y / 1200;
  const uint32_t left = kSheetLeft * x / 1200, right = kSheetRight * x / 1200;
  // The front's top and bottom sit d lines in from each end, the back's b lines. At y = 300, d =
  // 354 and b = 5.
  const unsigned d = y * 708 / 600, b = y * 10 / 600;
  // The back is mirrored: its left comes from the sheet's right edge measured from the far side.
  // At 600 x 300 the front is {354, 3153, 309, 5090} and the back is {5, 3502, 285, 5066}.
  return {{d, h - d, left + 9, right - 10}, {b, h - b, (w - right) + 9, (w - left) - x * 10 / 600}, w, h};
}

class ScanReadTest : public scanner::testing::ScannerTest {
 protected:
  // The test sheet goes in first and the test's own setup runs after it, so a setup can change or
  // add to the sheet.
  void Connect(const char* product, const DeviceSetup& setup = {}) {
    ScannerTest::Connect(product, [&setup](emulator::DeviceBuilder& d) {
      d.SheetAt(TestSheet());
      if (setup) setup(d);
    });
  }
  // The data type 0 READs in order, by qualifier.
  std::vector<uint8_t> ReadQualifiers() const {
    std::vector<uint8_t> sides;
    for (const Bytes& cdb : Cdbs())
      if (cdb[0] == 0x28 && cdb[2] == 0x00) sides.push_back(cdb[5]);
    return sides;
  }
  std::vector<Bytes> CdbsOf(uint8_t opcode, uint8_t type) const {
    std::vector<Bytes> found;
    for (const Bytes& cdb : Cdbs())
      if (cdb[0] == opcode && (cdb.size() < 3 || cdb[2] == type || opcode == 0x1B || opcode == 0x24)) found.push_back(cdb);
    return found;
  }
  // Mode bits on before the scan and off after it, the lock given back.
  void ExpectEndedCleanly() {
    const std::vector<Bytes> bits = CdbsOf(0xE1, 0xB1);
    ASSERT_EQ(bits.size(), 2u);
    EXPECT_EQ(bits[0][5], 1);
    EXPECT_EQ(bits[1][5], 0);
    // The lock must be released whatever ended the read, faults and cancels included.
    EXPECT_FALSE(scanner_->Locks().locked);
  }
  // Returns the first box whose text matches exactly, or null when none was shown.
  const platform::MessageBoxRequest* Box(const std::string& text) const {
    for (const auto& box : prompter_.boxes())
      if (box.text == text) return &box;
    return nullptr;
  }
};

TEST_F(ScanReadTest, DuplexReadsFindTheSheetWhereTheEmulatorPutIt) {
  struct Case {
    const char* product;
    int dpi;
    // chunk_bytes is the transfer length of each READ, a whole even number of lines of 3 x pixels
    // bytes within 65536. At 600 dpi that is 4 x 16128 = 64512, since 5 lines would be 80640. At
    // 300 dpi it is 8 x 8064, since 9 would be 72576.
    uint32_t window_width, chunk_bytes;
  } const cases[] = {{kLayoutOne, 600, 10752, 4 * 16128},
                     {kLayoutOne, 300, 10752, 8 * 8064},
                     {kLayoutTwo, 600, 10368, 4 * 15552},
                     {kLayoutTwo, 300, 10368, 8 * 7776}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.product << " at " << c.dpi);
    Connect(c.product);
    CUScanRead reader(&context_, nullptr);
    // Dividing y by 2 halves the vertical resolution, which is why AreaOf gets c.dpi / 2 for y.
    reader.SetYDivisor(2);
    ASSERT_EQ(reader.ReadColor(c.dpi), 1);
    const Expected e = AreaOf(c.window_width, c.dpi, c.dpi / 2);
    EXPECT_EQ(reader.PixelsPerLine(), e.pixels);
    EXPECT_EQ(reader.Lines(), e.lines);
    const DocumentArea f = reader.FrontArea(), b = reader.BackArea();
    EXPECT_EQ(std::vector<unsigned>({f.top, f.bottom, f.left, f.right}),
              std::vector<unsigned>({e.front.top, e.front.bottom, e.front.left, e.front.right}));
    EXPECT_EQ(std::vector<unsigned>({b.top, b.bottom, b.left, b.right}),
              std::vector<unsigned>({e.back.top, e.back.bottom, e.back.left, e.back.right}));

    // The averages of the sheet's middle are its white; the images' rows are the
    // scanner's lines with red and blue exchanged (here equal, so look at the header).
    const ColumnAverageArrays a = reader.GetColumnAverages();
    ASSERT_EQ(a.pixels, e.pixels);
    for (const uint32_t* column : {a.front_red, a.front_green, a.front_blue, a.back_red, a.back_green, a.back_blue})
      EXPECT_NEAR(double(column[e.pixels / 2]), emulator::kPaperWhite, 1.0);
    // Offset 8 of the info header is the DIB's height, which must equal the expected line count.
    EXPECT_EQ(bytes::GetLE32(reader.FrontImage().bytes.get() + 8), e.lines);

    // Windows for both sides, then the front and back chunks in duplex order.
    const std::vector<Bytes> windows = CdbsOf(0x24, 0);
    ASSERT_EQ(windows.size(), 2u);
    const std::vector<Bytes> reads = CdbsOf(0x28, 0x00);
    ASSERT_FALSE(reads.empty());
    // Bytes 6 to 8 of the READ are the big-endian transfer length.
    EXPECT_EQ(bytes::GetBE24(&reads[0][6]), c.chunk_bytes) << "the most even lines in 65536 bytes";
    const std::vector<uint8_t> sides = ReadQualifiers();
    // More than ten chunks go to the back. The first change of qualifier comes after a run of more
    // than one chunk, so the front is read first.
    EXPECT_GT(std::count(sides.begin(), sides.end(), 0x80), 10);
    EXPECT_GT(std::adjacent_find(sides.begin(), sides.end(), std::not_equal_to<>()) - sides.begin(), 0);
    ExpectEndedCleanly();
    EXPECT_TRUE(prompter_.boxes().empty());
    // TearDown and SetUp between cases give each case a fresh emulator, log and prompter.
    TearDown();
    SetUp();
  }
}

TEST_F(ScanReadTest, TheWindowsCarryTheVendorBytes) {
  Connect(kLayoutOne);
  CUScanRead reader(&context_, nullptr);
  reader.SetYDivisor(2);
  ASSERT_EQ(reader.ReadColor(600), 1);
  std::vector<Bytes> lists;
  for (const auto& exchange : scanner_->Commands())
    if (exchange.Cdb()[0] == 0x24) lists.push_back(exchange.data_out);
  ASSERT_EQ(lists.size(), 2u);
  // The expected window is 72 bytes, carrying 600 and 300 as the resolutions and the width 10752
  // and length 14030 in 1/1200 inch. The back's window differs from the front's only at byte 8,
  // which is 0x80.
  Bytes expected(72, 0);
  expected[7] = 64;
  bytes::PutBE16(&expected[10], 600);
  bytes::PutBE16(&expected[12], 300);
  bytes::PutBE32(&expected[22], 10752);
  bytes::PutBE32(&expected[26], 14030);
  expected[33] = 5;
  expected[34] = 24;
  bytes::PutBE16(&expected[38], 1);
  expected[55] = 0x40;
  bytes::PutBE32(&expected[56], 10752);
  bytes::PutBE32(&expected[60], 14030);
  EXPECT_EQ(lists[0], expected);
  expected[8] = 0x80;
  EXPECT_EQ(lists[1], expected);
}

TEST_F(ScanReadTest, AShortenedChunkGivesItsLinesAndTurnsToTheOtherSide) {
  constexpr uint32_t kLine = 8064, kChunk = 8 * kLine;  // 300 dpi
  struct Case {
    const char* name;
    // residue is the sense's count of bytes not sent. lines_taken is the whole lines the short
    // chunk still gives: 64512 less 8064 leaves 7, and less 12096 leaves 6.5, so 6. A residue that
    // reaches or passes the chunk leaves 0.
    uint32_t residue;
    uint32_t lines_taken;
  } const cases[] = {{"one line short", kLine, 7}, {"a line and a half short", kLine + kLine / 2, 6},
                     {"nothing", kChunk, 0}, {"a residue past the chunk", kChunk + 5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The third front chunk comes back short: its lines are lost to the front.
    Connect(kLayoutOne, [&c](emulator::DeviceBuilder& d) {
      const emulator::Sense sense{0, 0, 0, c.residue, false, true};
      // The device returns the chunk less the residue, and nothing when the residue covers the
      // whole chunk.
      d.Fault(emulator::Skipping(emulator::SenseFault(emulator::CommandMatch::Command(0x28, 0x00), sense, 1,
                                                      c.residue < kChunk ? kChunk - c.residue : 0),
                                 2));
    });
    CUScanRead reader(&context_, nullptr);
    reader.SetYDivisor(2);
    ASSERT_EQ(reader.ReadColor(300), 1);
    const std::vector<uint8_t> sides = ReadQualifiers();
    ASSERT_GE(sides.size(), 4u);
    // After the short third front chunk the reader turns straight to the back, so three front
    // qualifiers are followed by 0x80.
    EXPECT_EQ(std::vector<uint8_t>(sides.begin(), sides.begin() + 4), (std::vector<uint8_t>{0, 0, 0, 0x80}));
    // 14030 x 150 / 1200 = 1753 lines are announced. A chunk one line short loses 1 of them, one
    // and a half lines short loses 2, and an empty chunk loses all 8.
    EXPECT_EQ(reader.Lines(), 14030u * 150 / 1200 - (8 - c.lines_taken)) << "the image holds what arrived";
    TearDown();
    SetUp();
  }
}

TEST_F(ScanReadTest, AOneSidedScannerHasNoBackImage) {
  Connect(kLayoutOne, [](emulator::DeviceBuilder& d) { d.OneSided(); });
  ASSERT_EQ(context_.sides, 1);
  CUScanRead reader(&context_, nullptr);
  reader.SetYDivisor(2);
  ASSERT_EQ(reader.ReadColor(300), 1);
  EXPECT_TRUE(reader.FrontImage().bytes);
  EXPECT_FALSE(reader.BackImage().bytes);
  // Only the front's window is set, and no READ carries the back qualifier.
  EXPECT_EQ(CdbsOf(0x24, 0).size(), 1u);
  const std::vector<uint8_t> sides = ReadQualifiers();
  EXPECT_EQ(std::count(sides.begin(), sides.end(), 0x80), 0);
  EXPECT_EQ(reader.FrontArea().left, AreaOf(10752, 300, 150).front.left);
  const ColumnAverageArrays a = reader.GetColumnAverages();
  // The back averages still exist, but they stay zero.
  EXPECT_EQ(a.back_red[a.pixels / 2], 0u);
  ExpectEndedCleanly();
}

// Puts paper in the tray when the scanner's paper prompt comes, then answers it.
class LoadingPrompter : public platform::Prompter {
 public:
  // For its lifetime this prompter is the one installed, and the destructor puts the previous one
  // back. Answering OK also loads one sheet, so the repeated preparation finds paper.
  LoadingPrompter(std::shared_ptr<emulator::EmulatedDevice> device, int answer)
      : device_(std::move(device)), answer_(answer), previous_(platform::InstallPrompter(this)) {}
  ~LoadingPrompter() override { platform::InstallPrompter(previous_); }
  int Show(const platform::MessageBoxRequest& request) override {
    boxes.push_back(request);
    if (answer_ == platform::IDOK) device_->EditState([](emulator::ScannerState& s) { s.scan.sheets = 1; });
    return answer_;
  }
  std::vector<platform::MessageBoxRequest> boxes;

 private:
  std::shared_ptr<emulator::EmulatedDevice> device_;
  int answer_;
  platform::Prompter* previous_;
};

TEST_F(ScanReadTest, AnEmptyTrayAsksForPaperAndStartsAgain) {
  for (int answer : {platform::IDOK, platform::IDCANCEL}) {
    SCOPED_TRACE(answer);
    Connect(kLayoutOne, [](emulator::DeviceBuilder& d) { d.Sheets(0); });
    LoadingPrompter prompter(scanner_, answer);
    CUScanRead reader(&context_, nullptr);
    reader.SetYDivisor(2);
    // Cancel ends the read with 0, while OK repeats the preparation and the read succeeds with 1.
    EXPECT_EQ(reader.ReadColor(300), answer == platform::IDOK ? 1 : 0);
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].type & platform::MB_TYPEMASK, platform::MB_OKCANCEL);
    // The whole preparation again: windows, size, SCAN.
    EXPECT_EQ(CdbsOf(0x1B, 0).size(), answer == platform::IDOK ? 2u : 1u);
    // Each preparation sets two windows, so a retry makes 4.
    EXPECT_EQ(CdbsOf(0x24, 0).size(), answer == platform::IDOK ? 4u : 2u);
    ExpectEndedCleanly();
    TearDown();
    SetUp();
  }
}

TEST_F(ScanReadTest, ALockHeldElsewhereOffersRetryAndCancel) {
  for (int answer : {platform::IDRETRY, platform::IDCANCEL}) {
    SCOPED_TRACE(answer);
    emulator::BusBuilder builder;
    // The device uses lock mode 2 on a still-image USB connection, with the test sheet in place.
    builder.Device("S").Product(kLayoutOne).OnStiUsb().LockMode(2).SheetAt(TestSheet());
    Attach(builder);
    ASSERT_EQ(Identify(), 1);
    scanner_->SetLockHeldElsewhere(1);
    // The log and the boxes are cleared after identification so the counts below cover only the
    // read.
    scanner_->ClearLog();
    prompter_.Clear();
    prompter_.Answer(answer);
    CUScanRead reader(&context_, nullptr);
    reader.SetYDivisor(2);
    EXPECT_EQ(reader.ReadColor(300), answer == platform::IDRETRY ? 1 : 0);
    ASSERT_EQ(prompter_.boxes().size(), 1u);
    EXPECT_EQ(prompter_.boxes()[0].text, resources::LoadString(5117));
    EXPECT_EQ(prompter_.boxes()[0].type & platform::MB_TYPEMASK, platform::MB_RETRYCANCEL);
    // Retry gets the lock and sends SCAN once. Cancel never sends SCAN, yet still leaves no lock
    // held.
    EXPECT_EQ(CdbsOf(0x1B, 0).size(), answer == platform::IDRETRY ? 1u : 0u);
    EXPECT_FALSE(scanner_->Locks().locked);
    TearDown();
    SetUp();
  }
}

TEST_F(ScanReadTest, FaultsDuringTheScanEndWithTheLockGivenBack) {
  const auto read = emulator::CommandMatch::Command(0x28, 0x00);
  const emulator::Sense jam{3, 0x80, 0x01};
  struct Case {
    const char* name;
    std::function<void(emulator::DeviceBuilder&)> setup;
    int result;
    // Sense and transport failures end with 0 and one box. A garbage chunk is taken with no box.
    // Extra lines still give 1 but show one box.
    size_t boxes;
  } const cases[] = {
      {"sense on SCAN", [jam](emulator::DeviceBuilder& d) { d.Fault(emulator::SenseFault(emulator::CommandMatch::Opcode(0x1B), jam)); },
       0, 1},
      {"sense on a chunk", [=](emulator::DeviceBuilder& d) { d.Fault(emulator::Skipping(emulator::SenseFault(read, jam), 40)); },
       0, 1},
      {"a chunk of garbage", [=](emulator::DeviceBuilder& d) { d.Fault(emulator::Skipping(emulator::GarbageAnswerFault(read), 100)); },
       1, 0},
      {"the transport fails", [=](emulator::DeviceBuilder& d) { d.Fault(emulator::Skipping(emulator::TransportErrorFault(read), 40)); },
       0, 1},
      {"more lines than announced", [](emulator::DeviceBuilder& d) { d.ExtraLines(40); }, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Connect(kLayoutOne, c.setup);
    CUScanRead reader(&context_, nullptr);
    reader.SetYDivisor(2);
    EXPECT_EQ(reader.ReadColor(300), c.result);
    EXPECT_EQ(prompter_.boxes().size(), c.boxes);
    ExpectEndedCleanly();
    TearDown();
    SetUp();
  }
}

TEST_F(ScanReadTest, ASizeNoBufferIsMadeForFailsTheRead) {
  // This READ, type 0x80, fetches the size the image buffers are made for. Junk there or an empty
  // answer means no images can be allocated.
  const auto geometry = emulator::CommandMatch::Command(0x28, 0x80);
  struct Case {
    const char* name;
    emulator::CommandFault fault;
  } const cases[] = {{"junk for a size: a line wider than any chunk", emulator::GarbageAnswerFault(geometry)},
                     {"no size at all", emulator::ShortAnswerFault(geometry, 0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Connect(kLayoutOne, [&c](emulator::DeviceBuilder& d) { d.Fault(c.fault); });
    CUScanRead reader(&context_, nullptr);
    reader.SetYDivisor(2);
    EXPECT_EQ(reader.ReadColor(600), 0);
    ASSERT_EQ(prompter_.boxes().size(), 1u);
    // rfind at position 0 checks only that the text starts with the allocation message.
    EXPECT_EQ(prompter_.boxes()[0].text.rfind("Memory allocation error (UScanRead, ", 0), 0u);
    EXPECT_TRUE(CdbsOf(0x1B, 0).empty()) << "no scan without images";
    ExpectEndedCleanly();
    TearDown();
    SetUp();
  }
}

TEST_F(ScanReadTest, APageLongerThanAnnouncedIsCutToItsImages) {
  Connect(kLayoutOne, [](emulator::DeviceBuilder& d) { d.ExtraLines(40); });
  CUScanRead reader(&context_, nullptr);
  reader.SetYDivisor(2);
  ASSERT_EQ(reader.ReadColor(300), 1);
  // The image keeps the announced 1753 lines even though more arrived.
  EXPECT_EQ(reader.Lines(), 14030u * 150 / 1200);
  const platform::MessageBoxRequest* box = Box("Read Data is Overflow \n");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->caption, "debug");
  // Both sides were read to their end, past what the images hold.
  for (const emulator::SidePage& side : scanner_->State().scan.page) EXPECT_EQ(side.served, side.Bytes());
}

TEST_F(ScanReadTest, WaitingAndReadingKeepTheWindowAlive) {
  Connect(kLayoutOne);
  scanner::testing::TestQueue queue;
  queue.Post(0x0200);
  queue.Post(0x00A4);  // a non-client right click: dropped
  queue.Post(0x0400);  // outside the range: stays
  // The other 49 messages are stamped at the current time, so they are due at once.
  for (int i = 1; i < 50; ++i) queue.PostAt(platform::GetClock().Now(), 0x0201);
  CUScanRead reader(&context_, nullptr);
  reader.SetYDivisor(2);
  ASSERT_EQ(reader.ReadColor(300), 1);
  // The first message posted is the first one dispatched.
  EXPECT_EQ(queue.dispatched.front(), 0x0200u);
  EXPECT_EQ(std::count(queue.dispatched.begin(), queue.dispatched.end(), 0x00A4u), 0);
  EXPECT_EQ(queue.Pending(), std::vector<platform::UINT>{0x0400});
}

TEST_F(ScanReadTest, TheDebugFlagWritesTheImagesAndShowsTheAreas) {
  Connect(kLayoutOne);
  CUScanRead reader(&context_, nullptr);
  reader.SetYDivisor(2);
  reader.SetDebug(1);
  ASSERT_EQ(reader.ReadColor(300), 1);
  const Expected e = AreaOf(10752, 300, 150);
  EXPECT_TRUE(Box(platform::Format("表面上余白:%d 表面下余白：%d\n表面左余白：%d 表面右余白：%d", e.front.top,
                                   e.lines - e.front.bottom, e.front.left, e.pixels - e.front.right)));
  EXPECT_TRUE(Box(platform::Format("裏面上余白:%d 裏面下余白：%d\n裏面左余白：%d 裏面右余白：%d", e.back.top,
                                   e.lines - e.back.bottom, e.back.left, e.pixels - e.back.right)));
  // DIB rows are padded to 4 bytes. At 2688 pixels a row is 8064 bytes with no padding, so the
  // check below can place row 400 at 400 x pixels x 3.
  const uint32_t image_bytes = (24 * e.pixels + 31) / 32 * 4 * e.lines;
  for (const char* name : {"testFront.bmp", "testBak.bmp"}) {
    SCOPED_TRACE(name);
    const std::string file = platform::testing::ReadAll(prefix_.drive_c() / "TEMP" / "ScanLog" / name);
    // 54 bytes are the 14-byte file header plus the 40-byte info header.
    ASSERT_EQ(file.size(), 54 + image_bytes);
    const auto* b = reinterpret_cast<const uint8_t*>(file.data());
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(bytes::GetLE32(b + 2), 54 + image_bytes);
    EXPECT_EQ(bytes::GetLE32(b + 6), 0u);
    EXPECT_EQ(bytes::GetLE32(b + 10), 54u);
    EXPECT_EQ(bytes::GetLE32(b + 14), 40u);
    EXPECT_EQ(bytes::GetLE32(b + 18), e.pixels);
    EXPECT_EQ(bytes::GetLE32(b + 22), e.lines);
    EXPECT_EQ(bytes::GetLE16(b + 28), 24u);
    // The resolution is in pixels per metre: 300 x 10000 / 254 = 11811.
    EXPECT_EQ(bytes::GetLE32(b + 38), 300u * 10000 / 254);
    // Row 400, column 1000: on the sheet.
    EXPECT_NEAR(double(b[54 + 400 * (e.pixels * 3) + 1000 * 3]), emulator::kPaperWhite, 1.0);
  }
}

TEST_F(ScanReadTest, AnImageFileThatCannotBeCreatedIsReportedAndTheReadStands) {
  Connect(kLayoutOne);
  // A directory standing in the front file's place makes creating that file fail. The back is
  // still written and the read still returns 1.
  std::filesystem::create_directories(prefix_.drive_c() / "TEMP" / "ScanLog" / "testFront.bmp");
  CUScanRead reader(&context_, nullptr);
  reader.SetYDivisor(2);
  reader.SetDebug(1);
  EXPECT_EQ(reader.ReadColor(300), 1);
  EXPECT_TRUE(Box("Failed to create file !"));
  EXPECT_TRUE(std::filesystem::exists(prefix_.drive_c() / "TEMP" / "ScanLog" / "testBak.bmp"));
}

TEST_F(ScanReadTest, TheSimulatedScannerReadsItsImageFiles) {
  // 2492 x 1744 pixels at 300 x 150 dpi: the sheet from column 150 to 2350.
  const std::string sheet = testing::SheetBmpFile(kSimulatedPixels, kSimulatedLines, 150, 2350);
  const std::string truncated = sheet.substr(0, sheet.size() - 100);
  const std::string taller = testing::SheetBmpFile(kSimulatedPixels, kSimulatedLines + 1, 150, 2350);
  struct Case {
    const char* name;
    const std::string* front;  // null: no file
    const std::string* back;
    // Any front that is missing, truncated or of another size gives 0. A truncated back costs only
    // the back image.
    int result;
    bool back_image;
  } const cases[] = {
      {"both images", &sheet, &sheet, 1, true},
      {"no back image: the front alone", &sheet, nullptr, 1, false},
      // The analysis needs the front's size for both sides.
      {"no front image", nullptr, &sheet, 0, true},
      {"a truncated front", &truncated, &sheet, 0, true},
      {"a front of another size", &taller, &sheet, 0, true},
      {"a truncated back", &sheet, &truncated, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Connect(kLayoutOne);
    // With the simulated scanner the pages come from these files, so no READ is sent.
    device::SetSimulatedScanner(true);
    const auto folder = prefix_.drive_c() / "temp" / "ScanLog";
    std::filesystem::create_directories(folder);
    // Files left by an earlier case are removed so that a missing file really is missing.
    for (const char* name : {"testFront2.bmp", "testBak2.bmp"}) std::filesystem::remove(folder / name);
    if (c.front) platform::testing::WriteAll(folder / "testFront2.bmp", *c.front);
    if (c.back) platform::testing::WriteAll(folder / "testBak2.bmp", *c.back);
    CUScanRead reader(&context_, nullptr);
    reader.SetYDivisor(2);
    EXPECT_EQ(reader.ReadColor(300), c.result);
    EXPECT_EQ(bool(reader.BackImage().bytes), c.back_image);
    // The size is checked in every case, failed ones included.
    EXPECT_EQ(reader.PixelsPerLine(), kSimulatedPixels);
    EXPECT_EQ(reader.Lines(), kSimulatedLines);
    if (c.result) {
      // 150 + 9 and 2350 - 10 follow the same rules as AreaOf.
      EXPECT_EQ(reader.FrontArea().left, 159u);
      EXPECT_EQ(reader.FrontArea().right, 2340u);
    }
    if (c.back_image && c.result) {
      EXPECT_EQ(reader.BackArea().right, 2345u);
    }
    EXPECT_TRUE(CdbsOf(0x28, 0x00).empty()) << "no scanner I/O";
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace shading
