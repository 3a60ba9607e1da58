// Small helpers shared by the emulator tests: request blocks, device handles, CDBs.
#pragma once
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "emulator/aspi_manager.h"
#include "emulator/bus.h"
#include "emulator/device_builder.h"
#include "emulator/emulated_device.h"
#include "emulator/still_image.h"

namespace emutest {

using Bytes = std::vector<uint8_t>;
namespace aspi = platform::aspi;
namespace sti = platform::sti;

// Byte 0 holds the opcode, byte 2 the data type code and bytes 6 to 8 the transfer length, most
// significant first. Bits above 24 are dropped, so 262144 (0x040000) becomes 0x04, 0x00, 0x00.
inline Bytes Cdb10(uint8_t opcode, uint8_t type, uint32_t length) {
  return {opcode, 0, type, 0, 0, 0, uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length), 0};
}
// In these six-byte CDBs byte 4 is the allocation length: 0x60 (96) bytes for INQUIRY and 0x0E
// (14) for REQUEST SENSE.
inline const Bytes kTestUnitReady = {0x00, 0, 0, 0, 0, 0};
inline const Bytes kInquiry = {0x12, 0, 0, 0, 0x60, 0};
inline const Bytes kRequestSense = {0x03, 0, 0, 0, 0x0E, 0};

struct Answer {
  emulator::WireResult result;
  Bytes data;
};

// Runs a command the way the still-image path does: the sense stays pending.
inline Answer Exec(emulator::EmulatedDevice& device, const Bytes& cdb, size_t in_length = 0, const Bytes& out = {}) {
  emulator::WireRequest request;
  request.record.transport = emulator::Transport::kEscapePassThrough;
  request.record.cdb_area = cdb;
  request.record.cdb_length = static_cast<uint8_t>(cdb.size());
  // A nonzero in_length takes precedence over out data; with neither, the command moves no data.
  request.record.direction = in_length ? emulator::Direction::kIn
                             : out.empty() ? emulator::Direction::kNone
                                           : emulator::Direction::kOut;
  request.record.data_out = out;
  Answer answer;
  // Every byte starts as 0xCC so that bytes the device left unwritten stand out; scan_test's Read
  // counts them.
  answer.data.assign(in_length, 0xCC);
  request.data_in = answer.data;
  answer.result = device.Execute(request);
  // Trimmed to the count the device reports, so a short transfer yields a shorter vector.
  answer.data.resize(answer.result.returned);
  return answer;
}

// CHECK CONDITION with ILLEGAL REQUEST and that additional sense.
inline bool IsRefused(const Answer& answer, uint8_t asc, uint8_t ascq = 0) {
  // The low nibble of sense byte 2 is the key, and bytes 12 and 13 are the additional sense code
  // and qualifier, so the sense must hold at least 14 bytes.
  const auto& sense = answer.result.sense;
  return answer.result.outcome == emulator::Outcome::kCheckCondition && (sense[2] & 0x0F) == 5 && sense[12] == asc &&
         sense[13] == ascq;
}

// A ten-byte CDB with the given bytes 3-5 (qualifier, offset or value fields).
inline Bytes Cdb10At(uint8_t opcode, uint8_t type, uint32_t length, uint8_t b3, uint8_t b4, uint8_t b5) {
  // Cdb10 leaves bytes 3 to 5 zero, and only those are overwritten here.
  Bytes cdb = Cdb10(opcode, type, length);
  cdb[3] = b3;
  cdb[4] = b4;
  cdb[5] = b5;
  return cdb;
}

// READ(10) of image data for the side (qualifier 0 front, 0x80 back).
inline Bytes ReadImage(uint8_t side, uint32_t length) { return Cdb10At(0x28, 0x00, length, 0, 0, side); }

