#include "tests/support/as_player.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace sky::testing {
namespace {

constexpr uid_t nobody = 65534;

bool running_as_root() {
  return ::geteuid() == 0;
}

bool become_player() {
  if (!running_as_root()) return true;
  return ::setgroups(0, nullptr) == 0 && ::setresgid(nobody, nobody, nobody) == 0 &&
         ::setresuid(nobody, nobody, nobody) == 0;
}

void fail(const char* what, const std::string& path) {
  throw std::filesystem::filesystem_error(what, path,
                                          std::error_code(errno, std::generic_category()));
}

}  // namespace

uid_t player_uid() {
  return running_as_root() ? nobody : ::geteuid();
}
gid_t player_gid() {
  return running_as_root() ? nobody : ::getegid();
}

int run_as_player(const std::function<int()>& work) {
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    // _exit: the child must not run the test program's exit handlers.
    if (!become_player()) ::_exit(126);
    const int result = work();
    std::fflush(nullptr);
    ::_exit(result);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 125) return -1;
  return WEXITSTATUS(status);
}

void set_owner(const std::string& path, Owner owner, mode_t bits) {
  const bool root = owner == Owner::Root && running_as_root();
  const uid_t uid = root ? 0 : player_uid();
  const gid_t gid = root ? 0 : player_gid();
  if (::lchown(path.c_str(), uid, gid) != 0) fail("fixture owner", path);
  if (std::filesystem::is_symlink(path)) return;
  if (::chmod(path.c_str(), bits) != 0) fail("fixture bits", path);
}

}  // namespace sky::testing
