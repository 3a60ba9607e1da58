// scanctl's commands; each prints its output and returns the exit code.
#pragma once
#include "scanctl/arguments.h"

namespace scanctl {

int RunList(const Arguments& arguments);
int RunInfo(const Arguments& arguments);
int RunStatus(const Arguments& arguments);
int RunCounters(const Arguments& arguments);
int RunClearCounter(const Arguments& arguments);
int RunSleep(const Arguments& arguments);
int RunReport(const Arguments& arguments);

}  // namespace scanctl
