/*
 * Turns udev readiness and logind's PrepareForSleep signal into system broadcasts on the Qt
 * thread. HotplugWatch owns the udev source and a QSocketNotifier on its descriptor; each time the
 * notifier fires, it drains the waiting events and broadcasts at most one device change.
 * LogindWatch subscribes to the signal on the system bus, or on a private connection when an
 * address is given, and maps true to suspend and false to resume. SystemEventSources keeps each
 * watch only if it started and writes a debug line for one it drops.
 */
#include "platform/system_events/system_event_sources.h"

#include <QDBusConnection>
#include <QObject>
#include <QSocketNotifier>
#include <atomic>

#include "platform/debug.h"
#include "platform/system.h"

namespace platform::system_events {
namespace {

const QString kLogindService = "org.freedesktop.login1";
const QString kLogindPath = "/org/freedesktop/login1";
const QString kLogindManager = "org.freedesktop.login1.Manager";
const QString kPrepareForSleep = "PrepareForSleep";

// Drains the source each time it becomes readable; events that arrived together (a hub
// and the devices behind it) are one broadcast.
class HotplugWatch {
 public:
  explicit HotplugWatch(std::unique_ptr<UdevSource> source)
      : source_(std::move(source)), notifier_(source_->Descriptor(), QSocketNotifier::Read) {
    QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { Drain(); });
  }

 private:
  void Drain() {
    bool changed = false;
    while (const std::optional<UdevEvent> event = source_->Receive()) changed |= IsDeviceChange(*event);
    if (changed) system::BroadcastDeviceChange();
  }

  std::unique_ptr<UdevSource> source_;
  QSocketNotifier notifier_;
};

class LogindWatch : public QObject {
  Q_OBJECT

 public:
  explicit LogindWatch(const std::string& address) : bus_(Connect(address)) {
    // Stays false when the bus is not connected or the subscription fails; SystemEventSources then
    // discards this watch.
    following_ = bus_.isConnected() &&
                 bus_.connect(kLogindService, kLogindPath, kLogindManager, kPrepareForSleep, this,
                              SLOT(PrepareForSleep(bool)));
  }
  ~LogindWatch() override {
    if (following_)
      bus_.disconnect(kLogindService, kLogindPath, kLogindManager, kPrepareForSleep, this, SLOT(PrepareForSleep(bool)));
    // Only a private connection opened by Connect is closed; the shared system bus is left open.
    if (!private_name_.isEmpty()) QDBusConnection::disconnectFromBus(private_name_);
  }

  bool following() const { return following_; }

 public Q_SLOTS:
  void PrepareForSleep(bool start) {
    system::BroadcastPowerEvent(start ? system::PBT_APMSUSPEND : system::PBT_APMRESUMESUSPEND);
  }

 private:
  QDBusConnection Connect(const std::string& address) {
    if (address.empty()) return QDBusConnection::systemBus();
    static std::atomic<int> serial{0};
    // Each private connection gets a new name from the process-wide counter, so two watches never
    // share a Qt connection name.
    private_name_ = QString("scanutil-logind-%1").arg(++serial);
    return QDBusConnection::connectToBus(QString::fromStdString(address), private_name_);
  }

  // Declared before bus_, so it is already constructed when bus_'s initializer calls Connect,
  // which assigns it.
  QString private_name_;
  QDBusConnection bus_;
  bool following_ = false;
};

}  // namespace

struct SystemEventSources::Parts {
  std::unique_ptr<HotplugWatch> hotplug;
  std::unique_ptr<LogindWatch> logind;
};

SystemEventSources::SystemEventSources(SourceOptions options) : parts_(std::make_unique<Parts>()) {
  std::unique_ptr<UdevSource> udev = options.udev ? std::move(options.udev) : OpenUdevMonitor();
  // A source with a negative descriptor counts as unavailable, just like a null one.
  if (udev && udev->Descriptor() >= 0) parts_->hotplug = std::make_unique<HotplugWatch>(std::move(udev));
  else OutputDebugString("udev is unavailable: no device-change events from the system\n");
  parts_->logind = std::make_unique<LogindWatch>(options.bus_address);
  if (!parts_->logind->following()) {
    parts_->logind.reset();
    OutputDebugString("logind is unreachable: no suspend and resume events from the system\n");
  }
}

SystemEventSources::~SystemEventSources() = default;

bool SystemEventSources::FollowsDevices() const { return parts_->hotplug != nullptr; }
bool SystemEventSources::FollowsPower() const { return parts_->logind != nullptr; }

}  // namespace platform::system_events

#include "system_event_sources.moc"
