// Every operation of the command layer against every way a device can fail, on each
// transport: the operation answers failure or success without crashing or hanging
// (the fake clock lets time-outs pass at once), shows the message of the failure
// exactly once (none when quiet), and leaves the device unlocked.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "device/device_library.h"
#include "emulator/faults.h"
#include "scanner/counter_commands.h"
#include "scanner/diagnostic_commands.h"
#include "scanner/identify.h"
#include "scanner/memory_commands.h"
#include "scanner/scan_commands.h"
#include "scanner/service_mode.h"
#include "scanner/setting_commands.h"
#include "scanner/status_commands.h"
#include "tests/scanner/scanner_fixture.h"

namespace scanner {
namespace {

using emulator::CommandFault;
using emulator::CommandMatch;

// The three ways the emulated device can be attached; the suite runs once for each value.
enum class Transport { kAspi, kStiScsi, kStiUsb };
// Used in failure messages and, with spaces removed, as the suffix of each instantiated test name.
const char* Name(Transport t) { return t == Transport::kAspi ? "ASPI" : t == Transport::kStiScsi ? "STI SCSI" : "STI USB"; }

// How a fault shows: a failed exchange has one message; a bad answer with good status
// may pass as data.
enum class Shows { kMessage, kAtMostOne };

// One way a command can fail. make builds the fault aimed at a given command, and shows says how
// many message boxes the failure may give.
struct FaultCase {
  const char* name;
  std::function<CommandFault(CommandMatch)> make;
  Shows shows;
};

// Built once and kept for the whole run. Each fault is made anew for every operation's main
// command, and the sense triples and counts are passed to the emulator as they stand.
const std::vector<FaultCase>& Faults() {
  static const std::vector<FaultCase> faults = {
      {"hardware error", [](CommandMatch m) { return emulator::SenseFault(m, {4, 0x44, 0}); }, Shows::kMessage},
      {"illegal request", [](CommandMatch m) { return emulator::SenseFault(m, {5, 0x24, 0}); }, Shows::kMessage},
      {"not ready", [](CommandMatch m) { return emulator::SenseFault(m, {2, 0x04, 0x01}); }, Shows::kMessage},
      {"busy", [](CommandMatch m) { return emulator::BusyFault(m); }, Shows::kMessage},
      {"transport error", [](CommandMatch m) { return emulator::TransportErrorFault(m); }, Shows::kMessage},
      {"no answer", [](CommandMatch m) { return emulator::NoAnswerFault(m, 1); }, Shows::kMessage},
      {"short answer", [](CommandMatch m) { return emulator::ShortAnswerFault(m, 1); }, Shows::kAtMostOne},
      {"garbage", [](CommandMatch m) { return emulator::GarbageAnswerFault(m); }, Shows::kAtMostOne},
      {"zero bytes", [](CommandMatch m) { return emulator::ZeroAnswerFault(m); }, Shows::kAtMostOne},
  };
  return faults;
}

// A still-image driver whose escape fails without sense is asked for the sense, gets
// "no sense", and the command counts as done: the scanner's own protocol, which a
// scanner also uses to ask for a SCAN to be repeated.
bool EscapeCountsAsDone(Transport transport, const FaultCase& fault) {
  const std::string_view name = fault.name;
  // Only the still-image transports are affected, and only by faults that make the exchange itself
  // fail. On ASPI, or for any other fault, the fault's own Shows value applies.
  return transport != Transport::kAspi && (name == "busy" || name == "transport error" || name == "no answer");
}

// One command-layer call to test. run receives host adapter, target, context and the device
// record, and returns 1 on success and 0 on failure, as MainCommand and ExpectAfterFault expect.
struct Operation {
  const char* name;
  std::function<int(uint8_t, uint8_t, ScannerContext&, const device::DeviceRecord&)> run;
  bool quiet = false;
  // The command to fail, when not the operation's last one.
  std::optional<CommandMatch> match = std::nullopt;
  // Probes whose reads are quiet: a fault may pass without a message.
  bool absorbs_faults = false;
};

// Each operation is called with fixed arguments and output buffers sized for it. The arguments
// need only let the call succeed without a fault, which MainCommand checks before any fault is
// added.
std::vector<Operation> Operations() {
  using R = const device::DeviceRecord&;
  // Only the two quiet variants set quiet, and only IdentifyScanner absorbs faults. None of them
  // names a command to fail, so each one's main command is discovered by MainCommand.
  return {
      {"ReadScannerStatus", [](uint8_t h, uint8_t t, ScannerContext&, R) { ScannerStatus s; return ReadScannerStatus(h, t, s, false); }},
      {"ReadScannerStatus quiet", [](uint8_t h, uint8_t t, ScannerContext&, R) { ScannerStatus s; return ReadScannerStatus(h, t, s, true); }, true},
      {"ReadCautionReport", [](uint8_t h, uint8_t t, ScannerContext&, R) { CautionReport c; return ReadCautionReport(h, t, c, false); }},
      {"ReadSystemCounters", [](uint8_t h, uint8_t t, ScannerContext&, R) { SystemCounters c; return ReadSystemCounters(h, t, 20, c, false); }},
      {"ReadRollerCounters", [](uint8_t h, uint8_t t, ScannerContext&, R) { RollerCounters c; return ReadRollerCounters(h, t, 16, c, false); }},
      {"ReadRollerCounters quiet", [](uint8_t h, uint8_t t, ScannerContext&, R) { RollerCounters c; return ReadRollerCounters(h, t, 16, c, true); }, true},
      {"WriteCautionThresholds", [](uint8_t h, uint8_t t, ScannerContext&, R) { return WriteCautionThresholds(h, t, 8, 5000, 100000, 0); }},
      {"ClearCounter", [](uint8_t h, uint8_t t, ScannerContext&, R) { return ClearCounter(h, t, 0x80); }},
      {"ReadSleepSetting", [](uint8_t h, uint8_t t, ScannerContext&, R) { SleepValues v; return ReadSleepSetting(h, t, false, v); }},
      {"WriteSleepSetting", [](uint8_t h, uint8_t t, ScannerContext&, R) { return WriteSleepSetting(h, t, false, SleepValues{}); }},
      {"ReadPaperMode", [](uint8_t h, uint8_t t, ScannerContext&, R) { uint8_t m = 0; return ReadPaperMode(h, t, m); }},
      {"WritePaperMode", [](uint8_t h, uint8_t t, ScannerContext&, R) { return WritePaperMode(h, t, 1); }},
      {"ReadBuzzerSetting", [](uint8_t h, uint8_t t, ScannerContext&, R) { uint8_t b = 0; return ReadBuzzerSetting(h, t, b); }},
      {"WriteBuzzerSetting", [](uint8_t h, uint8_t t, ScannerContext&, R) { return WriteBuzzerSetting(h, t, 0); }},
      {"ReadCompatibleMode", [](uint8_t h, uint8_t t, ScannerContext&, R) { uint8_t c = 0, s = 0; return ReadCompatibleMode(h, t, c, s); }},
      {"WriteCompatibleMode", [](uint8_t h, uint8_t t, ScannerContext&, R) { return WriteCompatibleMode(h, t, 16); }},
      {"ReadIndividualSettings", [](uint8_t h, uint8_t t, ScannerContext&, R) { uint8_t a[4] = {}; return ReadIndividualSettings(h, t, 2, a, false); }},
      {"ReadFeedSpeed", [](uint8_t h, uint8_t t, ScannerContext&, R) { uint16_t s = 0; return ReadFeedSpeed(h, t, s, false); }},
      {"ReadShadingSource", [](uint8_t h, uint8_t t, ScannerContext&, R) { uint8_t s = 0; return ReadShadingSource(h, t, s, false); }},
      {"WriteShadingSource", [](uint8_t h, uint8_t t, ScannerContext&, R) { return WriteShadingSource(h, t, 1); }},
      {"CleanImprinter", [](uint8_t h, uint8_t t, ScannerContext&, R) { return CleanImprinter(h, t, 1); }},
      {"ReadFlashBlock", [](uint8_t h, uint8_t t, ScannerContext&, R) { std::vector<uint8_t> d(256); return ReadFlashBlock(h, t, 0xC0000, d.data(), 256); }},
      {"WriteFlashBlock", [](uint8_t h, uint8_t t, ScannerContext&, R) { std::vector<uint8_t> d(256, 0x5A); return WriteFlashBlock(h, t, 0xE0000, d.data(), 256); }},
      {"ReadSpdBlock", [](uint8_t h, uint8_t t, ScannerContext&, R) { uint8_t b[kSpdBlockLength]; return ReadSpdBlock(h, t, false, b); }},
      {"ReadIdentityText", [](uint8_t h, uint8_t t, ScannerContext&, R) { char s[17]; return ReadIdentityText(h, t, s, false); }},
      {"ReadTestSettings", [](uint8_t h, uint8_t t, ScannerContext&, R) { TestSettingsBlock b; return ReadTestSettings(h, t, 12, b, false); }},
      {"ReadPositionValues", [](uint8_t h, uint8_t t, ScannerContext&, R) { PositionValues v; return ReadPositionValues(h, t, 12, v); }},
      {"ReadSensorLevels", [](uint8_t h, uint8_t t, ScannerContext&, R) { SensorLevels l; return ReadSensorLevels(h, t, 36, l); }},
      {"ReadKeySensorState", [](uint8_t h, uint8_t t, ScannerContext&, R) { std::array<uint8_t, 5> s{}; return ReadKeySensorState(h, t, 4, s, false); }},
      {"ReadWord4B", [](uint8_t h, uint8_t t, ScannerContext&, R) { uint16_t v = 0; return ReadWord4B(h, t, v); }},
      {"ReadBentPaperLevels", [](uint8_t h, uint8_t t, ScannerContext&, R) { std::array<uint8_t, 6> l{}; return ReadBentPaperLevels(h, t, l); }},
      {"ReadReferencePlateState", [](uint8_t h, uint8_t t, ScannerContext&, R) { bool f = false, b = false; return ReadReferencePlateState(h, t, f, b); }},
      {"SetServiceMode", [](uint8_t h, uint8_t t, ScannerContext&, R) { return SetServiceMode(h, t, 1, true); }},
      {"StartAdjustment", [](uint8_t h, uint8_t t, ScannerContext&, R) { return StartAdjustment(h, t, 0); }},
      {"SetModeBits", [](uint8_t h, uint8_t t, ScannerContext&, R) { return SetModeBits(h, t, true); }},
      {"IdentifyScanner", [](uint8_t, uint8_t, ScannerContext& c, R r) { return IdentifyScanner(c, r, false); }, false,
       std::nullopt, true},
  };
}

// Each parameter value builds the same production scanner on its own transport, using the
// fixture's bus attachment, identification, prompter and exchange log.
class FaultMatrixTest : public testing::ScannerTest, public ::testing::WithParamInterface<Transport> {
 protected:
  // A production scanner (model 12) on the transport, its faults still to come.
  bool Build(Transport transport, const std::optional<CommandFault>& fault, std::optional<uint32_t> unplug_after) {
    // The still-image service stays with the bus it started on: begin afresh.
    device::CloseDeviceLibrary();
    // The emulator is removed and a new bus is built from scratch, so no fault or unplug count
    // from the previous case carries over.
    emulator::Uninstall();
    emulator::BusBuilder builder;
    emulator::DeviceBuilder& device = builder.Device("S").Product("DE-T2713Z").Imprinters(true, true);
    switch (transport) {
      // On ASPI the device is also kept off the still-image service, so only the ASPI path reaches
      // it.
      case Transport::kAspi: device.OnAspi(0, 2).NotOnStillImage(); break;
      case Transport::kStiScsi: device.OnStiScsi(); break;
      case Transport::kStiUsb: device.OnStiUsb(2); break;
    }
    Attach(builder);
    // Identification must find exactly one scanner. It runs before the fault is added, so
    // identification itself is never the command that fails.
    if (!scanner_ || Identify() != 1) return false;
    if (fault) scanner_->AddFault(*fault);
    if (unplug_after) scanner_->SetUnplugAfter(*unplug_after);
    // The log and the message boxes are cleared so that later checks see only what the operation
    // itself does.
    scanner_->ClearLog();
    prompter_.Clear();
    return true;
  }

