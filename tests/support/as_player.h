// Running a piece of a test as an ordinary player. Root may write anywhere, so
// a test of what happens where the player may not write has to give up root:
// as root the piece runs as uid and gid 65534 (nobody) without supplementary
// groups; otherwise as the current user.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace sky::testing {

uid_t player_uid();
gid_t player_gid();

// Runs work in a child process as the player and returns its result (0 to
// 125), or -1 when the child could not become the player or did not end
// normally. EXPECT and ASSERT do not reach the test from there: the child
// reports through its result, the test looks at the files it left.
int run_as_player(const std::function<int()>& work);

// Root stands for anyone but the player. Tests that do not run as root cannot
// give a file away: there the current user owns it.
enum class Owner { Player, Root };

// Owner and permission bits of a fixture file or folder; a symbolic link gets
// its owner only (its own bits mean nothing).
void set_owner(const std::string& path, Owner owner, mode_t bits = 0);

}  // namespace sky::testing
