// No desktop, no dialog: opening fails, so the launcher is skipped and the
// settings read from the file stand.
#include "platform/common/failure.h"
#include "platform/dialog.h"

namespace platform {

bool dialog_open(const DialogLayout& /*layout*/) {
  note_failure("no desktop");
  return false;
}
void dialog_show() {}
void dialog_present(std::span<const Pixel> /*pixels*/) {}
DialogEvent dialog_wait(int /*timeout_ms*/) {
  return {DialogEventKind::Close};
}
bool dialog_show_tooltip(const DialogRect& /*box*/, std::span<const Pixel> /*pixels*/) {
  return false;
}
void dialog_hide_tooltip() {}
void dialog_close() {}

}  // namespace platform