  int Run(const Operation& op) {
    // Every operation targets the identified scanner: the context's host adapter and target, and
    // the first device record.
    return op.run(context_.host_adapter, context_.target, context_, records_.front());
  }

  // The command an operation is about: its last one that is not TEST UNIT READY.
  std::optional<CommandMatch> MainCommand(Transport transport, const Operation& op) {
    // The operation first runs with no fault, where it must succeed and show nothing. Its recorded
    // exchanges then tell which command to fail.
    if (!Build(transport, std::nullopt, std::nullopt)) return std::nullopt;
    EXPECT_EQ(Run(op), 1) << op.name << " fails without a fault on " << Name(transport);
    EXPECT_TRUE(prompter_.boxes().empty()) << op.name;
    // The still-image driver follows a command with REQUEST SENSE; that is not it.
    std::vector<uint8_t> cdb = {0x00};  // an operation of TEST UNIT READY alone
    // Exchanges are walked in order, and the last one that has a command whose first byte is not
    // 0x03 is kept. If there is none, the default stays.
    for (const auto& exchange : Exchanges()) {
      if (!exchange.Cdb().empty() && exchange.Cdb()[0] != 0x03) cdb = exchange.Cdb();
    }
    // For these opcodes the match also uses the third command byte, so the fault hits that exact
    // command rather than every command of that opcode. Any other command is matched by opcode
    // alone.
    const bool typed = cdb[0] == 0xE0 || cdb[0] == 0xE1 || cdb[0] == 0x28 || cdb[0] == 0xE8 || cdb[0] == 0xE9;
    return typed ? CommandMatch::Command(cdb[0], cdb[2]) : CommandMatch::Opcode(cdb[0]);
  }

