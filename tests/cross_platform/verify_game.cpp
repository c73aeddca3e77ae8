// verify_game FILE: --verify of the game, on the headless platform, for the
// browser, where the program itself runs only in its page.
#include <filesystem>
#include <iostream>

#include "shell/replay_run.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: verify_game FILE\n";
    return 2;
  }
  return sky::verify_replay(std::filesystem::path(argv[1]), std::cout, std::cerr);
}
