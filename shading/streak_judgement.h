// The judgement's arithmetic and texts: revised entries counted over the front area,
// the limits they are held against, and the report of one side.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "shading/dust_lines.h"
#include "shading/dust_parameters.h"

namespace shading {

struct RevisionCount {
  int total = 0;  // entries with any channel not 0
  int width = 0;  // longest run of such entries
};

// Counts the table over the front area: entries left to right + 23 in the offset
// form, left to right - 1 in the plain form (cut to the table).
RevisionCount CountRevisions(std::span<const RevisionEntry> table, PixelArea front, DustForm form);

// MaxNoiseWidth, scaled by resolution / 600 in the plain form.
int WidthLimit(const DustParameters& parameters, DustForm form, int resolution);

// kTooWide and kTooMany as the count exceeds limits above 0.
uint8_t CountFindings(RevisionCount count, int width_limit, int max_noise_number);

// The side's summary and one text per finding in `findings`.
std::vector<std::string> SideReport(DustSide side, RevisionCount count, uint8_t findings,
                                    const DustParameters& parameters, int width_limit);

}  // namespace shading