  void ExpectAfterFault(const Operation& op, Shows shows, const std::string& what) {
    const int result = Run(op);
    const size_t boxes = prompter_.boxes().size();
    // A quiet operation must show no box whatever the fault, and its result is not checked.
    if (op.quiet) {
      EXPECT_EQ(boxes, 0u) << what;
    } else if (shows == Shows::kMessage) {
      EXPECT_EQ(result, 0) << what;
      EXPECT_EQ(boxes, 1u) << what << ": " << ::testing::PrintToString(BoxTexts());
    } else {
      EXPECT_LE(boxes, 1u) << what << ": " << ::testing::PrintToString(BoxTexts());
    }
    // The single box of a reported failure must carry text.
    if (result == 0 && !op.quiet && shows == Shows::kMessage && boxes == 1) {
      EXPECT_FALSE(prompter_.boxes()[0].text.empty()) << what;
    }
    // A service mode that started keeps its lock; a failure must leave none.
    if (result == 0) {
      EXPECT_FALSE(scanner_->Locks().locked) << what << ": the device stays locked";
    }
  }
};

// For each transport, every operation meets every fault and then an unplug. Every case rebuilds
// the bus, so the cases do not depend on one another.
TEST_P(FaultMatrixTest, EveryOperationAgainstEveryFault) {
  const Transport transport = GetParam();
  for (const Operation& op : Operations()) {
    const std::optional<CommandMatch> main = op.match ? op.match : MainCommand(transport, op);
    ASSERT_TRUE(main) << op.name << " on " << Name(transport);
    for (const FaultCase& fault : Faults()) {
      const std::string what = std::string(op.name) + " / " + fault.name + " / " + Name(transport);
      // The fault is aimed at the main command found on this same transport.
      ASSERT_TRUE(Build(transport, fault.make(*main), std::nullopt)) << what;
      // Operations that absorb faults, and escapes that count as done, may show at most one box;
      // otherwise the fault's own rule applies.
      ExpectAfterFault(op, op.absorbs_faults || EscapeCountsAsDone(transport, fault) ? Shows::kAtMostOne : fault.shows,
                       what);
    }
    // Unplugged after the first request the operation makes.
    const std::string what = std::string(op.name) + " / unplugged / " + Name(transport);
    // No fault is added here, only an unplug count of 1. The outcome depends on how many commands
    // the operation sends, so only the at-most-one-box rule is checked.
    ASSERT_TRUE(Build(transport, std::nullopt, 1)) << what;
    ExpectAfterFault(op, Shows::kAtMostOne, what);
  }
}

INSTANTIATE_TEST_SUITE_P(Transports, FaultMatrixTest,
                         ::testing::Values(Transport::kAspi, Transport::kStiScsi, Transport::kStiUsb),
                         [](const auto& info) {
                           std::string name = Name(info.param);
                           // Test names may hold only letters, digits and underscores, so "STI
                           // SCSI" becomes "STISCSI".
                           std::erase(name, ' ');
                           return name;
                         });

}  // namespace
}  // namespace scanner
