// A D-Bus daemon of the test's own, with a stand-in for logind on it, and a pump that
// lets the Qt loop run until something has arrived.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/ui/application.h"
#include "tests/platform/test_env.h"

extern char** environ;

namespace platform::system_events::testing {

// Runs the Qt loop, sleeping while nothing happens, until done() or the time is up.
inline bool PumpUntil(const std::function<bool()>& done, int timeout_ms = 5000) {
  QDeadlineTimer deadline(timeout_ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  return true;
}

// dbus-daemon on a socket in a temporary folder; address() is empty when it did not start.
class PrivateBus {
 public:
  PrivateBus() {
    const std::string socket = (dir_.path() / "bus").string();
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // Its complaints about raising its descriptor limit are no concern here.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The session bus's policy: anyone may own any name, as logind's stand-in must.
    const std::string address_arg = "--address=unix:path=" + socket;
    char* argv[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>("--session"),
                    const_cast<char*>(address_arg.c_str()), const_cast<char*>("--nofork"),
                    const_cast<char*>("--print-address=1"), nullptr};
    if (posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // The daemon prints its address once it listens.
    std::string line;
    char c;
    while (pid_ > 0 && ::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(out[0]);
    if (pid_ > 0 && !line.empty()) address_ = line;
  }
  ~PrivateBus() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  const std::string& address() const { return address_; }

 private:
  platform::testing::TempDir dir_;
  pid_t pid_ = -1;
  std::string address_;
};

// A connection to the bus that may own logind's name and sends the Manager's signal.
class FakeLogind {
 public:
  FakeLogind(const std::string& address, bool own_name = true, const char* name = "fake-logind")
      : name_(name), bus_(QDBusConnection::connectToBus(QString::fromStdString(address), name_)) {
    owns_ = own_name && bus_.registerService("org.freedesktop.login1");
  }
  ~FakeLogind() { QDBusConnection::disconnectFromBus(name_); }

  bool connected() const { return bus_.isConnected(); }
  bool owns_name() const { return owns_; }

  void PrepareForSleep(bool start) {
    QDBusMessage signal =
        QDBusMessage::createSignal("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep");
    signal << start;
    bus_.send(signal);
  }

 private:
  QString name_;
  QDBusConnection bus_;
  bool owns_ = false;
};

}  // namespace platform::system_events::testing
