// Detection of one side: the area of the line to analyse and the revision table and
// streak lists over it.
#pragma once
#include <cstdint>
#include <span>

#include "shading/dust_lines.h"
#include "shading/dust_parameters.h"

namespace shading {

// The offset form's search on the front median line, for a stored area of 0 and 0:
// left = 10 + the last dark pixel in 106 to 733 (0 when none), right = the first dark
// pixel in N - 628 to N - 1, minus 10 (N when none; searched only when N > 627).
PixelArea FindFrontArea(std::span<const uint8_t> median, unsigned pixels);
// The same on the back median line with the left edge searched in 0 to 627; an edge
// not found takes the front area's.
PixelArea FindBackArea(std::span<const uint8_t> median, unsigned pixels, PixelArea front);

// The part of the area on the line: right at most N. Crossed edges (right <= left)
// leave nothing to analyse.
PixelArea AreaOnLine(PixelArea area, unsigned pixels);

// Fills the side's revision table and streak lists over the area (pixels outside it
// keep entry 0) by the parameters' ReviceType, and sets kOverLevel in its findings
// (types 0 and 1). The table and lists are expected cleared and complete for N.
void DetectSide(SideLines& side, PixelArea area, unsigned pixels, DustForm form, const DustParameters& parameters);

}  // namespace shading
