/*
 * Emulates one scanner device. Execute first runs the due timeline steps, then, under mutex_, runs
 * ExecuteLocked: the plug check, pending-sense clearing, and then either an injected command fault
 * or the command table through RunNormally; it then logs the exchange and wakes the state watch.
 * Still-image Lock waits on lock_changed_ until LockFree holds. Unlock, HandleClosed and the
 * setters for plug, offline and hold state notify that condition variable so waiters check again.
 * Faults live in faults_ and are used up by count through ConsumeTimes. Subscriptions are keyed by
 * owner handle, and every accessor returns a copy taken under mutex_.
 */
#include "emulator/emulated_device.h"

#include <algorithm>
#include <cstring>

#include "emulator/command_table.h"
#include "emulator/state_watch.h"
#include "emulator/timeline.h"
#include "platform/clock.h"
#include "platform/handles.h"
#include "platform/system.h"

namespace emulator {
namespace {

using platform::DWORD;
using platform::HRESULT;

constexpr uint8_t kRequestSenseOpcode = 0x03;

// Gives a repeatable pattern based only on the index, so kGarbageAnswer data is the same on every
// run. Only the low byte of the XOR is kept, e.g. index 0 gives 0xA5 and index 1 gives 0xA5^0x25 =
// 0x80.
uint8_t GarbageByte(size_t index) { return static_cast<uint8_t>(0xA5 ^ (index * 37)); }

std::array<uint8_t, kInquirySize> InquiryOf(const DeviceSetup& setup) {
  // A raw INQUIRY set on the builder replaces the built one as a whole; identity is then not used
  // for it.
  return setup.raw_inquiry ? *setup.raw_inquiry : BuildInquiry(setup.identity);
}

}  // namespace

// InquiryOf reads setup after name and attachment have been moved out, but it uses only
// raw_inquiry and identity, which are still intact at that point.
EmulatedDevice::EmulatedDevice(DeviceSetup setup, std::shared_ptr<Timeline> timeline, std::shared_ptr<StateWatch> watch)
    : name_(std::move(setup.name)),
      identity_(setup.identity),
      attachment_(std::move(setup.attachment)),
      inquiry_(InquiryOf(setup)),
      flatbed_unit_(std::move(setup.flatbed_unit)),
      timeline_(std::move(timeline)),
      watch_(std::move(watch)),
      profile_(std::move(setup.profile)),
      state_(std::move(setup.state)),
      faults_(std::move(setup.faults)) {}

void EmulatedDevice::AdvanceTimeline() {
  // A device built without a timeline has no scripted steps, so this does nothing.
  if (timeline_) timeline_->Advance();
}

WireResult EmulatedDevice::Execute(WireRequest request) {
  // Runs outside mutex_ and before the command, so a step that is due now, such as an unplug,
  // already applies to this command.
  AdvanceTimeline();
  WireResult result;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    result = ExecuteLocked(request);
    // pending_sense_ may have just been set by RunNormally or ApplyFault; with auto sense it is
    // cleared here, so a later REQUEST SENSE does not report it a second time.
    if (result.outcome == Outcome::kCheckCondition && request.auto_sense) pending_sense_.reset();
    Exchange& record = request.record;
    record.outcome = result.outcome;
    record.returned = result.returned;
    SetResultFields(record);
    log_.push_back(std::move(record));
  }
  // Called after the mutex is released, for every command, including refused or faulted ones.
  NotifyStateWatch();
  return result;
}

void EmulatedDevice::NotifyStateWatch() {
  if (watch_) watch_->Notify();
}

void EmulatedDevice::Record(Exchange exchange) {
  std::lock_guard<std::mutex> guard(mutex_);
  log_.push_back(std::move(exchange));
}

bool EmulatedDevice::PluggedLocked() const {
  // Served requests count toward unplug_after. With unplug_after 3, requests one to three run, and
  // from the fourth on the device reads as gone, for locks too.
  return plugged_ && !(faults_.unplug_after && served_ >= *faults_.unplug_after);
}

