// The system's device and power events as the broadcasts a window receives: udev's
// device nodes coming and going become WM_DEVICECHANGE with DBT_DEVNODES_CHANGED, and
// logind's PrepareForSleep on the system bus becomes the suspend and resume
// WM_POWERBROADCAST. Both arrive on the thread that runs the Qt application (the
// window's), through its event loop: nothing polls.
#pragma once
#include <memory>
#include <string>

#include "platform/system_events/udev_source.h"

namespace platform::system_events {

struct SourceOptions {
  // Null: udev's own monitor.
  std::unique_ptr<UdevSource> udev;
  // The bus where logind is; empty: the system bus.
  std::string bus_address;
};

// Follows both sources while it lives; a source that is unavailable (no udev, no system
// bus) is left out, with a debug line. Needs the Qt application to exist.
class SystemEventSources {
 public:
  explicit SystemEventSources(SourceOptions options = {});
  ~SystemEventSources();
  SystemEventSources(const SystemEventSources&) = delete;
  SystemEventSources& operator=(const SystemEventSources&) = delete;

  bool FollowsDevices() const;
  bool FollowsPower() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace platform::system_events
