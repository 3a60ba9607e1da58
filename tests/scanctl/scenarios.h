// Scenario files of the scanctl tests.
#pragma once
#include <string>

namespace scanctl::testing {

// A compact scanner (model 37) on USB, listed first as a still-image device, and a
// production scanner (model 12) on ASPI; nothing in either needs attention.
inline std::string TwoScanners(const std::string& desk_keys = "", const std::string& rack_keys = "") {
  return "[Bus]\nAspiHostAdapters=1\n"
         "[Device.desk]\nVendor=VORANTEK\nProduct=DE-T4793Z\nStillImage=usb\nCleanCount=100\n" + desk_keys +
         "[Device.rack]\nVendor=VORANTEK\nProduct=DE-T2713Z\nAspi=0:3\n" + rack_keys;
}

// One scanner alone, with the given product and attachment lines.
inline std::string OneScanner(const std::string& keys) { return "[Device.only]\nVendor=VORANTEK\n" + keys; }

// A compact scanner on USB with its flatbed unit attached.
inline std::string WithFlatbedUnit(const std::string& scanner_keys = "") {
  return "[Device.desk]\nVendor=VORANTEK\nProduct=DE-T4793Z\nStillImage=usb\nCleanCount=100\nFlatbed=1\n"
         "FlatbedUnit=unit\n" + scanner_keys +
         "[Device.unit]\nVendor=VORANTEK\nProduct=DE-TT767\nStillImage=usb\n";
}

}  // namespace scanctl::testing