WireResult EmulatedDevice::ExecuteLocked(const WireRequest& request) {
  // A request refused here is not counted in served_.
  if (!PluggedLocked()) return {Outcome::kNoDevice};
  ++served_;
  const std::vector<uint8_t>& cdb = request.record.cdb_area;
  // Clamped to the CDB buffer, so a declared length larger than the buffer cannot read past it.
  const uint8_t length = static_cast<uint8_t>(std::min<size_t>(request.record.cdb_length, cdb.size()));
  // Sense stays pending only until the next command that is not REQUEST SENSE.
  if (length == 0 || cdb[0] != kRequestSenseOpcode) pending_sense_.reset();
  // The returned pointer points into faults_.commands. It stays valid only while mutex_ is held
  // and that vector is not changed.
  if (CommandFault* fault = TakeCommandFault(cdb, length)) return ApplyFault(*fault, request);
  return RunNormally(request, request.data_in);
}

CommandFault* EmulatedDevice::TakeCommandFault(const std::vector<uint8_t>& cdb, uint8_t length) {
  for (CommandFault& fault : faults_.commands) {
    // A fault with times 0 is used up. A match that is skipped goes on to later faults in the
    // list, so one of those may still fire for this command.
    if (fault.times == 0 || !fault.match.Matches(cdb.data(), length)) continue;
    // With skip 2, the first two matching commands pass this fault; the third one reaches
    // ConsumeTimes.
    if (fault.skip > 0) {
      --fault.skip;
      continue;
    }
    if (ConsumeTimes(fault.times)) return &fault;
  }
  return nullptr;
}

// data_in is a parameter so that ApplyFault can run the real command into a scratch buffer instead
// of the caller's buffer.
WireResult EmulatedDevice::RunNormally(const WireRequest& request, std::span<uint8_t> data_in) {
  const Exchange& record = request.record;
  CommandInput input;
  input.cdb = record.cdb_area.data();
  input.cdb_length = static_cast<uint8_t>(std::min<size_t>(record.cdb_length, record.cdb_area.size()));
  input.data_out = record.data_out;
  input.data_in = data_in;
  CommandContext context{inquiry_, profile_, state_, pending_sense_};
  const CommandAnswer answer = RunCommand(context, input);
  WireResult result{Outcome::kGood, answer.returned, {}};
  // Sense from the command table becomes pending for the next REQUEST SENSE and is also encoded
  // into the result.
  if (answer.sense) {
    pending_sense_ = answer.sense;
    result.outcome = Outcome::kCheckCondition;
    result.sense = EncodeSense(*answer.sense);
  }
  return result;
}

WireResult EmulatedDevice::ApplyFault(CommandFault& fault, const WireRequest& request) {
  switch (fault.kind) {
    // These three kinds never run the command, so its state changes do not happen.
    case FaultKind::kBusy: return {Outcome::kBusy};
    case FaultKind::kTransportError: return {Outcome::kTransportError};
    case FaultKind::kNoAnswer: return {Outcome::kNoAnswer};
    case FaultKind::kSense:
    case FaultKind::kShortAnswer:
    case FaultKind::kGarbageAnswer:
    case FaultKind::kZeroAnswer: break;
  }
  // The rest answer from what the command would have returned.
  std::vector<uint8_t> scratch(request.data_in.size());
  // A sense fault with no data-in skips the command. Otherwise the command still runs, with any
  // state effects, so its data can come back along with the injected sense.
  WireResult result = fault.kind == FaultKind::kSense && request.data_in.empty()
                          ? WireResult{}
                          : RunNormally(request, scratch);
  std::span<uint8_t> out = request.data_in;
  if (fault.kind == FaultKind::kGarbageAnswer) {
    // Only the bytes the real run returned are overwritten. The outcome and sense of the real run
    // are kept.
    for (size_t i = 0; i < result.returned; ++i) out[i] = GarbageByte(i);
    return result;
  }
  if (fault.kind == FaultKind::kZeroAnswer) {
    // The whole caller buffer is zeroed and reported as good and full-length. Any sense the real
    // run left pending is dropped.
    std::fill(out.begin(), out.end(), 0);
    pending_sense_.reset();
    return {Outcome::kGood, static_cast<uint32_t>(out.size()), {}};
  }
  // Covers the short-answer and sense kinds. E.g. a 36-byte answer with answer_bytes 5 copies 5
  // bytes and leaves the rest of the caller buffer untouched.
  result.returned = std::min(result.returned, fault.answer_bytes);
  std::copy_n(scratch.begin(), result.returned, out.begin());
  if (fault.kind == FaultKind::kSense) {
    // The injected sense replaces any sense from the real run.
    pending_sense_ = fault.sense;
    result.outcome = Outcome::kCheckCondition;
    result.sense = EncodeSense(fault.sense);
  }
  return result;
}

