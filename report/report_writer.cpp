// The report file and its sections in order, wherever its name came from.
#include "report/report_run.h"
#include "report/scanner_sections.h"
#include "report/system_sections.h"
#include "scanner/service_mode.h"

namespace report {
namespace {

constexpr uint8_t kNoPreparationModel = 36;

using SectionWriter = bool (*)(ReportFile&, ReportContext&);

constexpr SectionWriter kSections[] = {
    WriteDateSection,      WriteCpuSection,        WriteOsSection,
    WriteDriveSection,     WriteMemorySection,     WriteScsiDriverSection,
    WriteAdapterList,      WriteUsbDriverSection,  WriteScannerSections,
    WriteRelatedFiles,
};

}  // namespace

bool WriteReport(ReportContext& context, std::string_view windows_path) {
  ReportFile file;
  if (!file.Create(windows_path)) return false;
  context.usb_section = true;
  const scanner::ScannerContext& own = context.window_scanner;
  if (own.connected && own.model_code != kNoPreparationModel)
    scanner::SetServiceMode(own.host_adapter, own.target, scanner::kPrepareMode, true);
  for (SectionWriter write : kSections) {
    if (!write(file, context)) return false;
  }
  file.Close();
  return true;
}

}  // namespace report
