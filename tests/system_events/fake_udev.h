// udev as a test plays it: events queued by the test, announced on a pipe.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <deque>
#include <memory>
#include <mutex>

#include "platform/system_events/udev_source.h"

namespace platform::system_events::testing {

class FakeUdev {
 public:
  FakeUdev() : channel_(std::make_shared<Channel>()) {}

  // The source to hand over; the test keeps emitting through this object.
  std::unique_ptr<UdevSource> Source() { return std::make_unique<Reader>(channel_); }

  void Emit(const UdevEvent& event) {
    std::lock_guard<std::mutex> guard(channel_->mutex);
    channel_->events.push_back(event);
    const char byte = 1;
    (void)!::write(channel_->fds[1], &byte, 1);
  }

 private:
  struct Channel {
    Channel() { (void)!::pipe2(fds, O_CLOEXEC | O_NONBLOCK); }
    ~Channel() {
      ::close(fds[0]);
      ::close(fds[1]);
    }
    int fds[2] = {-1, -1};
    std::mutex mutex;
    std::deque<UdevEvent> events;
  };

  class Reader : public UdevSource {
   public:
    explicit Reader(std::shared_ptr<Channel> channel) : channel_(std::move(channel)) {}
    int Descriptor() const override { return channel_->fds[0]; }
    std::optional<UdevEvent> Receive() override {
      std::lock_guard<std::mutex> guard(channel_->mutex);
      char byte;
      if (::read(channel_->fds[0], &byte, 1) != 1 || channel_->events.empty()) return std::nullopt;
      UdevEvent event = channel_->events.front();
      channel_->events.pop_front();
      return event;
    }

   private:
    std::shared_ptr<Channel> channel_;
  };

  std::shared_ptr<Channel> channel_;
};

}  // namespace platform::system_events::testing