bool EmulatedDevice::LockFree(const void* owner) const {
  // The lock is free to its current owner as well, so a second Lock from the same handle succeeds.
  return PluggedLocked() && !faults_.offline && faults_.lock_held_elsewhere == 0 &&
         platform::GetClock().Now() >= faults_.lock_held_until && (lock_owner_ == nullptr || lock_owner_ == owner);
}

// A hold by another program that ends within the timeout ends the wait when it ends,
// so the attempt gets the lock then and not only at the end of its timeout.
bool EmulatedDevice::WaitForLock(std::unique_lock<std::mutex>& lock, const void* owner, DWORD timeout_ms) {
  // LockFree is checked again on every wakeup from lock_changed_ and at the end of each slice.
  auto free = [&] { return LockFree(owner); };
  DWORD left = timeout_ms;
  for (;;) {
    const uint64_t now = platform::GetClock().Now();
    // A hold that ends by the clock sends no notification, so the wait is cut into slices that end
    // when the hold ends. E.g. timeout 1000 with a hold ending in 300 waits 300, then up to the
    // remaining 700.
    const uint64_t hold = faults_.lock_held_until > now ? faults_.lock_held_until - now : 0;
    const DWORD slice = hold ? static_cast<DWORD>(std::min<uint64_t>(left, hold)) : left;
    if (platform::GetClock().WaitUntil(lock, lock_changed_, slice, free)) return true;
    // With INFINITE, left never shrinks and the loop runs until the lock is free.
    if (left != platform::INFINITE) left -= slice;
    if (left == 0) return false;
  }
}

HRESULT EmulatedDevice::Lock(const void* owner, DWORD timeout_ms) {
  AdvanceTimeline();
  std::unique_lock<std::mutex> lock(mutex_);
  ++lock_counts_.lock_calls;
  Exchange record;
  record.transport = Transport::kLock;
  record.lock_timeout = timeout_ms;
  auto offline = [this] { return !PluggedLocked() || faults_.offline; };
  HRESULT hr = platform::S_OK;
  // An offline or unplugged device fails at once, without waiting for the timeout.
  if (offline()) {
    hr = platform::sti::STIERR_DEVICE_OFFLINE;
  } else if (!LockFree(owner) && !WaitForLock(lock, owner, timeout_ms)) {
    // Each failed attempt uses one count of a counted hold. A count of zero or below is left as it
    // is.
    if (faults_.lock_held_elsewhere > 0) --faults_.lock_held_elsewhere;
    // If the device went offline or was unplugged during the wait, that is reported instead of a
    // sharing violation.
    hr = offline() ? platform::sti::STIERR_DEVICE_OFFLINE : platform::sti::STIERR_SHARING_VIOLATION;
  }
  if (hr == platform::S_OK) {
    lock_owner_ = owner;
    lock_counts_.locked = true;
  }
  record.result = hr;
  // A failed lock is logged with the same outcome as a failed escape.
  record.outcome = hr == platform::S_OK ? Outcome::kGood : Outcome::kEscapeFailed;
  log_.push_back(std::move(record));
  return hr;
}

HRESULT EmulatedDevice::Unlock(const void* owner) {
  AdvanceTimeline();
  std::lock_guard<std::mutex> guard(mutex_);
  ++lock_counts_.unlock_calls;
  Exchange record;
  record.transport = Transport::kUnlock;
  // An unlock from a handle that does not own the lock still returns S_OK and is logged, but it
  // changes nothing.
  if (lock_owner_ == owner) {
    lock_owner_ = nullptr;
    lock_counts_.locked = false;
    lock_changed_.notify_all();
  }
  log_.push_back(std::move(record));
  return platform::S_OK;
}

HRESULT EmulatedDevice::TakeEscapeFault(DWORD code) {
  std::lock_guard<std::mutex> guard(mutex_);
  for (EscapeFault& fault : faults_.escapes) {
    // The first fault for the code that still has times left wins; used-up faults are passed over.
    if (fault.code == code && fault.times != 0 && ConsumeTimes(fault.times)) return fault.result;
  }
  return platform::S_OK;
}

