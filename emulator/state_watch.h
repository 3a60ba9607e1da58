// Tells the host after each command and each change a device's state may have taken,
// outside the device's lock, so that the host can keep the state file current.
#pragma once
#include <functional>
#include <mutex>

namespace emulator {

class StateWatch {
 public:
  void Set(std::function<void()> observer) {
    std::lock_guard<std::mutex> guard(mutex_);
    observer_ = std::move(observer);
  }
  void Notify() {
    std::function<void()> observer;
    {
      std::lock_guard<std::mutex> guard(mutex_);
      observer = observer_;
    }
    if (observer) observer();
  }

 private:
  std::mutex mutex_;
  std::function<void()> observer_;
};

}  // namespace emulator
