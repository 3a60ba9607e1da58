/*
 * Writes the analysis arrays of both sides as CSV files, one row per pixel or revision entry. Each
 * file is made only when every array it reads is present and large enough. Rows put the front's
 * values before the back's, so both sides' arrays must exist for any file to be written.
 */
#include "shading/dust_dumps.h"

#include "report/report_file.h"

namespace shading {
namespace {

// The count is in bytes, three per pixel for the averaged and median lines.
bool Present(const LineArray<uint8_t>& front, const LineArray<uint8_t>& back, size_t count) {
  return front.present() && back.present() && front.size() >= count && back.size() >= count;
}

// Front red, green, blue, 0, back red, green, blue, 0 of a line of bytes.
void DumpByteLines(const std::string& path, const LineArray<uint8_t>& front, const LineArray<uint8_t>& back,
                   unsigned pixels) {
  // Example: 5000 pixels need 15000 bytes in each line.
  if (!Present(front, back, 3 * static_cast<size_t>(pixels))) return;
  report::ReportFile file;
  if (!file.Create(path)) return;
  const auto f = front.span();
  const auto b = back.span();
  for (size_t p = 0; p < pixels; ++p) {
    const size_t i = 3 * p;
    // Each row has eight fields ending in a comma; the fourth and eighth are always 0.
    file.Printf("%d,%d,%d,%d,%d,%d,%d,%d,\n", f[i], f[i + 1], f[i + 2], 0, b[i], b[i + 1], b[i + 2], 0);
  }
}

void DumpColumns(const std::string& path, const SideLines (&sides)[2], unsigned pixels) {
  // All six column arrays are checked before the file is created, so an incomplete set writes no
  // file at all.
  for (const SideLines& side : sides)
    for (const auto& column : side.columns)
      if (!column.present() || column.size() < pixels) return;
  report::ReportFile file;
  if (!file.Create(path)) return;
  const SideLines& f = sides[kFront];
  const SideLines& b = sides[kBack];
  for (size_t p = 0; p < pixels; ++p) {
    // Cast to long to match the %ld fields.
    auto at = [p](const LineArray<uint32_t>& column) { return static_cast<long>(column.span()[p]); };
    file.Printf("%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,\n", at(f.columns[kRed]), at(f.columns[kGreen]), at(f.columns[kBlue]),
                0L, at(b.columns[kRed]), at(b.columns[kGreen]), at(b.columns[kBlue]), 0L);
  }
}

void DumpRevisions(const std::string& path, const SideLines (&sides)[2], unsigned pixels) {
  // 24 entries more than pixels: 5000 pixels give 5024 rows.
  const size_t entries = kShadingOffset + static_cast<size_t>(pixels);
  const auto& front = sides[kFront].revision;
  const auto& back = sides[kBack].revision;
  if (!front.present() || !back.present() || front.size() < entries || back.size() < entries) return;
  report::ReportFile file;
  if (!file.Create(path)) return;
  for (size_t k = 0; k < entries; ++k) {
    const int32_t* f = front.span()[k].value;
    const int32_t* b = back.span()[k].value;
    file.Printf("%d,%d,%d,%d,%d,%d,\n", f[0], f[1], f[2], b[0], b[1], b[2]);
  }
}

}  // namespace

void WriteDustDumps(const std::string& folder, const SideLines (&sides)[2], unsigned pixels) {
  // Each dump is tried on its own; one that is left out does not stop the others.
  const std::string base = folder + "\\";
  DumpColumns(base + "DumpAve.csv", sides, pixels);
  DumpByteLines(base + "DumpMedian.csv", sides[kFront].median, sides[kBack].median, pixels);
  DumpByteLines(base + "DumpAveByte.csv", sides[kFront].averaged, sides[kBack].averaged, pixels);
  DumpRevisions(base + "DumpRevice.csv", sides, pixels);
}

}  // namespace shading
