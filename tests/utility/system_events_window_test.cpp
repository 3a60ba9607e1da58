// The main window following the system: a udev event and logind's suspend and resume
// travel the real paths (the udev seam, a private bus with a logind stand-in, the
// broadcast, the window's own thread) and show in what the window does.
#include <gtest/gtest.h>

#include <optional>

#include "platform/system_events/system_event_sources.h"
#include "platform/ui/application.h"
#include "resources/app_resources.h"
#include "tests/system_events/fake_udev.h"
#include "tests/system_events/private_bus.h"
#include "tests/utility/main_window_fixture.h"
#include "utility/control_ids.h"

namespace utility {
namespace {

namespace ui = platform::ui;
namespace events = platform::system_events;

std::string L(int id) { return resources::LoadString(id); }

// The interval of the window's status timer; nullopt while it is stopped.
std::optional<unsigned> StatusTimer(CServiceUtilityDlg& d) {
  for (const ui::TimerInfo& t : ui::ActiveTimers())
    if (t.hwnd == d.m_hWnd && t.id == kStatusTimerId) return t.interval_ms;
  return std::nullopt;
}

class SystemEventsWindowTest : public testing::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ui::EnsureApplication();
  }

  // One still-image scanner on USB with no caution due, offline at first when asked.
  void OpenScanner(bool offline) {
    OpenBus([&](emulator::BusBuilder& b) {
      emulator::DeviceBuilder& device = b.Device("S").Product("DE-T4783Z").OnStiUsb().Status(0);
      device.Thresholds(100000, 200000, 0);
      if (offline) device.Offline();
    });
  }

  events::testing::FakeUdev udev_;
};

TEST_F(SystemEventsWindowTest, AUsbScannerArrivingThroughUdevIsConnectedOnTheNextTick) {
  OpenScanner(true);
  events::SystemEventSources sources({udev_.Source(), "unix:path=/nonexistent/bus"});
  Run([&](CServiceUtilityDlg& d) {
    ASSERT_FALSE(d.context().connected);
    EXPECT_EQ(d.GetDlgItemText(id::kStatusBox), L(5078));
    // The scanner is switched on; the bus itself says nothing.
    bus_->Find("S")->SetOffline(false);
    ui::AdvanceTimers(kStatusInterval);
    EXPECT_FALSE(d.context().connected);  // a quiet tick: no attempt yet

    udev_.Emit({"add", "usb", "usb_device"});
    ASSERT_TRUE(events::testing::PumpUntil([&] { return d.monitor().pending_attempts == 1; }));
    ui::AdvanceTimers(kStatusInterval);
    EXPECT_TRUE(d.context().connected);
    EXPECT_EQ(d.GetDlgItemText(id::kStatusBox), L(5073) + "\r\n" + L(5114));
  });
}

TEST_F(SystemEventsWindowTest, SuspendStopsTheStatusTimerAndResumeReconnectsAndRestartsIt) {
  events::testing::PrivateBus bus;
  ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
  events::testing::FakeLogind logind(bus.address());
  ASSERT_TRUE(logind.owns_name());
  OpenScanner(false);
  events::SystemEventSources sources({udev_.Source(), bus.address()});
  ASSERT_TRUE(sources.FollowsPower());
  Run([&](CServiceUtilityDlg& d) {
    ASSERT_TRUE(d.context().connected);
    ASSERT_EQ(StatusTimer(d), kStatusInterval);

    logind.PrepareForSleep(true);
    ASSERT_TRUE(events::testing::PumpUntil([&] { return !StatusTimer(d); }));
    EXPECT_TRUE(d.monitor().timer_stopped_by_suspend);
    // Asleep: no tick reaches the scanner.
    const size_t exchanges = bus_->Find("S")->Exchanges().size();
    ui::AdvanceTimers(6 * kStatusInterval);
    EXPECT_EQ(bus_->Find("S")->Exchanges().size(), exchanges);

    // The scanner was switched off while the machine slept.
    bus_->Find("S")->SetOffline(true);
    logind.PrepareForSleep(false);
    ASSERT_TRUE(events::testing::PumpUntil([&] { return StatusTimer(d).has_value(); }));
    EXPECT_EQ(StatusTimer(d), 100u);
    EXPECT_FALSE(d.monitor().timer_stopped_by_suspend);
    EXPECT_EQ(d.monitor().pending_attempts, 2);

    // The first tick after resume finds the scanner gone; the second attempt, with it
    // back, reconnects at once instead of every third tick.
    ui::AdvanceTimers(100);
    EXPECT_FALSE(d.context().connected);
    EXPECT_EQ(d.GetDlgItemText(id::kStatusBox), L(5078));
    EXPECT_EQ(StatusTimer(d), kStatusInterval);
    bus_->Find("S")->SetOffline(false);
    ui::AdvanceTimers(kStatusInterval);
    EXPECT_TRUE(d.context().connected);
    EXPECT_EQ(d.GetDlgItemText(id::kStatusBox), L(5073) + "\r\n" + L(5114));
  });
}

}  // namespace
}  // namespace utility
