/*
 * Turns the reason a save was not made into a std::error_code and prints it as one line on stderr.
 * A Refusal gets the category defined here and an errno the generic one; report_unsaved tells the
 * two apart by category alone.
 */
#include "shell/save/save_error.h"

#include <cerrno>
#include <iostream>

namespace sky {
namespace {

class RefusalCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "skyward save"; }
  std::string message(int value) const override {
    switch (static_cast<Refusal>(value)) {
      case Refusal::NotAPlainFile:
        return "it is not a plain file";
      case Refusal::LinkOfAnotherUser:
        return "it is a symbolic link that another user owns";
      case Refusal::TempNameTaken:
        return "something that is not the game's holds its temporary name (.tmp)";
      case Refusal::SavingElsewhere:
        return "another copy of the game is saving it right now";
      case Refusal::UnreadableInPlace:
        return "it may not be read, so rewriting it in place could not be undone";
      case Refusal::NoFolder:
        return "there is no home folder to keep it in";
    }
    // Reached by a value that has no case above, such as 0.
    return "refused";
  }
};

// Categories compare by address, so make_error_code and report_unsaved must share this one object.
const RefusalCategory refusals;

}  // namespace

std::error_code make_error_code(Refusal refusal) {
  return {static_cast<int>(refusal), refusals};
}

std::error_code errno_code(int code) {
  return {code, std::generic_category()};
}

std::error_code last_error() {
  return errno_code(errno);
}

void report_unsaved(const std::string& path, std::error_code why) {
  // Refusal::NoFolder gives "not saving"; an errno such as EACCES gives "could not save".
  const char* verb = why.category() == refusals ? "not saving " : "could not save ";
  std::cerr << "skyward: " << verb << path << ": " << why.message() << '\n';
}

void report_unread(const std::string& path, std::error_code why) {
  std::cerr << "skyward: could not read " << path << ": " << why.message() << '\n';
}

}  // namespace sky
