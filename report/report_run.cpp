#include "report/report_run.h"

#include "platform/ui/file_dialog.h"
#include "report/work_folder.h"
#include "resources/app_resources.h"

namespace report {
namespace {

namespace ui = platform::ui;

constexpr int kIdsTextFileFilter = 2033;

std::string ReportFolder() { return WorkFolder("ScanInfo"); }

}  // namespace

bool RunReport(ReportContext& context) {
  ui::CFileDialog dialog(false, "txt", "Scanner.txt", ui::OFN_OVERWRITEPROMPT | ui::OFN_HIDEREADONLY | ui::OFN_NOCHANGEDIR,
                         resources::LoadString(kIdsTextFileFilter));
  dialog.m_ofn.initial_dir = ReportFolder();
  if (dialog.DoModal() != ui::IDOK) return false;
  return WriteReport(context, dialog.GetPathName());
}

}  // namespace report
