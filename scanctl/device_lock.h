// The device lock the utility takes while it connects to a scanner. scanctl holds it
// for its whole run, so a window's connection attempt waits for a later tick instead
// of meeting scanctl half way through an exchange, and scanctl waits for the window.
#pragma once
#include "platform/win_types.h"

namespace scanctl {

class DeviceLock {
 public:
  // Takes the lock, waiting up to wait_ms for another program to let it go.
  explicit DeviceLock(unsigned wait_ms);
  ~DeviceLock();
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

  // True when another program kept the lock for the whole wait. A lock that cannot be
  // made at all stops nobody, as in the window.
  bool busy() const { return busy_; }

 private:
  platform::HANDLE handle_ = nullptr;
  bool busy_ = false;
};

}  // namespace scanctl
