/*
 * Wraps libudev's netlink monitor as a UdevSource. OpenUdevMonitor creates the context and the
 * monitor, filters the monitor to the SCSI generic subsystem and to whole USB devices, and enables
 * receiving. The UdevMonitor it returns owns both references and drops them together when
 * destroyed.
 */
#include "platform/system_events/udev_source.h"

#include <libudev.h>

namespace platform::system_events {
namespace {

// Null strings from libudev, such as the devtype of a device that has none, become empty strings.
std::string Text(const char* value) { return value ? value : ""; }

class UdevMonitor : public UdevSource {
 public:
  UdevMonitor(udev* context, udev_monitor* monitor) : context_(context), monitor_(monitor) {}
  ~UdevMonitor() override {
    udev_monitor_unref(monitor_);
    udev_unref(context_);
  }
  UdevMonitor(const UdevMonitor&) = delete;
  UdevMonitor& operator=(const UdevMonitor&) = delete;

  int Descriptor() const override { return udev_monitor_get_fd(monitor_); }

  std::optional<UdevEvent> Receive() override {
    // The monitor's socket does not block: null means nothing waits (or a message that
    // was not a device, which is skipped the same way).
    udev_device* device = udev_monitor_receive_device(monitor_);
    if (!device) return std::nullopt;
    // The strings are copied before the device reference is dropped, because they belong to the
    // device.
    UdevEvent event{Text(udev_device_get_action(device)), Text(udev_device_get_subsystem(device)),
                    Text(udev_device_get_devtype(device))};
    udev_device_unref(device);
    return event;
  }

 private:
  udev* context_;
  udev_monitor* monitor_;
};

}  // namespace

std::unique_ptr<UdevSource> OpenUdevMonitor() {
  udev* context = udev_new();
  if (!context) return nullptr;
  udev_monitor* monitor = udev_monitor_new_from_netlink(context, "udev");
  if (!monitor || udev_monitor_filter_add_match_subsystem_devtype(monitor, "scsi_generic", nullptr) < 0 ||
      udev_monitor_filter_add_match_subsystem_devtype(monitor, "usb", "usb_device") < 0 ||
      udev_monitor_enable_receiving(monitor) < 0) {
    // On any setup failure, every reference taken so far is dropped and null is returned, which
    // callers treat as no udev.
    if (monitor) udev_monitor_unref(monitor);
    udev_unref(context);
    return nullptr;
  }
  return std::make_unique<UdevMonitor>(context, monitor);
}

bool IsDeviceChange(const UdevEvent& event) {
  // The filter already narrows the subsystems; this check also drops "change", "bind" and other
  // actions, and USB interfaces.
  if (event.action != "add" && event.action != "remove") return false;
  if (event.subsystem == "scsi_generic") return true;
  return event.subsystem == "usb" && event.devtype == "usb_device";
}

}  // namespace platform::system_events
