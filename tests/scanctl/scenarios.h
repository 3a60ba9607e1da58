// Scenario files of the scanctl tests.
#pragma once
#include <string>

namespace scanctl::testing {

// A compact scanner (model 37) on USB, listed first as a still-image device, and a
// production scanner (model 12) on ASPI; nothing in either needs attention. The keys
// given come first, so they win over the defaults here.
inline std::string TwoScanners(const std::string& desk_keys = "", const std::string& rack_keys = "") {
  return "[Bus]\nAspiHostAdapters=1\n"
         "[Device.desk]\n" + desk_keys + "Vendor=VORANTEK\nProduct=DE-T4793Z\nStillImage=usb\nCleanCount=100\n"
         "[Device.rack]\n" + rack_keys + "Vendor=VORANTEK\nProduct=DE-T2713Z\nAspi=0:3\n";
}

// One scanner alone, with the given product and attachment lines.
inline std::string OneScanner(const std::string& keys) { return "[Device.only]\n" + keys + "Vendor=VORANTEK\n"; }

// A compact scanner on USB with its flatbed unit attached.
inline std::string WithFlatbedUnit(const std::string& scanner_keys = "") {
  return "[Device.desk]\n" + scanner_keys +
         "Vendor=VORANTEK\nProduct=DE-T4793Z\nStillImage=usb\nCleanCount=100\nFlatbed=1\nFlatbedUnit=unit\n"
         "[Device.unit]\nVendor=VORANTEK\nProduct=DE-TT767\nStillImage=usb\n";
}

}  // namespace scanctl::testing
