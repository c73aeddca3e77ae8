// Files no Skyward wrote, or not this one: each gets its one line, never a
// crash, a hang or memory beyond the limits. Files spoiled behind the file's
// own check are sealed again (length and CRC), so that the reader's later
// defences are reached.
#include <gtest/gtest.h>

#include <zlib.h>
#include <algorithm>

#include <functional>

#include "shell/replay/replay_file.h"
#include "shell/replay/replay_frames.h"
#include "shell/replay/replay_zlib.h"
#include "tests/replay_file/replay_samples.h"

namespace sky {
namespace {

using Bytes = std::vector<std::uint8_t>;
// Used both for writing the samples and as the reader's own version, so the version matches unless
// a case changes it.
constexpr const char* version = "1.0.0";
// The length follows the 8 bytes of magic and the format at offset 8; offset 14, just after it,
// holds the length of the version text.
constexpr std::size_t length_at = 10;

Replay small_game() {
  return testing::random_replay(7, 100, version);
}

// Where the packed frames begin.
std::size_t header_size(const ReplayHeader& header) {
  // This repeats the encoder's layout by hand and must change with it. For version "1.0.0" the
  // speed byte lies at 14 + 1 + 5 + 8 + 4 = 32, and the platform's length byte at 41, just before
  // its text.
  return 14 + 1 + header.game_version.size() + 8 + 4 + 1 + 8 + 1 + header.platform.size();
}

void put_u32(Bytes& file, std::size_t at, std::uint32_t value) {
  // Lowest byte first: 0x01020304 is stored as 04 03 02 01. The file must already reach at + 4.
  for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The length and the CRC made right again for the file as it now is; the
// last four bytes are taken as the CRC's place.
Bytes sealed(Bytes file) {
  // The length goes in first because the CRC covers it too.
  put_u32(file, length_at, static_cast<std::uint32_t>(file.size()));
  const auto crc = crc32(crc32(0L, Z_NULL, 0), file.data(), static_cast<uInt>(file.size() - 4));
  put_u32(file, file.size() - 4, static_cast<std::uint32_t>(crc));
  return file;
}

// The header of replay, then packed as the frames whatever bytes are given.
Bytes with_packed(const ReplayHeader& header, const Bytes& packed) {
  Replay empty;
  empty.header = header;
  // Encoding an empty replay gives a valid header; its own frames and CRC are then cut off, and
  // the last resize makes room for the new CRC.
  Bytes file = encode_replay(empty);
  file.resize(header_size(header));
  file.insert(file.end(), packed.begin(), packed.end());
  file.resize(file.size() + 4);
  return sealed(file);
}

// The frames given after an empty start world.
Bytes with_body(const ReplayHeader& header, const Bytes& frames) {
  // The leading zero is the length of the start world, so the given bytes are read as frames from
  // the first one on.
  Bytes body(frames.size() + 1, 0);
  std::copy(frames.begin(), frames.end(), body.begin() + 1);
  return with_packed(header, replay::pack(body));
}

Bytes with_raw_body(const ReplayHeader& header, const Bytes& body) {
  return with_packed(header, replay::pack(body));
}

Bytes body_of(const Replay& replay) {
  return replay::body_bytes(replay);
}

// Success gives a text of its own, so a file that is wrongly accepted shows up as a readable
// mismatch.
std::string error_of(const Bytes& file) {
  const ReplayResult result = decode_replay(file, version);
  if (const auto* error = std::get_if<ReplayError>(&result)) return error->text;
  return "(read without an error)";
}

TEST(HostileReplayTest, EachFileGetsItsOneLine) {
  const Replay game = small_game();
  const Bytes good = encode_replay(game);
  const ReplayHeader header = game.header;
  const std::size_t packed_at = header_size(header);
  struct Case {
    const char* what;
    std::function<Bytes()> file;
    std::string error;
  };
  const std::string short_by = " of its " + std::to_string(good.size()) + " bytes";
  const Case cases[] = {
      {"empty", [] { return Bytes{}; }, "this is not a Skyward replay file"},
      {"another file", [] { return Bytes{'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0}; },
       "this is not a Skyward replay file"},
      {"the magic alone", [&] { return Bytes(good.begin(), good.begin() + 8); },
       "the replay file is cut short inside its header"},
      {"cut in the header", [&] { return Bytes(good.begin(), good.begin() + 30); },
       "the replay file is cut short: it has 30" + short_by},
      {"cut in the frames", [&] { return Bytes(good.begin(), good.begin() + packed_at + 5); },
       "the replay file is cut short: it has " + std::to_string(packed_at + 5) + short_by},
      {"the check cut off", [&] { return Bytes(good.begin(), good.end() - 4); },
       "the replay file is cut short: it has " + std::to_string(good.size() - 4) + short_by},
      {"more after it",
       [&] {
         // Not sealed again, so the header still gives the old length.
         Bytes file = good;
         file.push_back(0);
         return file;
       },
       "the replay file has 1 bytes more than its header gives"},
      {"a bit flipped in the frames",
       [&] {
         Bytes file = good;
         file[packed_at + 3] ^= 0x10;
         return file;
       },
       "the replay file is damaged: its check does not match"},
      {"a bit flipped in the header",
       [&] {
         Bytes file = good;
         // The version's five letters fill bytes 15 to 19, so this flip changes a later value and
         // no length, and only the CRC can notice it.
         file[20] ^= 0x01;
         return file;
       },
       "the replay file is damaged: its check does not match"},
      {"another format",
       [&] {
         Bytes file = good;
         // The CRC is left wrong on purpose: the format has to be judged before the check for this
         // message to appear.
         file[8] = 2;
         return file;
       },
       "this replay file has format 2; this Skyward reads format 1"},
      {"another game version",
       [&] {
         ReplayHeader older = header;
         older.game_version = "0.9.0";
         return with_raw_body(older, body_of(game));
       },
       "this replay is of Skyward 0.9.0; this is Skyward 1.0.0"},
      {"a version that is no text",
       [&] {
         ReplayHeader odd = header;
         // The line break, the control byte and the byte 0xFF must each come out as a question
         // mark, so that the message stays one printable line.
         odd.game_version = "1.0\n\x01\xff";
         return with_raw_body(odd, body_of(game));
       },
       "this replay is of Skyward 1.0???; this is Skyward 1.0.0"},
      {"a version longer than the limit",
       [&] {
         Bytes file = good;
         // Sealed again, so the CRC matches and the limit on the text is what refuses the file.
         file[14] = 200;
         return sealed(file);
       },
       "the replay's game version is 200 bytes long, more than 32"},
      {"a platform name past the end",
       [&] {
         Bytes file(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(packed_at));
         // The byte before the platform's name now claims 16 letters, while the file ends right
         // after the real name and the CRC.
         file[packed_at - 1 - header.platform.size()] = 16;
         file.resize(file.size() + 4);
         return sealed(file);
       },
       "the replay's header runs past the end of the file"},
      {"a speed outside the range",
       [&] {
         Bytes file = good;
         file[14 + 1 + header.game_version.size() + 8 + 4] = 250;
         return sealed(file);
       },
       "the replay's game speed is 250 %, outside 50 to 100 %"},
      {"a trailer claiming 10^9 frames",
       [&] {
         Bytes body = body_of(game);
         body.resize(body.size() - 1);  // the count, 100, was one byte
         replay::put_varint(body, 1'000'000'000);
         return with_raw_body(header, body);
       },
       "the replay's trailer counts 1000000000 frames, but it holds 100"},
      {"no frames at all", [&] { return with_packed(header, {}); },
       "the replay's frames are cut short"},
      {"packed frames cut short",
       [&] {
         Bytes packed = replay::pack(body_of(game));
         packed.resize(packed.size() / 2);
         return with_packed(header, packed);
       },
       "the replay's frames are cut short"},
      {"packed frames with a wrong check of their own",
       [&] {
         Bytes packed = replay::pack(body_of(game));
         // The file's CRC is made right afterwards, so zlib's check is the one that fails; the
         // words in brackets are zlib's.
         packed.back() ^= 0x01;  // the last byte of zlib's Adler-32
         return with_packed(header, packed);
       },
       "the replay's frames are damaged (incorrect data check)"},
      {"bytes after the packed frames",
       [&] {
         Bytes packed = replay::pack(body_of(game));
         // These bytes lie outside the finished zlib stream; in the next case the extra byte is
         // packed inside it, after the trailer.
         packed.insert(packed.end(), {1, 2, 3});
         return with_packed(header, packed);
       },
       "the replay has 3 bytes after its frames"},
      {"data after the trailer",
       [&] {
         Bytes body = body_of(game);
         body.push_back(0);
         return with_raw_body(header, body);
       },
       "the replay has data after its trailer"},
      {"frames without their end",
       [&] {
         // A byte below 0x80 such as 13 is a whole frame, so the data ends cleanly between frames
         // but without the end mark 0xFF.
         return with_body(header, {13, 13, 13});
       },
       "the replay's frames stop before their end mark"},
      {"cut inside a frame",
       [&] {
         // Head byte 0x81 promises a clock and a pointer step, and neither follows.
         return with_body(header, {13, 0x81});
       },
       "the replay's frames stop inside frame 2"},
      {"cut inside a world check",
       [&] {
         // 76 whole frames, then 7 of the check's 8 bytes.
         Bytes body(replay_check_interval + 7, 13);
         // At this point the reader expects a check, so these bytes are not taken for head bytes.
         std::fill(body.end() - 7, body.end(), 0xAB);
         return with_body(header, body);
       },
       "the replay's frames stop inside a world check"},
      {"cut inside the trailer",
       [&] {
         Bytes body = body_of(game);
         body.resize(body.size() - 1);
         return with_raw_body(header, body);
       },
       "the replay's frames stop inside the trailer"},
      {"a trailer number without end",
       [&] {
         // After the end mark comes a number whose first five bytes all say that more follows,
         // which is too long. The final 1 would be the right frame count.
         return with_body(header, {13, 0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01, 0, 1});
       },
       "the replay's trailer is malformed"},
      {"an unknown head byte",
       [&] {
         // 0x90 is 0x80 with bit 0x10 set, which stands for no known part of a frame.
         return with_body(header, {0x90, 13});
       },
       "frame 1 is malformed (head byte 144)"},
      {"a clock step longer than 32 bits",
       [&] {
         // Each byte carries seven bits, so four of 0xFF give 28 and 0x1F adds five more: 33 bits,
         // all set. With 0x0F last it would just fit.
         return with_body(header, {0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0x1F});
       },
       "frame 1 is malformed (its clock)"},
      {"a pointer step without end",
       [&] {
         return with_body(header, {0x81, 13, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01});
       },
       "frame 1 is malformed (its pointer)"},
      {"the pointer left of the picture",
       [&] {
         // Steps are stored with the sign in the lowest bit, so 1 means -1, and the pointer starts
         // at (0, 0).
         return with_body(header, {0x81, 13, 0x01});
       },
       "frame 1 puts the pointer at (-1, 0), outside the 640x480 picture"},
      {"the pointer below the picture",
       [&] {
         // 0xC0 0x07 is 64 + 7 * 128 = 960, which stands for a step of +480, one row past the
         // last.
         return with_body(header, {0x02, 0x82, 13, 0xC0, 0x07});
       },
       "frame 2 puts the pointer at (0, 480), outside the 640x480 picture"},
      {"input bits this game does not know",
       [&] {
         // The input bits take two bytes, and the unknown one is in the second; the next case
         // gives only the first.
         return with_body(header, {0x84, 13, 0x00, 0x40});
       },
       "frame 1 has input bits this Skyward does not know"},
      {"input bits cut short",
       [&] {
         return with_body(header, {0x84, 13, 0x01});
       },
       "the replay's frames stop inside frame 1"},
      {"a start world past its limit",
       [&] {
         // The length reads as 1 + 2^21 = 2097153. No data follows it, so the limit must be tested
         // before the bytes are looked for.
         return with_raw_body(header, {0x81, 0x80, 0x80, 0x01});
       },
       "the replay's start world is 2097153 bytes, more than 1048576"},
      {"a start world cut short",
       [&] {
         return with_raw_body(header, {0x05, 1, 2});
       },
       "the replay's frames stop inside the start world"},
      {"a file over the size limit", [] { return Bytes(replay_file_limit + 1, 'S'); },
       "the replay file is 4194305 bytes; a replay has at most 4194304"},
  };
  // Each file is built only when its turn comes, and a failed expectation does not stop the cases
  // after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(error_of(c.file()), c.error);
  }
}

// 70 MiB of frames where nothing but the clock moved, packed into 70 KB:
// refused once the frames pass the limit, with their memory within it.
TEST(HostileReplayTest, ACompressionBombStopsAtTheFrameLimit) {
  // The reader takes eight of these bytes as a world check after every 76 frames, so 84 bytes make
  // 76 frames. That still leaves about 66 million, far beyond the limit.
  const Bytes body(std::size_t{70} << 20, 13);
  const Bytes file = with_body(small_game().header, body);
  // The packed file must stay well below the file size limit, or that limit would refuse it first.
  ASSERT_LT(file.size(), std::size_t{1} << 20);
  EXPECT_EQ(error_of(file), "the replay holds more than 2188800 frames (eight hours of play)");
}

// What the unpacker itself refuses, below the frame limit: more than its
// limit, whatever the packed stream says.
TEST(HostileReplayTest, TheUnpackerStopsAtItsLimit) {
  const Bytes raw(100'000, 7);
  const Bytes packed = replay::pack(raw);
  // The limit is inclusive: exactly 100000 bytes pass, and one byte less of allowance fails below.
  replay::Unpacker within(packed, 100'000);
  std::size_t count = 0;
  while (within.next()) ++count;
  EXPECT_EQ(count, raw.size());
  // next() ends the loop both at the end of the data and on a fault, so only the text of fault()
  // tells them apart.
  EXPECT_EQ(within.fault(), "");
  replay::Unpacker over(packed, 99'999);
  while (over.next()) {
  }
  EXPECT_EQ(over.fault(), "the replay's frames unpack to more than 99999 bytes");
}

// Every single bit flipped anywhere in a small file: an error every time,
// and past the first fields, always the check's.
TEST(HostileReplayTest, EveryFlippedBitIsCaught) {
  const Bytes good = encode_replay(testing::random_replay(11, 300, version));
  for (std::size_t at = 0; at < good.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      Bytes file = good;
      file[at] ^= static_cast<std::uint8_t>(1U << bit);
      const std::string error = error_of(file);
      SCOPED_TRACE("byte " + std::to_string(at) + " bit " + std::to_string(bit));
      // From byte 14 on the CRC must speak first, even when the flip hits a length inside the
      // header or the CRC itself. A CRC-32 detects any single flipped bit.
      if (at >= length_at + 4) {
        EXPECT_EQ(error, "the replay file is damaged: its check does not match");
      } else {
        // The magic, format and length are judged before the CRC with messages of their own, so
        // here any error will do.
        EXPECT_NE(error, "(read without an error)");
      }
    }
  }
}

}  // namespace
}  // namespace sky
