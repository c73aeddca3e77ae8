// The release rule of the keys the frame tests, shared by every backend: a
// key counts as released when the last snapshot finds it up and the previous
// test of the same key had found it down. Each key's memory changes only when
// that key is tested, so a release is reported once, to the test that
// follows it.
#pragma once

#include <array>
#include <cstddef>

#include "platform/input.h"

namespace platform {

class KeyReleases {
 public:
  static constexpr std::size_t key_count = 5;  // Key::Escape .. Key::Back

  void set_snapshot(Key key, bool down) { snapshot_[index(key)] = down; }
  bool down(Key key) const { return snapshot_[index(key)]; }
  bool released(Key key) {
    const std::size_t k = index(key);
    const bool released = !snapshot_[k] && memory_[k];
    memory_[k] = snapshot_[k];
    return released;
  }

 private:
  static std::size_t index(Key key) { return static_cast<std::size_t>(key); }
  std::array<bool, key_count> snapshot_{};
  std::array<bool, key_count> memory_{};
};

}  // namespace platform
