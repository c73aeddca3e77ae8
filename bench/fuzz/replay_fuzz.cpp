// libFuzzer target for the replay reader. Each input is read three ways: as
// a whole file; sealed again (its length and CRC made right), which reaches
// the header and the frames behind the file's check; and as the unpacked
// frames behind a good header, which reaches the frame coding at once.
// Besides memory and undefined-behaviour faults (the sanitizers) it checks
// that whatever reads writes again to a file that reads the same.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <variant>
#include <vector>

#include "shell/replay/replay_file.h"
#include "shell/replay/replay_zlib.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr const char* version = "fuzz";

void check(bool ok) {
  if (!ok) std::abort();
}

void put_u32(Bytes& file, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

Bytes sealed(Bytes file) {
  if (file.size() < 18) return file;
  put_u32(file, 10, static_cast<std::uint32_t>(file.size()));
  const auto crc = crc32(crc32(0L, Z_NULL, 0), file.data(), static_cast<uInt>(file.size() - 4));
  put_u32(file, file.size() - 4, static_cast<std::uint32_t>(crc));
  return file;
}

// A good header of this version, then the bytes packed as the frames.
Bytes behind_header(std::span<const std::uint8_t> body) {
  sky::Replay empty;
  empty.header.game_version = version;
  empty.header.platform = "Linux";
  Bytes file = sky::encode_replay(empty);
  file.resize(14 + 1 + 4 + 8 + 4 + 1 + 8 + 1 + 5);
  const Bytes packed = sky::replay::pack(body);
  file.insert(file.end(), packed.begin(), packed.end());
  file.resize(file.size() + 4);
  return sealed(file);
}

void read(const Bytes& file) {
  const sky::ReplayResult result = sky::decode_replay(file, version);
  const auto* replay = std::get_if<sky::Replay>(&result);
  if (replay == nullptr) {
    check(!std::get<sky::ReplayError>(result).text.empty());
    return;
  }
  check(sky::replay_fault(*replay).empty());
  const Bytes again = sky::encode_replay(*replay);
  check(!again.empty());
  const sky::ReplayResult reread = sky::decode_replay(again, version);
  const auto* same = std::get_if<sky::Replay>(&reread);
  check(same != nullptr && *same == *replay);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Bytes input(data, data + size);
  read(input);
  read(sealed(input));
  read(behind_header(input));
  return 0;
}
