/*
 * Keeps a single reason for the whole platform: a new note replaces the last, and reading returns
 * a copy without clearing it.
 */
#include "platform/common/failure.h"

#include <string>
#include <utility>

#include "platform/window.h"

namespace platform {
namespace {

std::string reason_noted;

}  // namespace

void forget_failure() {
  reason_noted.clear();
}

void note_failure(std::string reason) {
  reason_noted = std::move(reason);
}

std::string failure_reason() {
  return reason_noted;
}

}  // namespace platform
