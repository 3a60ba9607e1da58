// The utility's window: the scanner's identity, counters and status, and the user's
// commands.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/system.h"
#include "platform/ui/dialog.h"
#include "scanner/scanner_context.h"
#include "settings/counter_record.h"
#include "utility/counter_clear.h"
#include "utility/status_monitor.h"
#include "utility/status_view.h"

namespace utility {

// The dialog implements StatusView itself, so status monitoring can draw, flash and time through
// this window's controls by way of the overrides declared below.
class CServiceUtilityDlg : public platform::ui::CDialog, public StatusView {
 public:
  // Marked explicit so that a bare int cannot turn into a dialog by implicit conversion; the mode
  // it takes stays fixed for the dialog's life.
  explicit CServiceUtilityDlg(int indicator_mode);

  // Moves the hook in and replaces any hook that was set before it; until this is called,
  // counter_reset_ holds a default-constructed hook.
  void SetCounterResetHook(CounterResetHook hook) { counter_reset_ = std::move(hook); }
  const scanner::ScannerContext& context() const { return context_; }
  const StatusDisplay& display() const { return display_; }
  StatusMonitor& monitor() { return monitor_; }
  // True when indicator_mode_ is nonzero, whatever disp_only_ holds; with mode 0 it is true only
  // when disp_only_ is exactly 1, so mode 0 with disp_only_ 0 (its starting value) gives false.
  bool DisplayOnly() const { return indicator_mode_ != 0 || disp_only_ == 1; }

  // StatusView.
  void UpdateStatusControls() override;
  void LayoutErrorCode(bool with_part1) override;
  void UpdatePartStates() override;
  void DisableParts() override;
  void InformationRefresh() override;
  bool IsForeground() override;
  void FlashTaskbar() override;
  void StartStatusTimer(unsigned ms) override;
  void StopStatusTimer() override;
  // Answers from the timer_running_ flag rather than asking the platform, so StartStatusTimer and
  // StopStatusTimer must keep that flag in step with the real timer.
  bool StatusTimerRunning() override { return timer_running_; }
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  void InvalidateWindow() override;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnTimer(platform::ui::UINT_PTR id) override;
  void OnSysCommand(platform::UINT id, platform::LPARAM lparam) override;
  void OnPaint() override;
  void OnDestroy() override;

  // Commands.
  void OnSleepMode();       // sleep_mode_command.cpp
  void OnPaperBuzzer();     // settings_commands.cpp
  void OnCompatibleMode();  // settings_commands.cpp
  void OnCautionSetting();  // settings_commands.cpp
  void OnCleanImprinter();
  void OnClearAfterClean();
  void OnClearAfterReplace();
  void OnClearPaperFeed();
  void OnUpdateAllCounters();
  void OnSelectScanner();
  void OnSaveInfo();  // save_info_command.cpp
  void OnHelp();
  void OnAbout();
  void OnStatusTextChanged();
  void OnInformationCaption();
  void OnCounterCaption();
  platform::ui::LRESULT OnDeviceChange(platform::WPARAM wparam, platform::LPARAM lparam);
  platform::ui::LRESULT OnPowerBroadcast(platform::WPARAM wparam, platform::LPARAM lparam);

  DECLARE_MESSAGE_MAP()

 private:
  // The frame around every button command.
  void BeginCommand();
  void EndCommand(unsigned timer_ms);
  void ClearStatusDisplay();
  void ListenToSystemEvents();
  void ClearCounter(settings::Counter counter, int row_value_id);

  // Layouts (main_layout.cpp).
  void UserLayout();
  void DisplayOnlyLayout();
  void PanelLayout();
  void LayoutConditionButtons();
  void LayoutBottomRow();
  void EnableStep();
  void MoveBy(int id, int dx, int dy);
  platform::ui::CRect ClientRect(int id) const;
  platform::ui::CRect WindowInClient() const;
  void Show(int id, bool show);
  void ShowEnable(int id, bool on);

  // The panels (information_panel.cpp).
  void WriteInformation();
  void LayoutInformationRows();
  void LayoutCounterRows();
  // The counter rows' texts; the flatbed counter's only when asked.
  void WriteCounterTexts(bool flatbed_counter);
  std::string PanelSummary(bool information) const;

  // Only the constructor sets this value, and no member shown changes it afterwards.
  int indicator_mode_;
  // Starts at 0, so until it is set, indicator_mode_ alone decides DisplayOnly.
  int disp_only_ = 0;
  scanner::ScannerContext context_;
  settings::CCounterRecord counters_;
  // The status texts that display() hands out read-only; monitor() returns monitor_ as a mutable
  // reference.
  StatusDisplay display_;
  StatusMonitor monitor_;
  // False until a status timer starts; StatusTimerRunning reports this flag directly.
  bool timer_running_ = false;
  bool first_paint_ = true;
  int wait_cursors_ = 0;
  // Stays empty until SetCounterResetHook stores one.
  CounterResetHook counter_reset_;
  // Device-change and power events, handed to the window's own thread.
  std::unique_ptr<platform::system::ScopedSystemMessageListener> system_events_;
  // Row template places, taken before any layout moves them.
  int firmware_label_top_ = 0;
  int info_row_pitch_ = 0;
};

}  // namespace utility
