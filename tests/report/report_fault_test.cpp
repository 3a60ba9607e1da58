// The report of one scanner with each of its commands failing in each way a device can
// fail: the run never crashes or hangs, shows at most one box, and ends early only
// after showing the failure that ended it.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "emulator/faults.h"
#include "platform/format.h"
#include "tests/report/report_fixture.h"

namespace report {
namespace {

using emulator::CommandFault;
using emulator::CommandMatch;

struct FaultKind {
  const char* name;
  std::function<CommandFault(CommandMatch)> make;
};

const std::vector<FaultKind> kFaults = {
    {"hardware error", [](CommandMatch m) { return emulator::SenseFault(m, {4, 0x44, 0}); }},
    {"busy", [](CommandMatch m) { return emulator::BusyFault(m); }},
    {"transport error", [](CommandMatch m) { return emulator::TransportErrorFault(m); }},
    {"no answer", [](CommandMatch m) { return emulator::NoAnswerFault(m, 1); }},
    {"short answer", [](CommandMatch m) { return emulator::ShortAnswerFault(m, 1); }},
    {"garbage", [](CommandMatch m) { return emulator::GarbageAnswerFault(m); }},
};

class ReportFaultTest : public testing::ReportTest {
 protected:
  // Every command the report of this scanner sends, by opcode and data type.
  std::set<std::pair<uint8_t, uint8_t>> CommandsOfTheReport(const char* product) {
    Connect(product);
    EXPECT_FALSE(OneScannerPart().empty());
    EXPECT_TRUE(written_);
    std::set<std::pair<uint8_t, uint8_t>> commands;
    for (const auto& cdb : Cdbs()) {
      if (cdb.empty() || cdb[0] == 0x00 || cdb[0] == 0x03) continue;
      commands.insert({cdb[0], cdb.size() > 2 ? cdb[2] : 0});
    }
    return commands;
  }
};

TEST_F(ReportFaultTest, EveryCommandFailingEachWay) {
  for (const char* product : {"DE-T2713Z", "DE-T4783Z"}) {
    const auto commands = CommandsOfTheReport(product);
    ASSERT_GT(commands.size(), 5u) << product;
    for (const auto& [opcode, type] : commands) {
      for (const FaultKind& fault : kFaults) {
        const std::string what = std::string(product) + " " + platform::Format("%02X/%02X ", opcode, type) + fault.name;
        const bool typed = opcode == 0xE0 || opcode == 0xE1 || opcode == 0x28;
        Connect(product);
        scanner_->AddFault(fault.make(typed ? CommandMatch::Command(opcode, type) : CommandMatch::Opcode(opcode)));
        OneScannerPart();
            EXPECT_LE(prompter_.boxes().size(), 1u) << what << ": " << ::testing::PrintToString(BoxTexts());
        if (!written_) {
          EXPECT_EQ(prompter_.boxes().size(), 1u) << what << ": the run ended without a word";
        }
        EXPECT_FALSE(scanner_->Locks().locked) << what;
      }
    }
  }
}

}  // namespace
}  // namespace report
