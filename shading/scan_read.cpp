/*
 * Reads a colour test sheet from the scanner into one DIB per side and finds each side's document
 * area. ReadColor locks the scanner and sets mode bits on model codes 37 to 43. Through
 * PrepareAndRead it then sets the windows, reads the page size, allocates the images and starts
 * the scan. ReadChunks reads the data a chunk at a time, switching sides at each end or short
 * chunk, and copies the lines with red and blue exchanged. AnalyseDocumentAreas then fills six
 * column arrays, front red, green and blue then back, which GetColumnAverages hands out, and
 * stores both areas.
 */
#include "shading/scan_read.h"

#include <algorithm>
#include <new>
#include <vector>

#include "device/device_library.h"
#include "platform/format.h"
#include "platform/message_box.h"
#include "platform/ui/wait_cursor.h"
#include "report/work_folder.h"
#include "scanner/check_result.h"
#include "scanner/command_support.h"
#include "scanner/message_pumping.h"
#include "scanner/scan_commands.h"
#include "scanner/service_mode.h"
#include "shading/pixel_copy.h"

namespace shading {
namespace {

constexpr const char* kModuleName = "UScanRead";
constexpr uint8_t kFrontQualifier = 0x00;
constexpr uint8_t kBackQualifier = 0x80;
constexpr uint32_t kChunkLimit = 65536;
constexpr uint32_t kWindowLength = 14030;  // 1/1200 inch
constexpr uint32_t kWideWindow = 10752;    // 227.6 mm
constexpr uint32_t kNarrowWindow = 10368;  // 219.5 mm, model codes 40-43
// A scanner that keeps answering reads without a single line is taken as failed
// rather than polled for ever.
constexpr int kMostEmptyChunks = 1000;

enum SideIndex { kFront = 0, kBack = 1 };

// Only these models get the mode bits set before the read and cleared after it.
bool ModeBitsModel(uint8_t model) { return model >= 37 && model <= 43; }

void ShowAllocationError(int line) {
  platform::AfxMessageBox(platform::Format("Memory allocation error (%s, %d)\n", kModuleName, line));
}

// The windows of a colour read: the vendor bytes repeat width and length.
scanner::WindowRecord ColourWindow(uint8_t model, int resolution, int y_divisor) {
  scanner::WindowRecord w;
  w.identifier = kFrontQualifier;
  w.x_resolution = static_cast<uint16_t>(resolution);
  w.y_resolution = static_cast<uint16_t>(resolution / y_divisor);
  w.width = model >= 40 && model <= 43 ? kNarrowWindow : kWideWindow;
  w.length = kWindowLength;
  w.image_composition = 5;
  w.bits_per_pixel = 24;
  w.bit_ordering = 1;
  w.vendor_byte = 0x40;
  w.vendor_value1 = w.width;
  w.vendor_value2 = w.length;
  return w;
}

}  // namespace

CUScanRead::CUScanRead(const scanner::ScannerContext* context, platform::HWND owner)
    : m_context(context), m_owner(owner) {}

CUScanRead::~CUScanRead() = default;

void CUScanRead::FreeImages() {
  m_front = {};
  m_back = {};
}

void CUScanRead::FreeColumns() {
  for (auto& column : m_columns) column.reset();
}

void CUScanRead::FreeBuffers() {
  FreeImages();
  FreeColumns();
}

// Front red, green, blue, then back red, green, blue, in the order AnalyseDocumentAreas fills
// them.
ColumnAverageArrays CUScanRead::GetColumnAverages() const {
  return {m_columns[0].get(), m_columns[1].get(), m_columns[2].get(), m_columns[3].get(),
          m_columns[4].get(), m_columns[5].get(), static_cast<unsigned>(m_analysedWidth)};
}

void CUScanRead::PumpMessages() {
  // While a read runs, the wait cursor is restored after each message, since handling the message
  // may have changed the cursor.
  while (scanner::detail::PumpOneMessage())
    if (m_reading) platform::ui::CWaitCursor().Restore();
}

// Answers 1 when both the read and the area analysis succeed, and 0 otherwise.
int CUScanRead::ReadColor(int resolution) {
  FreeImages();
  if (m_yDivisor < 1) m_yDivisor = 1;  // a divisor of 0 would divide by zero
  const uint8_t ha = m_context->host_adapter, target = m_context->target;
  const int lock = device::LockScanner(1, 1000);
  // A failed lock ends the call only when ReportLockFailure answers false; otherwise the read goes
  // on.
  if (lock != 0 && !scanner::ReportLockFailure(lock, true)) return 0;
  platform::ui::CWaitCursor wait;
  m_reading = true;
  scanner::WaitScannerReady(ha, target, false);
  const bool both = m_context->sides != 1;
  m_side = both ? 2 : 1;
  const bool mode_bits = ModeBitsModel(m_context->model_code);
  if (mode_bits && !scanner::SetModeBits(ha, target, true)) {
    device::UnlockScanner();
    m_reading = false;
    return 0;
  }
  const bool read = PrepareAndRead(resolution, both);
  // The test images are written while the scanner is still locked and before the mode bits are
  // cleared.
  if (read && m_debug) WriteTestImages();
  // Cleared whether or not the read succeeded.
  if (mode_bits) scanner::SetModeBits(ha, target, false);
  device::UnlockScanner();
  m_reading = false;
  if (!read) return 0;
  return AnalyseDocumentAreas(resolution, resolution / m_yDivisor);
}

bool CUScanRead::SetWindows(int resolution, bool both) {
  scanner::WindowRecord window = ColourWindow(m_context->model_code, resolution, m_yDivisor);
  if (!scanner::SetWindow(m_context->host_adapter, m_context->target, &window)) return false;
  if (!both) return true;
  // The same window is sent a second time, now with the back qualifier.
  window.identifier = kBackQualifier;
  return scanner::SetWindow(m_context->host_adapter, m_context->target, &window) != 0;
}

bool CUScanRead::ReadPixelSize(uint32_t& pixels, uint32_t& lines) {
  if (scanner::detail::Simulated()) {
    pixels = kSimulatedPixels;
    lines = kSimulatedLines;
    return true;
  }
  return scanner::ReadImageInfo(m_context->host_adapter, m_context->target, kFrontQualifier, pixels, lines) != 0;
}

void CUScanRead::SetPixelSize(uint32_t pixels, uint32_t lines) {
  m_pixels = pixels;
  m_bytesPerLine = pixels * 3;
  m_rowLength = static_cast<int>(DibRowLength(pixels));
  m_lines = lines;
  m_frontArea = {0, lines, 0, pixels};
  m_backArea = m_frontArea;
}

bool CUScanRead::AllocateImages(bool both) {
  m_front = AllocateDib(m_pixels, m_lines);
  if (!m_front.bytes) {
    ShowAllocationError(__LINE__);
    return false;
  }
  if (both) {
    m_back = AllocateDib(m_pixels, m_lines);
    if (!m_back.bytes) {
      // A failed back allocation also frees the front, so no half-made pair remains.
      FreeImages();
      ShowAllocationError(__LINE__);
      return false;
    }
  }
  return true;
}

bool CUScanRead::PrepareAndRead(int resolution, bool both) {
  for (;;) {
    uint32_t pixels = 0, lines = 0;
    if (!SetWindows(resolution, both) || !ReadPixelSize(pixels, lines)) return false;
    // No buffer is made for a page of nothing or one whose line does not fit a chunk.
    if (pixels == 0 || lines == 0 || uint64_t{pixels} * 3 > kChunkLimit) {
      ShowAllocationError(__LINE__);
      return false;
    }
    SetPixelSize(pixels, lines);
    FreeImages();
    if (!AllocateImages(both)) return false;
    if (scanner::detail::Simulated()) {
      LoadSimulatedImages();
      return true;
    }
    int retry = 0;
    if (scanner::ScanAndWaitPumping(m_context->host_adapter, m_context->target, retry)) return ReadChunks(resolution, both);
    // Only a retry answer of 1 repeats the whole set-up, windows and size included; anything else
    // fails.
    if (retry != 1) return false;
  }
}

void CUScanRead::LoadSimulatedImages() {
  // The loaded images replace the allocated ones; the back is loaded only for a two-sided scanner.
  m_front = LoadBmpImage(kSimulatedFront, m_pixels, m_lines);
  m_back = m_side == 2 ? LoadBmpImage(kSimulatedBack, m_pixels, m_lines) : DibImage{};
}

void CUScanRead::BuildHeaders(int resolution) {
  WriteInfoHeader(m_front, m_pixels, m_lines, resolution);
  WriteInfoHeader(m_back, m_pixels, m_lines, resolution);
}

bool CUScanRead::ReadChunks(int resolution, bool both) {
  // The headers are written with the announced line count here and rewritten after the read with
  // the count actually kept.
  BuildHeaders(resolution);
  // As many lines as fit 65536 bytes, rounded down to an even number, at least 1. Example: 7000
  // pixels make 21000 bytes, 3 lines fit, and 2 are used.
  const uint32_t lines_per_chunk = std::max<uint32_t>(kChunkLimit / m_bytesPerLine & ~1u, 1);
  const uint32_t chunk_bytes = lines_per_chunk * m_bytesPerLine;
  std::vector<uint8_t> chunk(chunk_bytes);
  DibImage* images[2] = {&m_front, &m_back};
  unsigned rows[2] = {0, 0};
  bool finished[2] = {false, false};
  bool overflow_shown = false;
  int empty_chunks = 0;
  int side = kFront;
  for (;;) {
    PumpMessages();
    if (!scanner::ReadImageData(m_context->host_adapter, m_context->target,
                                side == kFront ? kFrontQualifier : kBackQualifier, chunk.data(), chunk_bytes))
      return false;
    const device::SenseRecord sense = device::GetLastSense();
    const bool end = sense.end_of_medium != 0;
    const bool short_chunk = sense.incorrect_length != 0;
    uint32_t received = lines_per_chunk;
    // The sense information is taken as the unread byte count, clamped to the chunk. Example: a
    // 60000-byte chunk of 15000-byte lines with 30000 unread holds 2 lines.
    if (end || short_chunk) received = (chunk_bytes - std::min(sense.information, chunk_bytes)) / m_bytesPerLine;

    // Never more lines into an image than announced: its rows past them belong to no one.
    uint32_t taken = received;
    if (rows[side] + taken > m_lines) {
      taken = m_lines - rows[side];
      // Shown once per read, however many chunks overflow.
      if (!overflow_shown) platform::MessageBox("Read Data is Overflow \n", "debug");
      overflow_shown = true;
    }
    if (side == kFront || both) {
      DibImage& image = *images[side];
      // The chunk lines go right after the rows already filled for that side.
      CopyLinesExchangingRedBlue(chunk.data(), m_bytesPerLine, taken, image.Rows() + size_t{rows[side]} * m_rowLength,
                                 static_cast<size_t>(m_rowLength));
    }
    rows[side] += taken;

    // Any chunk with lines resets the count, so only consecutive empty chunks end the read.
    empty_chunks = received == 0 ? empty_chunks + 1 : 0;
    if (empty_chunks > kMostEmptyChunks) {
      device::UnlockScanner();
      scanner::CheckScannerResult(device::kResultTransportError);
      return false;
    }
    if (end) finished[side] = true;
    if (finished[kFront] && (!both || finished[kBack])) break;
    // A full chunk keeps reading the same side; an end or short chunk switches to the other side
    // when both are read.
    if (!end && !short_chunk) continue;
    if (both) side = side == kFront ? kBack : kFront;
  }

  uint32_t pixels = 0, lines = 0;
  if (!ReadPixelSize(pixels, lines)) return false;
  // The rows hold what was read: a size reported after the read counts only as far as
  // both images have lines, and the width stays the one the rows were laid out for.
  m_lines = std::min({lines, rows[kFront], both ? rows[kBack] : rows[kFront]});
  BuildHeaders(resolution);
  return true;
}

void CUScanRead::WriteTestImages() {
  const std::string folder = report::WorkFolder("ScanLog");
  const std::pair<const DibImage*, const char*> files[] = {{&m_front, "testFront.bmp"}, {&m_back, "testBak.bmp"}};
  for (const auto& [image, name] : files) {
    if (!image->bytes) continue;
    // An empty folder counts as a failure and shows the message for that image.
    if (folder.empty() || !WriteBmpFile(folder + "\\" + name, *image, m_pixels, m_lines))
      platform::AfxMessageBox("Failed to create file !");
  }
}

int CUScanRead::AnalyseDocumentAreas(int x_resolution, int y_resolution) {
  FreeColumns();
  // The front's size serves both sides; without a front image nothing can be found.
  if (!m_front.bytes) return 0;
  for (auto& column : m_columns) {
    // At least one element, so a width of 0 still gets an array; any failure frees all six arrays.
    column.reset(new (std::nothrow) uint32_t[std::max(m_pixels, 1u)]());
    if (!column) {
      ShowAllocationError(__LINE__);
      FreeColumns();
      return 0;
    }
  }
  m_analysedWidth = static_cast<int>(m_pixels);
  struct SideWork {
    const DibImage& image;
    SheetSide side;
    int columns;  // the first of its three arrays
    DocumentArea& area;
    const char* message;
  } const sides[] = {
      {m_front, SheetSide::kFront, 0, m_frontArea, "表面上余白:%d 表面下余白：%d\n表面左余白：%d 表面右余白：%d"},
      {m_back, SheetSide::kBack, 3, m_backArea, "裏面上余白:%d 裏面下余白：%d\n裏面左余白：%d 裏面右余白：%d"},
  };
  for (const SideWork& work : sides) {
    if (!work.image.bytes) continue;  // a one-sided read
    // Both sides use the front's dimensions and row length.
    const ImageView view{work.image.Rows(), static_cast<size_t>(m_rowLength), m_pixels, m_lines};
    const ColumnAverages averages{m_columns[work.columns].get(), m_columns[work.columns + 1].get(),
                                  m_columns[work.columns + 2].get()};
    DocumentArea area;
    // A failing side ends the analysis with 0; an area already found for the front stays stored.
    if (!FindDocumentArea(view, work.side, x_resolution, y_resolution, averages, area)) return 0;
    work.area = area;
    if (m_debug)
      platform::AfxMessageBox(
          platform::Format(work.message, area.top, m_lines - area.bottom, area.left, m_pixels - area.right));
  }
  return 1;
}

}  // namespace shading
