// udev's and logind's events reaching the system broadcasts: through the udev seam and
// a logind stand-in on a private bus, on the application's thread.
#include "platform/system_events/system_event_sources.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/system.h"
#include "tests/system_events/fake_udev.h"
#include "tests/system_events/private_bus.h"

namespace platform::system_events {
namespace {

using testing::FakeLogind;
using testing::FakeUdev;
using testing::PrivateBus;
using testing::PumpUntil;

struct Heard {
  UINT message;
  WPARAM wparam;
  std::thread::id thread;
};

class SystemEventSourcesTest : public ::testing::Test {
 protected:
  SystemEventSourcesTest() {
    ui::EnsureApplication();
    listener_ = std::make_unique<system::ScopedSystemMessageListener>([this](UINT message, WPARAM wparam, LPARAM) {
      heard_.push_back({message, wparam, std::this_thread::get_id()});
      return system::LRESULT{1};
    });
  }

  // Lets the loop run a little longer, for anything that should not come.
  void Settle() { PumpUntil([] { return false; }, 200); }

  std::vector<Heard> heard_;
  std::unique_ptr<system::ScopedSystemMessageListener> listener_;
};

TEST(UdevEvents, OnlyNodesAndWholeUsbDevicesComingOrGoingAreADeviceChange) {
  struct Case {
    UdevEvent event;
    bool change;
  };
  const Case cases[] = {
      {{"add", "scsi_generic", ""}, true},
      {{"remove", "scsi_generic", ""}, true},
      {{"change", "scsi_generic", ""}, false},
      {{"add", "usb", "usb_device"}, true},
      {{"remove", "usb", "usb_device"}, true},
      {{"add", "usb", "usb_interface"}, false},
      {{"bind", "usb", "usb_device"}, false},
      {{"add", "block", "disk"}, false},
      {{"", "", ""}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event.action + " " + c.event.subsystem + " " + c.event.devtype);
    EXPECT_EQ(IsDeviceChange(c.event), c.change);
  }
}

TEST_F(SystemEventSourcesTest, UdevEventsBecomeOneDeviceChangePerBurstOnTheApplicationThread) {
  FakeUdev udev;
  SourceOptions options;
  options.udev = udev.Source();
  options.bus_address = "unix:path=/nonexistent/bus";
  SystemEventSources sources(std::move(options));
  ASSERT_TRUE(sources.FollowsDevices());

  // A USB device arrives with its interfaces: one broadcast.
  udev.Emit({"add", "usb", "usb_device"});
  udev.Emit({"add", "usb", "usb_interface"});
  udev.Emit({"bind", "usb", "usb_interface"});
  ASSERT_TRUE(PumpUntil([&] { return !heard_.empty(); }));
  Settle();
  ASSERT_EQ(heard_.size(), 1u);
  EXPECT_EQ(heard_[0].message, system::WM_DEVICECHANGE);
  EXPECT_EQ(heard_[0].wparam, system::DBT_DEVNODES_CHANGED);
  EXPECT_EQ(heard_[0].thread, std::this_thread::get_id());

  // Events that change no node say nothing; a node going away does.
  heard_.clear();
  udev.Emit({"change", "scsi_generic", ""});
  Settle();
  EXPECT_TRUE(heard_.empty());
  udev.Emit({"remove", "scsi_generic", ""});
  ASSERT_TRUE(PumpUntil([&] { return !heard_.empty(); }));
  EXPECT_EQ(heard_[0].message, system::WM_DEVICECHANGE);
}

TEST_F(SystemEventSourcesTest, PrepareForSleepBecomesSuspendThenResume) {
  PrivateBus bus;
  ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
  FakeLogind logind(bus.address());
  ASSERT_TRUE(logind.owns_name());
  FakeUdev udev;
  SystemEventSources sources({udev.Source(), bus.address()});
  ASSERT_TRUE(sources.FollowsPower());

  logind.PrepareForSleep(true);
  ASSERT_TRUE(PumpUntil([&] { return heard_.size() == 1; }));
  logind.PrepareForSleep(false);
  ASSERT_TRUE(PumpUntil([&] { return heard_.size() == 2; }));
  EXPECT_EQ(heard_[0].message, system::WM_POWERBROADCAST);
  EXPECT_EQ(heard_[0].wparam, system::PBT_APMSUSPEND);
  EXPECT_EQ(heard_[1].message, system::WM_POWERBROADCAST);
  EXPECT_EQ(heard_[1].wparam, system::PBT_APMRESUMESUSPEND);
  EXPECT_EQ(heard_[1].thread, std::this_thread::get_id());
}

TEST_F(SystemEventSourcesTest, OnlyLogindItselfIsHeard) {
  PrivateBus bus;
  ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
  FakeLogind impostor(bus.address(), false, "impostor");
  FakeUdev udev;
  SystemEventSources sources({udev.Source(), bus.address()});
  ASSERT_TRUE(sources.FollowsPower());

  // Any client may send a signal that looks like logind's; without the name it is
  // no suspend.
  impostor.PrepareForSleep(true);
  Settle();
  EXPECT_TRUE(heard_.empty());

  FakeLogind logind(bus.address());
  ASSERT_TRUE(logind.owns_name());
  logind.PrepareForSleep(true);
  ASSERT_TRUE(PumpUntil([&] { return !heard_.empty(); }));
  EXPECT_EQ(heard_[0].wparam, system::PBT_APMSUSPEND);
}

TEST_F(SystemEventSourcesTest, WithoutItsBusPowerIsLeftOutAndDevicesStillFollowed) {
  FakeUdev udev;
  SystemEventSources sources({udev.Source(), "unix:path=/nonexistent/bus"});
  EXPECT_FALSE(sources.FollowsPower());
  EXPECT_TRUE(sources.FollowsDevices());
  udev.Emit({"add", "scsi_generic", ""});
  EXPECT_TRUE(PumpUntil([&] { return !heard_.empty(); }));
}

TEST(UdevMonitor, ReceivingWithNothingWaitingReturnsAtOnce) {
  std::unique_ptr<UdevSource> monitor = OpenUdevMonitor();
  if (!monitor) GTEST_SKIP() << "udev is unavailable on this machine";
  ASSERT_GE(monitor->Descriptor(), 0);
  // The window's thread drains the monitor: a blocking read would freeze it. Events
  // that happen to come are drained too.
  int drained = 0;
  while (monitor->Receive() && drained < 1000) ++drained;
  EXPECT_LT(drained, 1000);
}

}  // namespace
}  // namespace platform::system_events
