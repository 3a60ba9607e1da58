// The main window against an emulated bus, driven in its own modal loop.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "platform/ui/desktop.h"
#include "platform/ui/modal_actions.h"
#include "platform/ui/timers.h"
#include "platform/ui/window_dump.h"
#include "tests/scanner/scanner_fixture.h"
#include "utility/connect_scanner.h"
#include "utility/service_utility_dlg.h"

namespace utility::testing {

namespace ui = platform::ui;

class MainWindowTest : public scanner::testing::ScannerTest {
 protected:
  void SetUp() override {
    ScannerTest::SetUp();
    ui::UseVirtualTimers(true);
    ui::SetForegroundOverride(nullptr);
  }
  void TearDown() override {
    // The window leaves the chooser installed and its unattended end recorded.
    SetScannerChooser(nullptr);
    ui::ClearUnattendedDialogs();
    ui::SetForegroundOverride(std::nullopt);
    ui::UseVirtualTimers(false);
    ScannerTest::TearDown();
  }

  void OpenBus(const std::function<void(emulator::BusBuilder&)>& build) {
    emulator::BusBuilder builder;
    build(builder);
    Open(builder.Build());
  }

  // Runs the window with the check inside its modal loop.
  void Run(const std::function<void(CServiceUtilityDlg&)>& check, int indicator_mode = 0) {
    ui::ModalActions actions;
    actions.On(102, [&](ui::CDialog& d) { check(static_cast<CServiceUtilityDlg&>(d)); });
    CServiceUtilityDlg dlg(indicator_mode);
    dlg.DoModal();
    EXPECT_EQ(actions.runs(), 1);
  }

  static bool Visible(CServiceUtilityDlg& d, int id) { return d.GetDlgItem(id)->IsWindowVisible(); }
  static ui::CRect ClientRect(CServiceUtilityDlg& d, int id) {
    ui::CRect r;
    d.GetDlgItem(id)->GetWindowRect(&r);
    d.ScreenToClient(&r);
    return r;
  }
  static bool Enabled(CServiceUtilityDlg& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled(); }

  // Writes a screenshot when UI_TEST_SHOTS names a folder.
  static void Shot(CServiceUtilityDlg& d, const std::string& name) {
    if (const char* dir = std::getenv("UI_TEST_SHOTS")) ui::SaveScreenshot(d, std::string(dir) + "/" + name + ".png");
  }
};

}  // namespace utility::testing
