/*
 * Points descriptor 2 at an unnamed temporary file while a callable runs, then restores it and
 * returns what was written. Swapping the descriptor, not a stream buffer, also catches output from
 * forked children.
 */
#include "tests/shell/stderr_capture.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <iostream>
#include <memory>
#include <stdexcept>

namespace sky::testing {
namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Standard error into a file until it goes out of scope, however the piece
// ends.
class Redirect {
 public:
  explicit Redirect(std::FILE* into) : saved_(::dup(STDERR_FILENO)) {
    flush();
    if (saved_ < 0 || ::dup2(::fileno(into), STDERR_FILENO) < 0) {
      throw std::runtime_error("stderr could not be redirected");
    }
  }
  ~Redirect() {
    // Text still buffered belongs to the captured piece, so it must leave before descriptor 2
    // points back.
    flush();
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  Redirect(const Redirect&) = delete;
  Redirect& operator=(const Redirect&) = delete;

 private:
  static void flush() {
    std::cerr.flush();
    std::fflush(stderr);
  }
  int saved_;
};

}  // namespace

std::string stderr_of(const std::function<void()>& work) {
  const File out(std::tmpfile(), std::fclose);
  if (!out) throw std::runtime_error("no file for stderr");
  {
    const Redirect redirect(out.get());
    work();
  }
  // The duplicated descriptor shares its file offset with out, so after the writes reading would
  // start at the end.
  std::rewind(out.get());
  std::string text;
  std::array<char, 4096> chunk{};
  for (std::size_t got; (got = std::fread(chunk.data(), 1, chunk.size(), out.get())) > 0;) {
    text.append(chunk.data(), got);
  }
  return text;
}

}  // namespace sky::testing
