// Lines of red-green-blue pixels from the scanner into blue-green-red DIB rows.
#pragma once
#include <cstddef>
#include <cstdint>

namespace shading {

// Copies `lines` lines of line_bytes bytes (a multiple of 3) from src, one after the
// other, into rows row_length apart at dst, exchanging the first and third byte of
// every pixel. Writes nothing past the line_bytes of each row.
void CopyLinesExchangingRedBlue(const uint8_t* src, size_t line_bytes, size_t lines, uint8_t* dst, size_t row_length);

}  // namespace shading
