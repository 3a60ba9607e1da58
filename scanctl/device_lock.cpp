#include "scanctl/device_lock.h"

#include "platform/handles.h"
#include "platform/named.h"
#include "utility/status_monitor.h"

namespace scanctl {

DeviceLock::DeviceLock(unsigned wait_ms) {
  handle_ = platform::CreateMutex(false, utility::kDeviceLockMutex);
  if (!handle_) return;
  busy_ = platform::GetLastError() == platform::ERROR_ALREADY_EXISTS &&
          platform::WaitForSingleObject(handle_, wait_ms) != platform::WAIT_OBJECT_0;
}

DeviceLock::~DeviceLock() {
  if (handle_) platform::CloseHandle(handle_);
}

}  // namespace scanctl
