/*
 * Runs test code and sets up fixture files under a chosen user, so that permission checks meet a
 * real unprivileged process even when the tests run as root. An Owner maps to a uid and gid, used
 * both by the forked child in run_as and by set_owner. Without root the player is the current
 * user, and other owners are refused with an exception.
 */
#include "tests/support/as_player.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace sky::testing {
namespace {

constexpr uid_t nobody = 65534;
constexpr uid_t third_user = 4242;

bool running_as_root() {
  return ::geteuid() == 0;
}

// Someone other than the player is there only for root to make.
void need_root(const char* what) {
  if (!running_as_root()) {
    throw std::runtime_error(std::string(what) +
                             " needs root: the test belongs in a suite named *RootTest");
  }
}

bool become(Owner who) {
  if (!running_as_root() || who == Owner::Root) return true;
  const uid_t uid = uid_of(who);
  const gid_t gid = gid_of(who);
  // Groups go first and the uid last: once root is dropped the process may no longer change its
  // groups.
  return ::setgroups(0, nullptr) == 0 && ::setresgid(gid, gid, gid) == 0 &&
         ::setresuid(uid, uid, uid) == 0;
}

// Reads errno, so it must directly follow the failed call.
void fail(const char* what, const std::string& path) {
  throw std::filesystem::filesystem_error(what, path,
                                          std::error_code(errno, std::generic_category()));
}

}  // namespace

uid_t uid_of(Owner owner) {
  switch (owner) {
    case Owner::Player:
      return running_as_root() ? nobody : ::geteuid();
    case Owner::Root:
      return 0;
    case Owner::Other:
      return third_user;
  }
  return nobody;
}

gid_t gid_of(Owner owner) {
  if (owner == Owner::Player && !running_as_root()) return ::getegid();
  return static_cast<gid_t>(uid_of(owner));
}

uid_t player_uid() {
  return uid_of(Owner::Player);
}
gid_t player_gid() {
  return gid_of(Owner::Player);
}

int run_as(Owner who, const std::function<int()>& work) {
  if (who != Owner::Player) need_root("a piece run as another user");
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    // _exit: the child must not run the test program's exit handlers.
    if (!become(who)) ::_exit(126);
    const int result = work();
    std::fflush(nullptr);
    ::_exit(result);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // A result of 3 comes back as 3, but 200 gives -1, as does death by a signal or the 126 of a
  // child that could not change user.
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 125) return -1;
  return WEXITSTATUS(status);
}

int run_as_player(const std::function<int()>& work) {
  return run_as(Owner::Player, work);
}

void set_owner(const std::string& path, Owner owner, mode_t bits) {
  if (owner != Owner::Player) need_root("a file of another user's");
  if (::lchown(path.c_str(), uid_of(owner), gid_of(owner)) != 0) fail("fixture owner", path);
  // chmod would follow a link and change its target. Bits come after the owner because a change of
  // owner can clear set-user-ID bits.
  if (std::filesystem::is_symlink(path)) return;
  if (::chmod(path.c_str(), bits) != 0) fail("fixture bits", path);
}

}  // namespace sky::testing