HRESULT EmulatedDevice::TakeCreateFault() {
  std::lock_guard<std::mutex> guard(mutex_);
  return ConsumeTimes(faults_.create_failures) ? faults_.create_result : platform::S_OK;
}

HRESULT EmulatedDevice::Subscribe(const void* owner, const Subscription& subscription) {
  std::lock_guard<std::mutex> guard(mutex_);
  ++subscribe_calls_;
  // Each owner has at most one subscription. A second subscribe keeps the first one, fails, and is
  // still counted.
  if (!subscriptions_.emplace(owner, subscription).second) return platform::E_FAIL;  // already subscribed
  return platform::S_OK;
}

HRESULT EmulatedDevice::Unsubscribe(const void* owner) {
  std::lock_guard<std::mutex> guard(mutex_);
  ++unsubscribe_calls_;
  return subscriptions_.erase(owner) ? platform::S_OK : platform::E_FAIL;
}

std::optional<platform::sti::STINOTIFY> EmulatedDevice::LastNotification() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return notification_;
}

// Unlike LastNotification, each call here is counted, so tests can inspect the notification
// without changing NotificationReads.
std::optional<platform::sti::STINOTIFY> EmulatedDevice::ReadNotification() {
  std::lock_guard<std::mutex> guard(mutex_);
  ++notification_reads_;
  return notification_;
}

int EmulatedDevice::NotificationReads() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return notification_reads_;
}

void EmulatedDevice::HandleOpened(DWORD mode) {
  std::lock_guard<std::mutex> guard(mutex_);
  // created_handles_ only grows. open_handles_ goes back down in HandleClosed.
  ++created_handles_;
  ++open_handles_;
  last_create_mode_ = mode;
}

void EmulatedDevice::HandleClosed(const void* owner) {
  std::lock_guard<std::mutex> guard(mutex_);
  --open_handles_;
  subscriptions_.erase(owner);
  // Wakes waiting Lock calls so another handle can take the lock at once.
  if (lock_owner_ == owner) {
    lock_owner_ = nullptr;
    lock_counts_.locked = false;
    lock_changed_.notify_all();
  }
}

void EmulatedDevice::RaiseEvent(const platform::GUID& event, std::span<const uint8_t> data) {
  std::vector<platform::HANDLE> events;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    platform::sti::STINOTIFY notify{};
    notify.dwSize = sizeof(notify);
    notify.guidNotificationCode = event;
    // Data longer than the notification buffer is cut off. Shorter data leaves the rest zero from
    // the value-initialized struct.
    std::memcpy(notify.abNotificationData, data.data(), std::min(data.size(), sizeof(notify.abNotificationData)));
    notification_ = notify;
    for (const auto& [owner, subscription] : subscriptions_) events.push_back(subscription.event);
  }
  // Events are signaled after mutex_ is released, so a woken reader calling ReadNotification does
  // not block on it.
  for (platform::HANDLE handle : events) platform::SetEvent(handle);
}

void EmulatedDevice::AddFault(const CommandFault& fault) {
  std::lock_guard<std::mutex> guard(mutex_);
  faults_.commands.push_back(fault);
}

void EmulatedDevice::AddEscapeFault(const EscapeFault& fault) {
  std::lock_guard<std::mutex> guard(mutex_);
  faults_.escapes.push_back(fault);
}

void EmulatedDevice::SetLockHeldElsewhere(int times) {
  std::lock_guard<std::mutex> guard(mutex_);
  faults_.lock_held_elsewhere = times;
  // Wakes waiting Lock calls so they check LockFree again with the new hold.
  lock_changed_.notify_all();
}

void EmulatedDevice::HoldLockUntil(uint64_t clock_ms) {
  std::lock_guard<std::mutex> guard(mutex_);
  faults_.lock_held_until = clock_ms;
  lock_changed_.notify_all();
}

void EmulatedDevice::SetOffline(bool offline) {
  std::lock_guard<std::mutex> guard(mutex_);
  faults_.offline = offline;
  lock_changed_.notify_all();
}

