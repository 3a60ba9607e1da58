// The dust analysis: finds the pixel columns of averaged white scans that stand out
// from their neighbourhood, fills a revision table per side and judges the findings.
//
// Calling order within a run: construction; per pass ReleaseLines (when N changes),
// per read AllocateLines and adding the read's column averages into Columns();
// division and AveragedLine() by the caller; SetArea and SetAnalyseBack;
// MakeMedianLines, DetectStreaks, JudgeStreaks; the caller applies RevisionTable();
// WriteDumps.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "shading/dust_lines.h"
#include "shading/dust_parameters.h"

namespace shading {

class CDustAnalysis {
 public:
  // JudgeStreaks' answers.
  static constexpr int kGoOn = 0;
  static constexpr int kStop = 1;

  // Reads the parameters (section SHRevise of scUtil.ini); ReviceCoff's default
  // depends on the model code.
  explicit CDustAnalysis(uint8_t model_code);
  explicit CDustAnalysis(const DustParameters& parameters) : parameters_(parameters) {}
  CDustAnalysis(const CDustAnalysis&) = delete;
  CDustAnalysis& operator=(const CDustAnalysis&) = delete;

  const DustParameters& parameters() const { return parameters_; }

  // Allocates, zero-filled, every array not present yet for N pixels and sets the pixel
  // count. Present arrays are reused as they are (the column sums keep accumulating).
  // False when an allocation fails or a present array was made for another pixel
  // count (ReleaseLines first); what was allocated stays until ReleaseLines.
  bool AllocateLines(unsigned pixels);
  void ReleaseLines();
  unsigned pixel_count() const { return pixels_; }

  // The caller's side of the arrays; empty spans while not allocated.
  std::span<uint32_t> Columns(DustSide side, DustChannel channel);
  std::span<uint8_t> AveragedLine(DustSide side);  // N pixels of red, green, blue
  std::span<const uint8_t> MedianLine(DustSide side) const;
  std::span<const RevisionEntry> RevisionTable(DustSide side) const;  // 24 + N entries
  const StreakList& Streaks(DustSide side, DustChannel channel) const;

  // Document area of the side (left <= pixel < right), as the reader found it.
  void SetArea(DustSide side, PixelArea area) { sides_[side].area = area; }
  PixelArea Area(DustSide side) const { return sides_[side].area; }
  // Cleared for a one-sided scanner: the back is then not analysed.
  void SetAnalyseBack(bool analyse) { analyse_back_ = analyse; }
  bool analyse_back() const { return analyse_back_; }

  // Findings: 0x100 front, 0x200 back, each with 1 (a streak beyond MaxLevel),
  // 2 (the longest run beyond its limit), 4 (more revised entries than MaxNoiseNumbe).
  uint16_t flags() const;
  uint8_t SideFindings(DustSide side) const { return sides_[side].findings; }

  void MakeMedianLines();
  // Clears findings, lists and revision tables, then analyses the front and, when
  // set to, the back.
  void DetectStreaks(DustForm form);
  // Counts the revision tables over the front area, sets flags 2 and 4, reports
  // (message boxes with DebugMode, the log "SHDustDetect.log" with [Debug] Shipment)
  // and answers kStop or kGoOn. The resolution (300, 600) scales the width limit in
  // the plain form.
  int JudgeStreaks(DustForm form, int resolution);
  // With DebugMode: "DumpAve.csv", "DumpMedian.csv", "DumpAveByte.csv",
  // "DumpRevice.csv" in the ScanLog work folder.
  void WriteDumps() const;

 private:
  bool Ready() const;
  PixelArea DetectionArea(DustSide side, DustForm form, PixelArea front) const;

  DustParameters parameters_;
  SideLines sides_[2];
  unsigned pixels_ = 0;
  bool analyse_back_ = true;
};

}  // namespace shading
