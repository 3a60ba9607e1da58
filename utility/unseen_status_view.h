// The status monitoring without a window to show it: nothing to draw, flash or time,
// only the error code's first part, which the window's layout sets with a flatbed error.
#pragma once
#include "utility/status_view.h"

namespace utility {

class UnseenStatusView : public StatusView {
 public:
  explicit UnseenStatusView(StatusDisplay& display) : display_(display) {}
  void UpdateStatusControls() override {}
  void LayoutErrorCode(bool with_part1) override { display_.part1 = with_part1 ? kFlatbedErrorPart1 : ""; }
  void UpdatePartStates() override {}
  void DisableParts() override {}
  void InformationRefresh() override {}
  bool IsForeground() override { return true; }  // nothing to flash
  void FlashTaskbar() override {}
  void StartStatusTimer(unsigned) override {}
  void StopStatusTimer() override {}
  bool StatusTimerRunning() override { return false; }
  void BeginWaitCursor() override {}
  void EndWaitCursor() override {}
  void InvalidateWindow() override {}

 private:
  StatusDisplay& display_;
};

}  // namespace utility
