// The replay's frames are deflated (zlib's format, with its own check of the
// unpacked bytes). Unpacking runs a piece at a time under a fixed limit, so
// a small file that would unpack to a great deal is refused as it unpacks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "shell/replay/replay_bytes.h"

namespace sky::replay {

// raw deflated at the best compression; empty only when zlib has no memory.
Bytes pack(std::span<const std::uint8_t> raw);

class Unpacker {
 public:
  Unpacker(std::span<const std::uint8_t> packed, std::size_t limit);
  ~Unpacker();
  Unpacker(const Unpacker&) = delete;
  Unpacker& operator=(const Unpacker&) = delete;

  // The next unpacked byte; nullopt at the stream's end or at a fault.
  std::optional<std::uint8_t> next();
  // Why next() stopped: "" at the whole stream's end, else the reason.
  const std::string& fault() const { return fault_; }
  // Packed bytes left after the stream's end (valid once next() ended).
  std::size_t left_over() const;

 private:
  bool refill();
  void stop(std::string reason);

  struct Stream;
  std::unique_ptr<Stream> stream_;
  std::size_t limit_;
  std::size_t total_ = 0;
  std::array<std::uint8_t, 16384> buffer_{};
  std::size_t pos_ = 0;
  std::size_t filled_ = 0;
  bool ended_ = false;
  std::string fault_;
};

}  // namespace sky::replay
