// Folders and files for the saving tests: made by the test (as root in CI),
// saved into by the player (see as_player.h), looked at afterwards.
#pragma once

#include <sys/types.h>

#include <set>
#include <string>

#include "tests/support/as_player.h"

namespace sky::testing {

using Names = std::set<std::string>;

// What a folder holds: a save leaves no file of its own behind.
Names names_in(const std::string& folder);

void put_file(const std::string& path, const std::string& bytes);

// A folder gets its owner and bits at seal_folders(), once everything is in
// it: without root a read-only folder could not be filled.
void make_folder(const std::string& path, Owner owner, mode_t bits);
void seal_folders();

void make_file(const std::string& path, const std::string& text, Owner owner, mode_t bits);
// A symbolic link at path to target, the player's unless owner says otherwise.
void make_link(const std::string& target, const std::string& path, Owner owner = Owner::Player);

// Of the file a path names, links followed; 0 when there is none.
mode_t bits_of(const std::string& path);
uid_t owner_of(const std::string& path);

// The target of a symbolic link; "" for anything else.
std::string link_of(const std::string& path);

}  // namespace sky::testing
