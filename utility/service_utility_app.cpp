/*
 * Application object for the service utility. It loads the program's resources and makes them the
 * global set, reads the command line, and checks for another running instance. It then opens the
 * device library and runs the main dialog modally. Each instance mode has its own named mutex,
 * held until ExitInstance, so one normal and one indicator-started instance can be told apart. A
 * window property marks utility windows so that a second start can find them.
 */
#include "utility/service_utility_app.h"

#include "device/device_library.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/handles.h"
#include "platform/message_box.h"
#include "platform/named.h"
#include "platform/paths.h"
#include "resources/app_resources.h"
#include "resources/builtin_scripts.h"
#include "resources/language_files.h"
#include "utility/command_line_info.h"
#include "utility/counter_clear.h"
#include "utility/service_utility_dlg.h"

namespace utility {

// These must match the property names the dialog sets on its window, because windows are found by
// these properties alone.
const char* const kNormalWindowProperty = "QMXUUtilityWindowClass";
const char* const kIndicatorWindowProperty = "QMXUDtilityWindowClass";

namespace {

constexpr int kIdsAppName = 3141;
// One mutex name per mode, so a second instance is refused only by one of the same mode.
constexpr const char* kNormalMutex = "QMXUUtilityMultiCheckMutex";
constexpr const char* kIndicatorMutex = "QMXUDtilityMultiCheckMutex";
// Time given to the indicator-started window to go before this one comes up.
constexpr platform::DWORD kCloseWaitMs = 100;

bool IsUtilityWindow(platform::HWND hwnd) {
  return platform::GetProp(hwnd, kNormalWindowProperty) || platform::GetProp(hwnd, kIndicatorWindowProperty);
}

// Only the first such window is asked to close.
void CloseIndicatorStartedWindow() {
  // Returning false stops the enumeration after the first marked window; the short sleep gives it
  // time to close before this instance goes on.
  platform::EnumWindows([](platform::HWND hwnd) {
    if (!platform::GetProp(hwnd, kIndicatorWindowProperty)) return true;
    platform::PostMessage(hwnd, platform::WM_CLOSE, 0, 0);
    platform::Sleep(kCloseWaitMs);
    return false;
  });
}

// Every utility window of either kind; the window itself knows whether it is minimized.
void BringUtilityWindowsForward() {
  platform::EnumWindows([](platform::HWND hwnd) {
    if (IsUtilityWindow(hwnd)) {
      platform::ShowWindow(hwnd, platform::SW_RESTORE);
      // The last active popup is brought forward, so an open message box stays in front of its
      // window.
      platform::SetForegroundWindow(platform::GetLastActivePopup(hwnd));
    }
    return true;
  });
}

}  // namespace

bool CServiceUtilityApp::InitInstance(int argc, const char* const* argv) {
  resources_ = resources::LoadProgramResources(resources::ScanutilScript(), platform::paths::ProgramFolder());
  // Made global here because the dialog and panel code load strings through resources::LoadString.
  resources::SetAppResources(resources_);

  CUCommandLineInfo command_line;
  platform::ParseCommandLine(argc, argv, command_line);
  indicator_mode_ = command_line.indicator_mode;

  // Checked before the device library is opened, so a refused second instance never touches the
  // scanners.
  if (!CheckSingleInstance()) return false;

  device::OpenDeviceLibrary(device::kOpenAspi | device::kOpenStillImage);
  app_name_ = resources_.LoadString(kIdsAppName);
  platform::SetAppName(app_name_);

  CServiceUtilityDlg window(indicator_mode_);
  window.SetCounterResetHook(AppendCounterResetRecord);
  // false is returned on every path, including after the dialog has run and closed.
  window.DoModal();
  return false;
}

int CServiceUtilityApp::ExitInstance() {
  device::CloseDeviceLibrary();
  if (instance_mutex_) platform::CloseHandle(instance_mutex_);
  instance_mutex_ = nullptr;
  return 0;
}

bool CServiceUtilityApp::CheckSingleInstance() {
  if (!indicator_mode_) CloseIndicatorStartedWindow();
  // A normal start first asks an indicator-started window to close, then claims its own mutex.
  platform::HANDLE mutex = platform::CreateMutex(false, indicator_mode_ ? kIndicatorMutex : kNormalMutex);
  if (!mutex) return false;
  // ERROR_ALREADY_EXISTS means another instance of the same mode already holds the mutex; the
  // handle is closed, and every utility window of either kind is brought forward instead.
  if (platform::GetLastError() == platform::ERROR_ALREADY_EXISTS) {
    platform::CloseHandle(mutex);
    BringUtilityWindowsForward();
    return false;
  }
  instance_mutex_ = mutex;
  return true;
}

}  // namespace utility
