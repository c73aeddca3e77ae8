/*
 * Packs bytes into one zlib stream in a single call, and unpacks such a stream byte by byte.
 * next() serves bytes from a fixed buffer and calls refill() once they are used up. An end or a
 * fault lasts, so next() then keeps returning nullopt.
 */
#include "shell/replay/replay_zlib.h"

#include <zlib.h>

#include <utility>

namespace sky::replay {

struct Unpacker::Stream {
  z_stream z{};
  bool open = false;
};

namespace {

// Whole multiples of 1 MiB are shortened: 67108864 gives "64 MiB", 1000 gives "1000 bytes".
std::string amount(std::size_t bytes) {
  if (bytes % (std::size_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

Bytes pack(std::span<const std::uint8_t> raw) {
  z_stream z{};
  if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK) return {};
  // Room for the worst case, so that one deflate() call with Z_FINISH can complete the stream.
  Bytes out(deflateBound(&z, static_cast<uLong>(raw.size())));
  // zlib takes no const input; it only reads it.
  z.next_in = const_cast<Bytef*>(raw.data());
  z.avail_in = static_cast<uInt>(raw.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&z, Z_FINISH);
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  if (result != Z_STREAM_END) return {};
  return out;
}

Unpacker::Unpacker(std::span<const std::uint8_t> packed, std::size_t limit)
    : stream_(std::make_unique<Stream>()), limit_(limit) {
  z_stream& z = stream_->z;
  if (inflateInit(&z) != Z_OK) {
    stop("there is no memory to unpack the replay");
    return;
  }
  stream_->open = true;
  // The input is not copied: packed's bytes must outlive the reading.
  z.next_in = const_cast<Bytef*>(packed.data());
  z.avail_in = static_cast<uInt>(packed.size());
}

Unpacker::~Unpacker() {
  if (stream_->open) inflateEnd(&stream_->z);
}

std::optional<std::uint8_t> Unpacker::next() {
  if (pos_ == filled_ && !refill()) return std::nullopt;
  return buffer_[pos_++];
}

std::size_t Unpacker::left_over() const {
  return stream_->z.avail_in;
}

void Unpacker::stop(std::string reason) {
  if (fault_.empty()) fault_ = std::move(reason);
}

// Unpacks the next piece. Each call of inflate() either takes input, gives
// output or ends, so the loop ends: at the latest when the input is used up.
bool Unpacker::refill() {
  z_stream& z = stream_->z;
  pos_ = 0;
  filled_ = 0;
  // inflate() may take input without giving output yet, so an empty piece means another turn.
  while (filled_ == 0) {
    if (ended_ || !fault_.empty()) return false;
    const uInt input_before = z.avail_in;
    z.next_out = buffer_.data();
    z.avail_out = static_cast<uInt>(buffer_.size());
    const int result = inflate(&z, Z_NO_FLUSH);
    filled_ = buffer_.size() - z.avail_out;
    total_ += filled_;
    // Tested before this piece is handed out, so next() never gives more than limit_ bytes;
    // exactly limit_ is still accepted.
    if (total_ > limit_) {
      stop("the replay's frames unpack to more than " + amount(limit_));
      filled_ = 0;
      return false;
    }
    // Bytes that came along with the end or a fault are still served; only the next refill()
    // returns false.
    if (result == Z_STREAM_END) {
      ended_ = true;
    } else if (result == Z_DATA_ERROR || result == Z_NEED_DICT) {
      stop(std::string("the replay's frames are damaged (") +
           (z.msg != nullptr ? z.msg : "zlib refuses them") + ")");
    } else if (result == Z_MEM_ERROR) {
      stop("there is no memory to unpack the replay");
    } else if (filled_ == 0 && (z.avail_in == 0 || z.avail_in == input_before)) {
      stop("the replay's frames are cut short");
    }
  }
  return true;
}

}  // namespace sky::replay
