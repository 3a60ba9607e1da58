// The analysis's CSV dumps, one line per pixel (per revision entry for DumpRevice.csv).
#pragma once
#include <string>

#include "shading/dust_lines.h"

namespace shading {

// Writes "DumpAve.csv", "DumpMedian.csv", "DumpAveByte.csv" and "DumpRevice.csv" into
// the folder (Windows path); a dump whose arrays are absent or whose file cannot be
// created is left out.
void WriteDustDumps(const std::string& folder, const SideLines (&sides)[2], unsigned pixels);

}  // namespace shading
