/*
 * Builds the dust parameters from model-dependent defaults and the SHRevise keys of scUtil.ini.
 * The key table ties each key name to its field, so one loop reads them all.
 */
#include "shading/dust_parameters.h"

#include "platform/profile.h"
#include "scanner/debug_settings.h"
#include "scanner/model_codes.h"

namespace shading {
namespace {

struct Key {
  const char* name;
  // Pointer to the int field that the key sets.
  int DustParameters::*member;
};

constexpr Key kKeys[] = {
    {"MedianPixel", &DustParameters::MedianPixel},
    {"AdjustThreshold", &DustParameters::AdjustThreshold},
    {"DustDetectionStop", &DustParameters::DustDetectionStop},
    {"MaxNoiseWidth", &DustParameters::MaxNoiseWidth},
    {"MaxLevel", &DustParameters::MaxLevel},
    {"MaxNoiseNumbe", &DustParameters::MaxNoiseNumbe},
    {"ReadCount", &DustParameters::ReadCount},
    {"ReviceCoff", &DustParameters::ReviceCoff},
    {"ReviceType", &DustParameters::ReviceType},
    {"DebugMode", &DustParameters::DebugMode},
    {"DpiMode", &DustParameters::DpiMode},
    {"SubScanMag", &DustParameters::SubScanMag},
};

// Model codes 37 to 39, the layout-1 shading models, revise at 100 %.
constexpr scanner::ModelSet kLayoutOneModels = scanner::ModelSet::Range(37, 39);

}  // namespace

DustParameters DefaultDustParameters(uint8_t model_code) {
  DustParameters parameters;
  // Example: model code 38 gives 100 and model code 41 gives 110.
  parameters.ReviceCoff = kLayoutOneModels.Has(model_code) ? 100 : 110;
  return parameters;
}

DustParameters ReadDustParameters(uint8_t model_code) {
  DustParameters parameters = DefaultDustParameters(model_code);
  const platform::ProfileFile ini = platform::ProfileFile::Load(scanner::ScUtilIniPath());
  // A key missing from the file keeps the default, which is passed in as the fallback.
  for (const Key& key : kKeys) parameters.*key.member = ini.GetInt("SHRevise", key.name, parameters.*key.member);
  return parameters;
}

}  // namespace shading
