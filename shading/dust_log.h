// The judgement's log "SHDustDetect.log" in the ScanLog work folder, written only
// when [Debug] Shipment is not 0.
#pragma once
#include <string>

#include "report/report_file.h"
#include "shading/dust_lines.h"
#include "shading/dust_parameters.h"

namespace shading {

class DustLog {
 public:
  // Creates the log anew when Shipment asks for it; a log that cannot be created is
  // left out silently.
  void Open();
  bool IsOpen() const { return file_.IsOpen(); }
  void Write(const std::string& text);
  // Adds the parameters and the streak lists, closes the log and opens it with the
  // desktop's viewer.
  void Finish(const DustParameters& parameters, int width_limit, DustForm form, const SideLines (&sides)[2]);

 private:
  void WriteStreaks(DustSide side, const SideLines& lines);

  report::ReportFile file_;
  std::string path_;
};

}  // namespace shading
