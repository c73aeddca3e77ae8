// The replay files on disk. A file is written whole as NAME.tmp, which then
// takes the name, so a replay that is there is complete; one is read only
// when it is a plain file within the size limit. The reasons do not name the
// replay: the caller does ("skyward: replay NAME: reason").
#include <cerrno>
#include <fstream>
#include <system_error>

#include "shell/replay/replay_file.h"

namespace sky {
namespace {

std::string reason_of(int error) {
  return error != 0 ? std::generic_category().message(error) : "the system gives no reason";
}

bool write_whole(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                 std::string& reason) {
  errno = 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) {
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
  }
  if (out) return true;
  reason = "cannot write " + path_text(path) + ": " + reason_of(errno);
  return false;
}

}  // namespace

std::string path_text(const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

std::string save_replay_file(const std::filesystem::path& path, const Replay& replay) {
  if (std::string fault = replay_fault(replay); !fault.empty()) {
    return "it cannot be written: " + fault;
  }
  const std::vector<std::uint8_t> bytes = encode_replay(replay);
  if (bytes.empty()) return "it cannot be written: it does not fit in 4 MiB";
  std::filesystem::path temp = path;
  temp += ".tmp";
  std::string reason;
  if (!write_whole(temp, bytes, reason)) return reason;
  std::error_code error;
  std::filesystem::rename(temp, path, error);
  if (!error) return {};
  std::error_code ignored;
  std::filesystem::remove(temp, ignored);
  return path_text(temp) + " cannot take its place: " + error.message();
}

ReplayResult load_replay_file(const std::filesystem::path& path, std::string_view this_version) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) {
    return ReplayError{"there is no such file"};
  }
  if (error) return ReplayError{"it cannot be read: " + error.message()};
  if (!std::filesystem::is_regular_file(status)) {
    return ReplayError{"it is not a plain file"};
  }
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return ReplayError{"it cannot be read: " + error.message()};
  if (size > replay_file_limit) {
    return ReplayError{"the replay file is " + std::to_string(size) +
                       " bytes; a replay has at most " + std::to_string(replay_file_limit)};
  }
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  // One byte more than the size said: a file that grew meanwhile is
  // refused by its length and check, not read on without end.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size) + 1);
  if (in) {
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  if (in.bad() || !in.is_open()) {
    return ReplayError{"it cannot be read: " + reason_of(errno)};
  }
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return decode_replay(bytes, this_version);
}

}  // namespace sky
