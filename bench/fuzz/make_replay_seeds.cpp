// Writes the replay fuzzer's seeds into the folder given: a few small valid
// replays of the fuzz build's version, and the unpacked frames of some (the
// third way the target reads its input).
#include <cstdio>
#include <fstream>
#include <string>

#include "shell/replay/replay_frames.h"
#include "tests/replay_file/replay_samples.h"

namespace {

void write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_replay_seeds FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  int n = 0;
  for (const std::size_t frames : {0, 3, 76, 200}) {
    const sky::Replay replay =
        sky::testing::random_replay(static_cast<std::uint32_t>(frames) + 1, frames, "fuzz");
    write(folder + "/random_" + std::to_string(++n), sky::encode_replay(replay));
    write(folder + "/frames_" + std::to_string(n), sky::replay::body_bytes(replay));
  }
  for (const int seconds : {1, 3}) {
    const sky::Replay game =
        sky::testing::played_game(static_cast<std::uint32_t>(seconds), seconds, "fuzz");
    write(folder + "/game_" + std::to_string(++n), sky::encode_replay(game));
    write(folder + "/frames_" + std::to_string(n), sky::replay::body_bytes(game));
  }
  return 0;
}
