// report: the Save Info report of every attached scanner, into the named file.
#include "platform/paths.h"
#include "report/report_run.h"
#include "scanctl/commands.h"
#include "scanctl/exit_codes.h"
#include "scanctl/message_output.h"

namespace scanctl {

int RunReport(const Arguments& arguments) {
  // No window: no scanner of its own to prepare or to select again afterwards.
  scanner::ScannerContext none;
  scanner::ResetContext(none);
  report::ReportContext context{none};
  if (report::WriteReport(context, platform::paths::ToWindows(arguments.file))) return kExitOk;
  PrintError(arguments.file + ": the report could not be written completely.");
  return kExitError;
}

}  // namespace scanctl
