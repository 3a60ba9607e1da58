// The dust analysis parameters: section SHRevise of the program folder's scUtil.ini.
#pragma once
#include <cstdint>

namespace shading {

struct DustParameters {
  int MedianPixel = 30;       // median window width; the window is (value / 2) * 2 + 1 wide
  int AdjustThreshold = 2;    // tolerance in percent around 100 %
  int DustDetectionStop = 0;  // not 0: any finding makes the judgement stop
  int MaxNoiseWidth = 500;    // longest run of revised entries; 0 = no limit
  int MaxLevel = 0;           // deviation of one streak pixel in percent; 0 = no limit
  int MaxNoiseNumbe = 1500;   // number of revised entries; 0 = no limit
  int ReadCount = 3;
  int ReviceCoff = 110;
  int ReviceType = 2;
  int DebugMode = 0;
  int DpiMode = 0;
  int SubScanMag = 2;
};

// The defaults for the model (ReviceCoff depends on it).
DustParameters DefaultDustParameters(uint8_t model_code);
// The defaults overridden by the keys present in the file's SHRevise section.
DustParameters ReadDustParameters(uint8_t model_code);

}  // namespace shading
