// The service scan reader: colour test scans of both sides of a white sheet into
// DIBs held in memory, their document areas and the average of every pixel column.
// One reader serves one procedure; everything runs on the caller's thread, which
// stays responsive because the reader pumps its messages while it waits.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/message_pump.h"
#include "scanner/scanner_context.h"
#include "shading/dib_image.h"
#include "shading/document_area.h"

namespace shading {

// The simulated scanner's images and their size.
inline constexpr const char* kSimulatedFront = "C:\\temp\\ScanLog\\testFront2.bmp";
inline constexpr const char* kSimulatedBack = "C:\\temp\\ScanLog\\testBak2.bmp";
constexpr uint32_t kSimulatedPixels = 2492;
constexpr uint32_t kSimulatedLines = 1744;

// The six column average arrays of the last read and its pixel count.
struct ColumnAverageArrays {
  const uint32_t* front_red = nullptr;
  const uint32_t* front_green = nullptr;
  const uint32_t* front_blue = nullptr;
  const uint32_t* back_red = nullptr;
  const uint32_t* back_green = nullptr;
  const uint32_t* back_blue = nullptr;
  unsigned pixels = 0;
};

class CUScanRead {
 public:
  CUScanRead(const scanner::ScannerContext* context, platform::HWND owner);
  ~CUScanRead();
  CUScanRead(const CUScanRead&) = delete;
  CUScanRead& operator=(const CUScanRead&) = delete;

  // A 24-bit read of both sides (the front only on a one-sided scanner) at the
  // resolution, then the document area analysis; its result is the read's.
  int ReadColor(int resolution);
  ColumnAverageArrays GetColumnAverages() const;

  void SetDebug(int debug) { m_debug = debug; }
  // The vertical resolution of a read is the horizontal one divided by this.
  void SetYDivisor(int divisor) { m_yDivisor = divisor; }
  // The images and column arrays go; the areas stay.
  void FreeBuffers();

  // Read by the caller after a successful ReadColor.
  const DocumentArea& FrontArea() const { return m_frontArea; }
  const DocumentArea& BackArea() const { return m_backArea; }
  const DibImage& FrontImage() const { return m_front; }
  const DibImage& BackImage() const { return m_back; }
  unsigned PixelsPerLine() const { return m_pixels; }
  unsigned Lines() const { return m_lines; }
  int RowLength() const { return m_rowLength; }

 private:
  bool PrepareAndRead(int resolution, bool both);
  bool SetWindows(int resolution, bool both);
  bool ReadPixelSize(uint32_t& pixels, uint32_t& lines);
  void SetPixelSize(uint32_t pixels, uint32_t lines);
  bool AllocateImages(bool both);
  bool ReadChunks(int resolution, bool both);
  void BuildHeaders(int resolution);
  void LoadSimulatedImages();
  void WriteTestImages();
  int AnalyseDocumentAreas(int x_resolution, int y_resolution);
  void PumpMessages();
  void FreeImages();
  void FreeColumns();

  // Fields in the order of the original object.
  int m_side = 1;
  const scanner::ScannerContext* m_context = nullptr;
  DibImage m_front;
  DibImage m_back;
  unsigned m_pixels = 0;
  unsigned m_bytesPerLine = 0;
  int m_rowLength = 0;
  unsigned m_lines = 0;
  DocumentArea m_frontArea;
  DocumentArea m_backArea;
  std::unique_ptr<uint32_t[]> m_columns[6];  // front red, green, blue, back red, green, blue
  int m_analysedWidth = 0;
  int m_yDivisor = 1;
  int m_debug = 0;
  platform::HWND m_owner = nullptr;
  bool m_reading = false;  // the wait cursor is shown again after each dispatched message
};

}  // namespace shading
