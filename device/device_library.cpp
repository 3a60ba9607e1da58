/*
 * Keeps one process-wide device library that joins the still-image and ASPI transports behind one
 * table of device records and one current device. OpenDeviceLibrary starts the requested
 * transports, EnumerateDevices rebuilds the table and selects its first record, and SelectDevice
 * makes a record current. DispatchRequest, ExecuteRequest and the lock calls then act on that
 * current device. Requests go either to the ASPI manager, addressed from the record, or to the
 * still-image worker, and RunToCompletion waits for both kinds. A simulated-scanner switch makes
 * ExecuteRequest and LockScanner succeed without touching a device.
 */
#include "device/device_library.h"

#include <atomic>
#include <cstring>
#include <optional>

#include "device/aspi_transport.h"
#include "device/sti_transport.h"
#include "platform/clock.h"
#include "platform/handles.h"

namespace device {
namespace {

using namespace platform;
namespace aspi = platform::aspi;

// Caps the merged table: ASPI records that do not fit after the still-image records are dropped.
constexpr size_t kTableSize = 16;
// Lock timeout used while LockScanner probes; kDefaultLockTimeoutMs is put back on each exit from
// it.
constexpr DWORD kLockProbeTimeoutMs = 2000;
constexpr DWORD kDefaultLockTimeoutMs = 30000;
// A SCSI target that never answers would otherwise hold the window for good: its
// request is aborted after this, well before the kernel's own time-out.
constexpr DWORD kAspiRequestTimeoutMs = 60000;

struct Library {
  AspiTransport aspi;
  StiTransport sti;
  bool aspi_usable = false;
  bool sti_usable = false;
  std::vector<InquiryFilter> inquiry_filters;
  std::vector<StiFilter> sti_filters;
  std::vector<DeviceRecord> table;
  // An index into table rather than a pointer, since table is replaced on each enumeration.
  std::optional<size_t> current;
  DWORD last_error = 0;
  SenseRecord sense;
  // Set by LockScanner. Cleared by UnlockScanner, by opening another still-image device, and by
  // OpenDeviceLibrary and CloseDeviceLibrary.
  bool locked = false;
};

// Never destroyed: the still-image worker may still run while the process exits.
Library& lib() {
  static Library* library = new Library;
  return *library;
}

std::atomic<bool> simulated{false};

// Restores one default filter per transport, both built from an empty first argument and "DE-T",
// and forgets the table and the current device.
void ResetFiltersAndTable() {
  Library& l = lib();
  l.inquiry_filters = {MakeInquiryFilter("", "DE-T")};
  l.sti_filters = {MakeStiFilter("", "DE-T")};
  l.table.clear();
  l.current.reset();
}

bool IsAspi(const DeviceRecord& record) { return record.kind == kKindAspi; }

// The first table slot holding the record.
std::optional<size_t> SlotOf(const DeviceRecord& record) {
  // Compares with DeviceRecord's equality, so a re-enumerated record is found by value in its new
  // slot.
  const std::vector<DeviceRecord>& table = lib().table;
  for (size_t slot = 0; slot < table.size(); ++slot) {
    if (table[slot] == record) return slot;
  }
  return std::nullopt;
}

// An all-zero six-byte CDB is TEST UNIT READY. The address is left at zero because DispatchRequest
// fills it in for ASPI records.
void FillTestUnitReady(ScsiRequestBlock& block) {
  std::memset(&block, 0, sizeof(block));
  block.SRB_Cmd = aspi::SC_EXEC_SCSI_CMD;
  block.SRB_Flags = aspi::SRB_DIR_OUT;
  block.SRB_SenseLen = kSenseLength;
  block.SRB_CDBLen = 6;
}

// Runs a block to completion on its own event; returns nothing, the block holds the outcome.
void RunToCompletion(ScsiRequestBlock& block) {
  Library& l = lib();
  HANDLE event = CreateEvent(true, false);
  block.SRB_Flags |= aspi::SRB_EVENT_NOTIFY;
  block.SRB_PostProc = event;
  const DeviceRecord* current = CurrentDevice();
  // Decided before dispatch, from the device the request is sent to.
  const bool aspi_target = current && IsAspi(*current);
  DispatchRequest(block);
  if (LoadStatus(block) == aspi::SS_PENDING) {
    // The still-image worker always completes its block; an ASPI target may not.
    if (!aspi_target) {
      WaitForSingleObject(event, INFINITE);
    } else if (WaitForSingleObject(event, kAspiRequestTimeoutMs) == WAIT_TIMEOUT) {
      // The manager owns the block until it completes it: the abort does, and only
      // then may the block (often on the caller's stack) go.
      l.aspi.Abort(block);
      WaitForSingleObject(event, INFINITE);
    }
  }
  CloseHandle(event);
}

}  // namespace

// A transport whose flag is absent keeps its earlier usable state. Returns the flags of the usable
// transports: with both requested and the ASPI load failing, only kOpenStillImage.
uint32_t OpenDeviceLibrary(uint32_t flags) {
  Library& l = lib();
  if (flags & kOpenStillImage) l.sti_usable = StartStillImage();
  if (flags & kOpenAspi) l.aspi_usable = LoadAspi();
  ResetFiltersAndTable();
  l.locked = false;
  return (l.aspi_usable ? kOpenAspi : 0) | (l.sti_usable ? kOpenStillImage : 0);
}

void CloseDeviceLibrary() {
  Library& l = lib();
  StopStillImage();
  l.aspi.Unload();
  l.aspi_usable = l.sti_usable = false;
  l.table.clear();
  l.current.reset();
  l.locked = false;
}

bool LoadAspi() { return lib().aspi.Load(); }
bool StartStillImage() { return lib().sti.Start(); }
void StopStillImage() { lib().sti.Stop(); }

// Counts outside 0 to kMaxFilters return 1 and keep the old filters. With count 0 the ASPI
// enumeration keeps nothing, because a record must match at least one filter.
int SetInquiryFilters(int count, const InquiryFilter* entries) {
  if (count < 0 || count > kMaxFilters) return 1;
  lib().inquiry_filters.assign(entries, entries + count);
  return 0;
}

int SetStiFilters(int count, const StiFilter* entries) {
  if (count < 0 || count > kMaxFilters) return 1;
  lib().sti_filters.assign(entries, entries + count);
  return 0;
}

int EnumerateDevices(std::vector<DeviceRecord>& records) {
  Library& l = lib();
  std::vector<DeviceRecord> still_image;
  std::vector<DeviceRecord> scsi;
  if (l.sti_usable) still_image = l.sti.Enumerate(l.sti_filters, l.inquiry_filters);
  if (l.aspi_usable) scsi = l.aspi.Enumerate(l.inquiry_filters);

  // Copied by value before table is reassigned, so the old current record can still be looked up
  // in the new table.
  const std::optional<DeviceRecord> previous = l.current ? std::optional(l.table[*l.current]) : std::nullopt;
  l.table = still_image;
  for (const DeviceRecord& r : scsi) {
    bool seen = false;
    // A scanner reported by both transports, judged by identical 96 INQUIRY bytes, appears once,
    // as its still-image record.
    for (const DeviceRecord& s : still_image) seen = seen || std::memcmp(r.Inquiry, s.Inquiry, 96) == 0;
    if (!seen && l.table.size() < kTableSize) l.table.push_back(r);
  }
  // The open device stays open when the new table holds it again: reopening it would
  // end its event forwarding and drop a lock taken by LockScanner.
  l.current = previous ? SlotOf(*previous) : std::nullopt;
  // The first record is then selected; if that fails, the table is emptied and the caller receives
  // no records.
  if (!l.table.empty() && SelectDevice(l.table.front()) != 0) l.table.clear();
  records = l.table;
  // Returns 0 in every case; an error stored during selection is passed on through the platform's
  // last-error value.
  SetLastError(l.last_error);
  return 0;
}

// Returns 2 when the table is empty or the device fails TEST UNIT READY, 1 when the record is not
// in the table, and a still-image open error unchanged. ASPI records are never opened, and a
// target that answers with CHECK CONDITION still counts as present.
int SelectDevice(const DeviceRecord& record) {
  Library& l = lib();
  l.last_error = 0;
  if (l.table.empty()) {
    l.current.reset();
    return 2;
  }
  const std::optional<size_t> slot = SlotOf(record);
  if (!slot) return 1;

  // A still-image device is opened only when it differs from the current one.
  if (l.current != slot && !IsAspi(l.table[*slot])) {
    // Opening releases the lock the previous device held.
    l.locked = false;
    const int opened = l.sti.Open(l.table[*slot]);
    if (opened != 0) {
      l.current.reset();
      return opened;
    }
  }
  l.current = slot;
  ScsiRequestBlock block;
  FillTestUnitReady(block);
  RunToCompletion(block);
  if (block.SRB_Status == aspi::SS_COMP || block.SRB_TargStat == aspi::kCheckCondition) return 0;
  // A failed probe leaves no current device, so later requests get SS_NO_DEVICE.
  l.current.reset();
  return 2;
}

int StartEventForwarding() {
  const DeviceRecord* current = CurrentDevice();
  if (!current) return 2;
  // ASPI devices have no forwarding to start and report success.
  if (IsAspi(*current)) return 0;
  DWORD error = 0;
  const int started = lib().sti.StartEventForwarding(error);
  if (error != 0) lib().last_error = error;
  return started;
}

// Enumerates afresh, which also selects the first record.
int CountDevices() {
  std::vector<DeviceRecord> records;
  EnumerateDevices(records);
  return static_cast<int>(records.size());
}

bool FindFlatbedUnit(DeviceRecord& record) {
  std::vector<DeviceRecord> records;
  EnumerateDevices(records);
  for (const DeviceRecord& r : records) {
    if (r.ProductStartsWith("DE-TT767")) {
      record = r;
      return true;
    }
  }
  return false;
}

const DeviceRecord* CurrentDevice() {
  Library& l = lib();
  return l.current ? &l.table[*l.current] : nullptr;
}

uint8_t DispatchRequest(ScsiRequestBlock& block) {
  Library& l = lib();
  const DeviceRecord* current = CurrentDevice();
  if (!current) {
    StoreStatus(block, aspi::SS_NO_DEVICE);
    return aspi::SS_NO_DEVICE;
  }
  if (IsAspi(*current)) {
    block.SRB_HaId = current->hostID;
    block.SRB_Target = current->TargetID;
    return static_cast<uint8_t>(l.aspi.Send(block));
  }
  // Marked pending before Execute, so RunToCompletion waits on the event that the worker signals
  // when it stores the result.
  StoreStatus(block, aspi::SS_PENDING);
  l.sti.Execute(&block);
  return aspi::SS_PENDING;
}

// Returns the target status when the request completes. On CHECK CONDITION it returns 0x0200 plus
// the SRB status and decodes the sense; any other failure gives 0x0100 plus the SRB status. A
// request ending SS_COMP with CHECK CONDITION therefore gives 0x0200 plus SS_COMP's value.
uint16_t ExecuteRequest(ScsiRequestBlock& block) {
  if (SimulatedScanner()) return kResultGood;
  Library& l = lib();
  // Cleared on each request so GetLastSense reflects only the latest one; the simulated path
  // returns before this and keeps the old sense.
  l.sense = SenseRecord{};
  block.SRB_Cmd = aspi::SC_EXEC_SCSI_CMD;
  RunToCompletion(block);

  const uint8_t status = block.SRB_Status;
  if (block.SRB_TargStat == aspi::kCheckCondition) {
    l.sense = DecodeSense(block.SenseArea);
    return static_cast<uint16_t>(0x0200 + status);
  }
  if (status == aspi::SS_COMP) return block.SRB_TargStat;
  return static_cast<uint16_t>(0x0100 + status);
}

SenseRecord GetLastSense() { return lib().sense; }

// Each try sends TEST UNIT READY. A busy answer sets the result to 3 and tries again; otherwise
// the still-image lock is taken, where 4 ends the loop and other failures retry. With tries 3 and
// a busy scanner every time, it sleeps twice and returns 3; tries of 0 or less return 4 without
// probing.
int LockScanner(int tries, DWORD interval_ms) {
  Library& l = lib();
  if (l.locked || SimulatedScanner()) return 0;
  const DeviceRecord* current = CurrentDevice();
  // An ASPI scanner has no still-image lock to take: holding it means nothing more.
  if (current && IsAspi(*current)) {
    l.locked = true;
    return 0;
  }
  l.sti.SetLockTimeout(kLockProbeTimeoutMs);
  int result = 4;
  for (int i = 0; i < tries; ++i) {
    ScsiRequestBlock block;
    FillTestUnitReady(block);
    if (ExecuteRequest(block) != kResultBusy) {
      result = l.sti.Lock();
      if (result == 0) {
        l.locked = true;
        l.sti.SetLockTimeout(kDefaultLockTimeoutMs);
        return 0;
      }
      if (result == 4) break;
    } else {
      result = 3;
    }
    // Sleeps only between tries, never after the last one.
    if (i + 1 < tries) Sleep(interval_ms);
  }
  l.sti.SetLockTimeout(kDefaultLockTimeoutMs);
  return result;
}

void UnlockScanner() {
  Library& l = lib();
  if (!l.locked) return;
  l.sti.Unlock();
  l.locked = false;
}

// LockScanner overwrites this with kDefaultLockTimeoutMs whenever it runs.
void SetLockTimeout(DWORD ms) { lib().sti.SetLockTimeout(ms); }

void SetSimulatedScanner(bool on) { simulated.store(on); }
bool SimulatedScanner() { return simulated.load(); }

}  // namespace device
