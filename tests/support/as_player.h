// Running a piece of a test as an ordinary player, and fixtures that belong to
// someone. Root may write anywhere, so a test of what happens where the player
// may not write has to give up root: as root the piece runs as uid and gid
// 65534 (nobody) without supplementary groups; otherwise as the current user,
// who is then the player.
//
// A fixture of someone else's (root's, or a third user's) needs root to be
// made, and so does a piece run as root: without root, set_owner and run_as
// throw, and the test fails. Such tests are in suites whose name ends in
// "RootTest", which carry the CTest label "root"; a test whose point is only
// permission bits uses the player's own files with those bits and runs
// without root.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace sky::testing {

// Root, or a third user (uid and gid 4242) who is neither root nor the player.
enum class Owner { Player, Root, Other };

uid_t uid_of(Owner owner);
gid_t gid_of(Owner owner);
uid_t player_uid();
gid_t player_gid();

// Runs work in a child process as the player, or as root (with root only),
// and returns its result (0 to 125), or -1 when the child could not become
// the player or did not end normally. EXPECT and ASSERT do not reach the test
// from there: the child reports through its result, the test looks at the
// files it left.
int run_as(Owner who, const std::function<int()>& work);
int run_as_player(const std::function<int()>& work);

// Owner and permission bits of a fixture file or folder; a symbolic link gets
// its owner only (its own bits mean nothing).
void set_owner(const std::string& path, Owner owner, mode_t bits = 0);

}  // namespace sky::testing
