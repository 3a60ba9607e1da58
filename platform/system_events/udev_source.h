// The system's device events as udev announces them, behind one interface so that tests
// can stand in for the udev daemon.
#pragma once
#include <memory>
#include <optional>
#include <string>

namespace platform::system_events {

struct UdevEvent {
  std::string action;     // "add", "remove", "change", "bind", ...
  std::string subsystem;  // "scsi_generic", "usb"
  std::string devtype;    // "usb_device", "usb_interface"; empty when the device has none
};

class UdevSource {
 public:
  virtual ~UdevSource() = default;
  // Readable while an event waits.
  virtual int Descriptor() const = 0;
  // The next waiting event; nullopt when none waits. Never blocks.
  virtual std::optional<UdevEvent> Receive() = 0;
};

// udev's monitor of the SCSI generic and USB subsystems, after udev's rules have run (so a
// node announced is already opened to the logged-in user); null where udev is unavailable.
std::unique_ptr<UdevSource> OpenUdevMonitor();

// A device node came or went: an sg node added or removed, or a whole USB device (not
// each of its interfaces, which come with it).
bool IsDeviceChange(const UdevEvent& event);

}  // namespace platform::system_events
