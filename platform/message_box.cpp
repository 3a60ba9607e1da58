/*
 * Routes every box to one process-wide prompter kept in an atomic pointer, so installing a
 * prompter and showing a box need no lock. The application name used as AfxMessageBox's caption is
 * guarded by a mutex and copied out on each read.
 */
#include "platform/message_box.h"

#include <atomic>
#include <mutex>

namespace platform {

namespace {

std::atomic<Prompter*> g_prompter{nullptr};

std::mutex& AppNameMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& AppNameStorage() {
  static std::string name;
  return name;
}

}  // namespace

Prompter* InstallPrompter(Prompter* prompter) { return g_prompter.exchange(prompter); }

int DefaultAnswer(UINT type) {
  // Only the button bits count and icon bits are masked off. Any button set other than OK or
  // yes/no, retry/cancel included, answers Cancel.
  switch (type & MB_TYPEMASK) {
    case MB_OK: return IDOK;
    case MB_YESNO: return IDNO;
    default: return IDCANCEL;
  }
}

void SetAppName(std::string name) {
  std::lock_guard lock(AppNameMutex());
  AppNameStorage() = std::move(name);
}

std::string AppName() {
  std::lock_guard lock(AppNameMutex());
  return AppNameStorage();
}

int AfxMessageBox(const std::string& text, UINT type) { return MessageBox(text, AppName(), type); }

int MessageBox(const std::string& text, const std::string& caption, UINT type) {
  Prompter* prompter = g_prompter.load();
  if (!prompter) return DefaultAnswer(type);
  return prompter->Show(MessageBoxRequest{caption, text, type});
}

}  // namespace platform