void EmulatedDevice::SetUnplugAfter(std::optional<uint32_t> requests) {
  std::lock_guard<std::mutex> guard(mutex_);
  faults_.unplug_after = requests;
  // The request count starts again from zero for the new limit.
  served_ = 0;
}

void EmulatedDevice::SetCreateFailures(int times, HRESULT result) {
  std::lock_guard<std::mutex> guard(mutex_);
  faults_.create_failures = times;
  faults_.create_result = result;
}

bool EmulatedDevice::SetPresent(bool present) {
  std::lock_guard<std::mutex> guard(mutex_);
  const bool was = PluggedLocked();
  plugged_ = present;
  // Plugging in drops unplug_after; otherwise a served_ already past the limit would keep the
  // device reading as gone.
  if (present) faults_.unplug_after.reset();
  lock_changed_.notify_all();
  // Compares effective presence, so unplugging a device already gone through unplug_after returns
  // false and Unplug broadcasts nothing.
  return was != PluggedLocked();
}

void EmulatedDevice::Unplug() {
  if (SetPresent(false)) platform::system::BroadcastDeviceChange();
}

void EmulatedDevice::Plug() {
  if (SetPresent(true)) platform::system::BroadcastDeviceChange();
}

void EmulatedDevice::ClearFaults() {
  std::lock_guard<std::mutex> guard(mutex_);
  // Resets every fault and its counts. plugged_ and served_ are kept.
  faults_ = DeviceFaults{};
  lock_changed_.notify_all();
}

bool EmulatedDevice::Plugged() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return PluggedLocked();
}

ScannerState EmulatedDevice::State() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return state_;
}

ModelProfile EmulatedDevice::Profile() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return profile_;
}

// The state watch is notified after the mutex is released.
void EmulatedDevice::EditState(const std::function<void(ScannerState&)>& edit) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    edit(state_);
  }
  NotifyStateWatch();
}

void EmulatedDevice::ApplyChange(const StateChange& change) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    for (const StateEdit& edit : change.edits) edit(state_);
    // A change can also turn on the compatible-mode read answer in the profile.
    if (change.answers_compatible_mode) AnswerCompatibleMode(profile_);
  }
  NotifyStateWatch();
}

bool EmulatedDevice::FlatbedAttached() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return state_.flatbed.attached;
}

void EmulatedDevice::SetCompatibleMode(uint8_t code, uint8_t second) {
  std::lock_guard<std::mutex> guard(mutex_);
  // Unlike EditState and ApplyChange, no state-watch notification follows.
  state_.compatible_mode = {code, second};
  AnswerCompatibleMode(profile_);
}

void EmulatedDevice::SetVendorRead(uint8_t data_type, std::vector<uint8_t> answer) {
  std::lock_guard<std::mutex> guard(mutex_);
  // An answer stored for a data type replaces any earlier one for that type.
  state_.vendor_reads[data_type] = std::move(answer);
}

std::optional<Sense> EmulatedDevice::PendingSense() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return pending_sense_;
}

std::vector<Exchange> EmulatedDevice::Exchanges() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return log_;
}

std::vector<Exchange> EmulatedDevice::Commands() const {
  std::lock_guard<std::mutex> guard(mutex_);
  std::vector<Exchange> commands;
  std::copy_if(log_.begin(), log_.end(), std::back_inserter(commands), [](const Exchange& e) { return e.IsCommand(); });
  return commands;
}

void EmulatedDevice::ClearLog() {
  std::lock_guard<std::mutex> guard(mutex_);
  log_.clear();
}

LockCounts EmulatedDevice::Locks() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return lock_counts_;
}

std::vector<Subscription> EmulatedDevice::Subscriptions() const {
  std::lock_guard<std::mutex> guard(mutex_);
  std::vector<Subscription> out;
  for (const auto& [owner, subscription] : subscriptions_) out.push_back(subscription);
  return out;
}

int EmulatedDevice::SubscribeCalls() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return subscribe_calls_;
}

int EmulatedDevice::UnsubscribeCalls() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return unsubscribe_calls_;
}

int EmulatedDevice::CreatedHandles() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return created_handles_;
}

int EmulatedDevice::OpenHandles() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return open_handles_;
}

DWORD EmulatedDevice::LastCreateMode() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return last_create_mode_;
}

}  // namespace emulator
