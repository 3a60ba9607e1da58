// The Caution Setting dialog: the clean-roller threshold the scanner keeps.
#pragma once
#include <cstdint>

#include "platform/ui/dialog.h"
#include "scanner/scanner_context.h"
#include "settings/caution_ranges.h"

namespace settings {

// The three timing fields are public, so a caller sets and reads them directly around the dialog.
class CUDlgWarning : public platform::ui::CDialog {
 public:
  explicit CUDlgWarning(const scanner::ScannerContext& context, platform::ui::CWnd* parent = nullptr);

  unsigned clean_timing = 0;
  unsigned replace_timing = 0;
  unsigned paper_feed_timing = 0;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(platform::ui::CDataExchange* dx) override;
  void OnCleanSpin(platform::ui::NMHDR* header, platform::ui::LRESULT* result);

  DECLARE_MESSAGE_MAP()

 private:
  // Held by reference, so the context must outlive the dialog, which only reads it.
  const scanner::ScannerContext& context_;
};

}  // namespace settings
