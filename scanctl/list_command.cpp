// list: the scanners FindScanners keeps, numbered as the other commands take them.
#include <string>
#include <vector>

#include "platform/format.h"
#include "platform/text.h"
#include "resources/app_resources.h"
#include "scanctl/commands.h"
#include "scanctl/exit_codes.h"
#include "scanctl/message_output.h"
#include "scanctl/output.h"
#include "scanctl/scanner_choice.h"
#include "scanner/identify.h"
#include "scanner/text_forms.h"

namespace scanctl {
namespace {

constexpr int kIdsNoTargetDevice = 5077;

std::string InquiryText(const device::DeviceRecord& record, int offset, int length) {
  return Trimmed(std::string(reinterpret_cast<const char*>(record.Inquiry + offset), length));
}

std::string StillImageName(const device::DeviceRecord& record) {
  size_t n = 0;
  while (n < std::size(record.InternalName) && record.InternalName[n]) ++n;
  return platform::text::Utf16ToUtf8(std::u16string_view(record.InternalName, n));
}

}  // namespace

int RunList(const Arguments& arguments) {
  std::vector<device::DeviceRecord> records;
  if (!ListScanners(records)) return kExitError;
  Json list = Json::array();
  std::vector<std::pair<std::string, std::string>> lines;
  for (size_t i = 0; i < records.size(); ++i) {
    const device::DeviceRecord& r = records[i];
    const uint8_t kind = scanner::InterfaceKindOf(r);
    Json entry{{"number", i + 1},
               {"vendor", InquiryText(r, 8, 8)},
               {"product", InquiryText(r, 16, 16)},
               {"interface", scanner::InterfaceKindText(kind)}};
    std::string where;
    if (kind == scanner::kInterfaceAspiScsi) {
      entry["host_adapter"] = r.hostID;
      entry["target"] = r.TargetID;
      where = platform::Format("host adapter %u, target %u", r.hostID, r.TargetID);
    } else {
      entry["still_image_name"] = StillImageName(r);
      where = entry["still_image_name"].get<std::string>();
    }
    list.push_back(entry);
    lines.emplace_back(platform::Format("%zu", i + 1), platform::Format("%-8s  %-16s  %-13s  %s",
                                                                        InquiryText(r, 8, 8).c_str(),
                                                                        InquiryText(r, 16, 16).c_str(),
                                                                        scanner::InterfaceKindText(kind).c_str(),
                                                                        where.c_str()));
  }
  if (arguments.json) PrintJson(Json{{"scanners", list}});
  else PrintRows(lines);
  if (records.empty()) {
    PrintError(resources::LoadString(kIdsNoTargetDevice));
    return kExitNotConnected;
  }
  return kExitOk;
}

}  // namespace scanctl
