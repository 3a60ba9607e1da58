/*
 * Writes the judgement's text log. Open creates it only when the Shipment debug setting is not 0,
 * and Write adds report lines. Finish appends the parameters and both sides' streak lists, closes
 * the file and opens it in the desktop's viewer. Every writing call checks that the file is open,
 * so an absent log makes them do nothing.
 */
#include "shading/dust_log.h"

#include "platform/ui/shell.h"
#include "report/work_folder.h"
#include "scanner/debug_settings.h"

namespace shading {
namespace {

constexpr const char* kLogName = "SHDustDetect.log";
constexpr const char* kRule = "------------------------------------------------------------------------------\n";

// Pixel + 1, 100 - percent, average, median.
constexpr const char* kStreakLines[2][3] = {
    {"[Front:Red   Pix:%04d Dust:%04d White:%04d Median:%04d]\n",
     "[Front:Green Pix:%04d Dust:%04d White:%04d Median:%04d]\n",
     "[Front:Blue  Pix:%04d Dust:%04d White:%04d Median:%04d]\n"},
    {"[Back :Red   Pix:%04d Dust:%04d White:%04d Median:%04d]\n",
     "[Back :Green Pix:%04d Dust:%04d White:%04d Median:%04d]\n",
     "[Back :Blue  Pix:%04d Dust:%04d White:%04d Median:%04d]\n"},
};

}  // namespace

void DustLog::Open() {
  // Closing first lets Open be called again without keeping an earlier log.
  file_.Close();
  path_.clear();
  if (scanner::DebugInt("Shipment", 0) == 0) return;
  const std::string folder = report::WorkFolder("ScanLog");
  if (folder.empty()) return;
  const std::string path = folder + "\\" + kLogName;
  if (file_.Create(path)) path_ = path;
}

void DustLog::Write(const std::string& text) {
  if (file_.IsOpen()) file_.Write(text);
}

void DustLog::Finish(const DustParameters& parameters, int width_limit, DustForm form, const SideLines (&sides)[2]) {
  if (!file_.IsOpen()) return;
  file_.Printf("メディアンを取る画素幅(%d)\n", parameters.MedianPixel);
  file_.Printf("スジと判定する割合下限(%d)\n", parameters.AdjustThreshold);
  file_.Printf("指定の幅分縦スジが連続したらゴミありと判定(%d)\n", width_limit);
  file_.Printf("スジと判定する割合上限(%d)\n", parameters.MaxLevel);
  file_.Printf("ゴミと判定するスジの画素数(%d)\n", parameters.MaxNoiseNumbe);
  file_.Printf("シェーディングデータの画素位置はPix+%d\n", form == DustForm::kOffset ? static_cast<int>(kShadingOffset) : 0);
  file_.Printf("スジ軽減方式(%d)\n", parameters.ReviceType);
  file_.Printf("読み取り枚数(%d)\n", parameters.ReadCount);
  file_.Write(kRule);
  WriteStreaks(kFront, sides[kFront]);
  WriteStreaks(kBack, sides[kBack]);
  file_.Write(kRule);
  file_.Close();
  // Runs only after the file is closed, with the path that Open stored.
  platform::ui::ShellExecute(nullptr, "open", path_, "", "", platform::ui::SW_SHOWNORMAL);
}

void DustLog::WriteStreaks(DustSide side, const SideLines& lines) {
  const auto average = lines.averaged.span();
  const auto median = lines.median.span();
  for (int c = 0; c < 3; ++c) {
    const StreakList& list = lines.streaks[c];
    for (size_t i = 0; i < list.pixels.size(); ++i) {
      // The averaged and median lines hold red, green and blue per pixel, so channel c of pixel p
      // sits at 3 * p + c.
      const size_t at = 3 * static_cast<size_t>(list.pixels[i]) + c;
      // Recorded pixels lie on the line the lists were made from.
      const int a = at < average.size() ? average[at] : 0;
      const int m = at < median.size() ? median[at] : 0;
      // Example: pixel 99 at 97 percent prints Pix 0100 and Dust 0003, with the pixel counted from
      // 1 and the deviation taken from 100.
      file_.Printf(kStreakLines[side][c], list.pixels[i] + 1, 100 - list.percents[i], a, m);
    }
  }
}

}  // namespace shading
