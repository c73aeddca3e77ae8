/*
 * Builds the folders, files and links a saving test starts from, and reads back names, bits,
 * owners and link targets afterwards. make_folder() creates a folder at once but only notes its
 * owner and bits in the shared list folders; seal_folders() applies them and empties the list. A
 * test therefore makes folders, fills them, seals them and then saves.
 */
#include "tests/shell/save_fixture.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace sky::testing {
namespace {

struct Folder {
  std::string path;
  Owner owner;
  mode_t bits;
};
std::vector<Folder> folders;

}  // namespace

Names names_in(const std::string& folder) {
  Names names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

void put_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

void make_folder(const std::string& path, Owner owner, mode_t bits) {
  std::filesystem::create_directory(path);
  folders.push_back({path, owner, bits});
}

void seal_folders() {
  // Last made goes first, so an inner folder is set while the folder around it is still open.
  for (auto f = folders.rbegin(); f != folders.rend(); ++f) set_owner(f->path, f->owner, f->bits);
  folders.clear();
}

void make_file(const std::string& path, const std::string& text, Owner owner, mode_t bits) {
  put_file(path, text);
  set_owner(path, owner, bits);
}

void make_link(const std::string& target, const std::string& path, Owner owner) {
  std::filesystem::create_symlink(target, path);
  set_owner(path, owner);
}

mode_t bits_of(const std::string& path) {
  struct stat info {};
  // The mask drops the file type: 0100644 becomes 0644.
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

uid_t owner_of(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_uid : 0;
}

std::string link_of(const std::string& path) {
  return std::filesystem::is_symlink(path) ? std::filesystem::read_symlink(path).string() : "";
}

}  // namespace sky::testing