// A SET WINDOW parameter list: header with descriptor length 64, then the descriptor.
inline Bytes WindowList(uint8_t id, uint16_t dpi, uint32_t width, uint32_t length, uint8_t bits,
                        uint16_t y_dpi = 0) {
  // 72 bytes: an eight-byte header whose byte 7 gives the descriptor length, then the 64-byte
  // descriptor, which starts with the window id at byte 8.
  Bytes list(72, 0);
  list[7] = 64;
  list[8] = id;
  list[10] = uint8_t(dpi >> 8), list[11] = uint8_t(dpi);
  // A y_dpi of 0 means the same resolution on both axes.
  y_dpi = y_dpi ? y_dpi : dpi;
  list[12] = uint8_t(y_dpi >> 8), list[13] = uint8_t(y_dpi);
  // Width goes to bytes 22 to 25 and length to bytes 26 to 29, big-endian: i = 0 shifts by 24 and
  // stores the highest byte first.
  for (int i = 0; i < 4; ++i) {
    list[22 + i] = uint8_t(width >> (24 - 8 * i));
    list[26 + i] = uint8_t(length >> (24 - 8 * i));
  }
  list[33] = 5;
  // Byte 34 carries the bits per pixel: 24 for colour, and 1 in the black-and-white test.
  list[34] = bits;
  return list;
}

// Fixed-format sense with response code 0x70 and an additional length of 10 at byte 7, giving the
// 14 bytes the tests compare.
inline Bytes SenseBytes(uint8_t key, uint8_t asc, uint8_t ascq) {
  Bytes b(14, 0);
  b[0] = 0x70;
  b[2] = key;
  b[7] = 10;
  b[12] = asc;
  b[13] = ascq;
  return b;
}

// The block stores only the data pointer, so the buffer must stay alive while the block is used.
// The sense length of 14 matches SenseBytes.
inline aspi::SRB_ExecSCSICmd ExecBlock(uint8_t ha, uint8_t target, const Bytes& cdb, uint8_t flags, uint8_t* data,
                                       platform::DWORD length) {
  aspi::SRB_ExecSCSICmd srb{};
  srb.SRB_Cmd = aspi::SC_EXEC_SCSI_CMD;
  srb.SRB_HaId = ha;
  srb.SRB_Target = target;
  srb.SRB_Flags = flags;
  srb.SRB_BufLen = length;
  srb.SRB_BufPointer = data;
  srb.SRB_SenseLen = 14;
  srb.SRB_CDBLen = static_cast<uint8_t>(cdb.size());
  std::copy(cdb.begin(), cdb.end(), srb.CDBByte);
  return srb;
}

// The usual bus of the tests: a USB still-image scanner and an ASPI scanner at 0:3.
struct TwoScanners {
  // Each device is looked up by the name given to the builder; the result of Find is not checked
  // here.
  TwoScanners() {
    emulator::BusBuilder builder;
    builder.Device("usb").Product("DE-T4783Z").OnStiUsb(1, u"{6BDD1FC6-810F-11D0-BEC7-08002BE2092F}\\0003");
    builder.Device("scsi").Vendor("Q.M.X.").Product("DE-T9793").OnAspi(0, 3);
    bus = builder.Build();
    usb = bus->Find("usb");
    scsi = bus->Find("scsi");
  }
  std::shared_ptr<emulator::Bus> bus;
  std::shared_ptr<emulator::EmulatedDevice> usb;
  std::shared_ptr<emulator::EmulatedDevice> scsi;
};

inline std::shared_ptr<sti::StillImage> StillImageOf(const std::shared_ptr<emulator::Bus>& bus) {
  std::shared_ptr<sti::StillImage> still;
  // EXPECT_EQ records a failure without stopping the test, so the caller gets whatever pointer the
  // call left.
  EXPECT_EQ(emulator::MakeStiLibrary(bus)->StiCreateInstance(nullptr, sti::STI_VERSION, &still), platform::S_OK);
  return still;
}

inline std::shared_ptr<sti::StiDevice> OpenDevice(const std::shared_ptr<emulator::Bus>& bus,
                                                  const emulator::EmulatedDevice& device) {
  std::shared_ptr<sti::StiDevice> handle;
  // The internal name is read through attachment().sti, so the device must be attached through the
  // still-image interface, like the usb device of TwoScanners.
  EXPECT_EQ(StillImageOf(bus)->CreateDevice(device.attachment().sti->internal_name, sti::STI_DEVICE_CREATE_STATUS,
                                            &handle),
            platform::S_OK);
  return handle;
}

}  // namespace emutest
