#include "game/world_digest.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <string_view>
#include <utility>

#include "game/aiming.h"
#include "game/asset_ids.h"
#include "game/numeric.h"
#include "game/world.h"
#include "platform/pictures.h"
#include "platform/random.h"

namespace sky {
namespace {

// A field's name in parts, so that the digest never builds the text:
// group[index].field, the index and the field where there are.
struct Name {
  std::string_view group;
  std::string_view field;
  int index = -1;
};

// Feeds every value play reads to sink.value(name, v), v one of std::int32_t,
// float, bool or std::uint64_t. Left out, as they differ between machines or
// runs without changing play:
// - game.hi_score: the player's saved record; a score raises it, play never
//   reads it.
// - game.full_screen, use_audio, use_music: the launcher's choices; the
//   sounds and the music follow them, the rules do not.
// - game.quit_requested: the frame loop's end, not a rule's.
// - game.screen_title: the window's title.
// - todays_best: the earlier games of the run, shown on the first attract
//   page only.
// - stars and game.twinkle_counter: drawn, never tested against anything.
// - game.title_frame and game.page_scroll_y: the attract pages' logo picture
//   and the slide of their text; the pages change by the deadline.
// - the records of the lists that their passes skip (a meteor with alive 0,
//   a shell or explosion with alive other than 1): only their place in the
//   list counts, which the list's length and their alive flag give.
//
// A sink whose `loads` is true is a reader: it sets each value it is given
// from its bytes, in the same order, so the same walk puts a world back.
template <class Sink>
class Serialiser {
 public:
  explicit Serialiser(Sink& sink) : sink_(sink) {}

  void all() {
    state();
    cannon("left_cannon", left_cannon);
    cannon("right_cannon", right_cannon);
    sites();
    for (std::size_t i = 0; i < cities.size(); ++i) city(static_cast<int>(i), cities[i]);
    tables();
    meteor_list();
    shell_list();
    explosion_list();
    hidden_state();
  }

 private:
  template <class V>
  void put(std::string_view group, int index, std::string_view field, V& v) {
    sink_.value(Name{group, field, index}, v);
  }
  template <class V>
  void put(std::string_view group, std::string_view field, V& v) {
    put(group, -1, field, v);
  }
  // An enumeration by its number, which a reader may find out of range; the
  // world's soundness check tells.
  template <class E>
  void put_enum(std::string_view group, int index, std::string_view field, E& e) {
    auto v = static_cast<std::int32_t>(e);
    put(group, index, field, v);
    if constexpr (Sink::loads) e = static_cast<E>(v);
  }
  // A list's length: a reader makes the list that long (the sink refuses a
  // length past its limit), its new records zero-filled.
  template <class R>
  void put_size(std::string_view group, RecordList<R>& list) {
    auto n = static_cast<std::uint64_t>(list.size());
    put(group, "size", n);
    if constexpr (Sink::loads) list.resize(sink_.list_length(n));
  }

  void state() {
    constexpr std::string_view g = "game";
    put_enum(g, -1, "mode", game.mode);
    put(g, "deadline", game.deadline);
    put(g, "frame_counter", game.frame_counter);
    put(g, "release_clock", game.release_clock);
    // Drawn only, but it turns with the beat whose phase releases the rocks.
    put(g, "blink_phase", game.blink_phase);
    put(g, "stage", game.stage);
    put(g, "score", game.score);
    put(g, "cities_upright", game.cities_upright);
    put(g, "wave_size", game.wave_size);
    put(g, "fire_cooldown", game.fire_cooldown);
    put(g, "shell_speed", game.shell_speed);
    put(g, "cursor_x", game.cursor_x);
    put(g, "cursor_y", game.cursor_y);
    put(g, "prev_cursor_x", game.prev_cursor_x);
    put(g, "prev_cursor_y", game.prev_cursor_y);
    put(g, "city_bonus", game.city_bonus);
    put(g, "ammo_bonus", game.ammo_bonus);
    put(g, "shell_hit_points", game.shell_hit_points);
    put(g, "blast_hit_points", game.blast_hit_points);
  }

  void cannon(std::string_view g, Cannon& c) {
    put(g, "pivot_x", c.pivot_x);
    put(g, "pivot_y", c.pivot_y);
    put(g, "rotation", c.rotation);
    put(g, "ammo", c.ammo);
    put(g, "site", c.site);
  }

  void sites() {
    constexpr std::string_view g = "ground_sites";
    for (std::size_t i = 0; i < ground_sites.size(); ++i) {
      GroundSite& s = ground_sites[i];
      const int n = static_cast<int>(i);
      put(g, n, "x", s.x);
      put(g, n, "y", s.y);
      put(g, n, "frame", s.frame);
      put(g, n, "tick", s.tick);
      put_enum(g, n, "state", s.state);
    }
  }

  void city(int n, City& c) {
    put("cities", n, "x", c.x);
    put("cities", n, "y", c.y);
    put("cities", n, "upright", c.upright);
  }

  void tables() {
    for (std::size_t i = 0; i < stage_speeds.size(); ++i) {
      put("stage_speeds", static_cast<int>(i), {}, stage_speeds[i]);
    }
    for (std::size_t i = 0; i < wave_sizes.size(); ++i) {
      put("wave_sizes", static_cast<int>(i), {}, wave_sizes[i]);
    }
  }

  void meteor_list() {
    constexpr std::string_view g = "meteors";
    put_size(g, meteors);
    for (std::size_t i = 0; i < meteors.size(); ++i) {
      Meteor& m = meteors[i];
      const int n = static_cast<int>(i);
      put(g, n, "alive", m.alive);
      if (m.alive == 0) continue;
      put(g, n, "x", m.x);
      put(g, n, "y", m.y);
      put(g, n, "target_x", m.target_x);
      put(g, n, "target_y", m.target_y);
      put(g, n, "dx", m.dx);
      put(g, n, "dy", m.dy);
      put(g, n, "speed", m.speed);
      put(g, n, "kind", m.kind);
      put(g, n, "release_tick", m.release_tick);
      put(g, n, "launched", m.launched);
    }
  }

  void shell_list() {
    constexpr std::string_view g = "shells";
    put_size(g, shells);
    for (std::size_t i = 0; i < shells.size(); ++i) {
      Shell& s = shells[i];
      const int n = static_cast<int>(i);
      put(g, n, "alive", s.alive);
      if (s.alive != 1) continue;
      put(g, n, "x", s.x);
      put(g, n, "y", s.y);
      put(g, n, "target_x", s.target_x);
      put(g, n, "target_y", s.target_y);
      put(g, n, "dx", s.dx);
      put(g, n, "dy", s.dy);
      put(g, n, "angle", s.angle);
    }
  }

  void explosion_list() {
    constexpr std::string_view g = "explosions";
    put_size(g, explosions);
    for (std::size_t i = 0; i < explosions.size(); ++i) {
      Explosion& e = explosions[i];
      const int n = static_cast<int>(i);
      put(g, n, "alive", e.alive);
      if (e.alive != 1) continue;
      put(g, n, "x", e.x);
      put(g, n, "y", e.y);
      put(g, n, "frame", e.frame);
      put(g, n, "tick", e.tick);
    }
  }

  // What play reads besides world.h: the random numbers still to come, the
  // explosion sheet's clip, which is every explosion's hit shape
  // (meteors.cpp), and the taps that wait for their cannon.
  void hidden_state() {
    std::uint64_t random = platform::random_state();
    put("random", "state", random);
    const int sheet = id(SpriteId::ExplosionSheet);
    const platform::ClipRect clip = platform::clip_of(sheet);
    std::array<std::int32_t, 4> box = {clip.left, clip.top, clip.width, clip.height};
    constexpr std::string_view c = "explosion_clip";
    put(c, "left", box[0]);
    put(c, "top", box[1]);
    put(c, "width", box[2]);
    put(c, "height", box[3]);
    TouchMemory touch = touch_memory();
    put("touch", "taps_waiting_left", touch.taps_waiting.left);
    put("touch", "taps_waiting_right", touch.taps_waiting.right);
    put("touch", "fingers_before_left", touch.fingers_before.left);
    put("touch", "fingers_before_right", touch.fingers_before.right);
    if constexpr (Sink::loads) {
      platform::random_restore(random);
      platform::set_clip(sheet, box[0], box[1], box[2], box[3]);
      restore_touch_memory(touch);
    }
  }

  Sink& sink_;
};

// Every value as its fixed little-endian bytes (floats by their bits), each
// handed to out.byte(): the digest and the start world's bytes are the same
// serialisation.
template <class Out>
class LittleEndian {
 public:
  static constexpr bool loads = false;
  void value(const Name&, std::int32_t v) { bytes(static_cast<std::uint32_t>(v), 4); }
  void value(const Name&, float v) { bytes(float_bits(v), 4); }
  void value(const Name&, bool v) { bytes(v ? 1U : 0U, 1); }
  void value(const Name&, std::uint64_t v) { bytes(v, 8); }
  Out out;

 private:
  void bytes(std::uint64_t v, int count) {
    for (int i = 0; i < count; ++i) out.byte(static_cast<std::uint8_t>(v >> (8 * i)));
  }
};

struct Fnv1a {
  void byte(std::uint8_t b) {
    hash ^= b;
    hash *= 0x100000001B3ULL;
  }
  std::uint64_t hash = 0xCBF29CE484222325ULL;
};

struct ByteList {
  void byte(std::uint8_t b) { bytes.push_back(b); }
  std::vector<std::uint8_t> bytes;
};

class Fields {
 public:
  static constexpr bool loads = false;
  void value(const Name& name, std::int32_t v) { add(name, std::to_string(v)); }
  void value(const Name& name, bool v) { add(name, v ? "true" : "false"); }
  void value(const Name& name, std::uint64_t v) { add(name, std::to_string(v)); }
  void value(const Name& name, float v) {
    std::ostringstream text;
    text << std::setprecision(9) << v << " (0x" << std::hex << std::setw(8) << std::setfill('0')
         << float_bits(v) << ')';
    add(name, text.str());
  }
  std::vector<WorldField> take() { return std::move(fields_); }

 private:
  void add(const Name& name, std::string value) {
    std::string text(name.group);
    if (name.index >= 0) text += '[' + std::to_string(name.index) + ']';
    if (!name.field.empty()) {
      text += '.';
      text += name.field;
    }
    fields_.push_back({std::move(text), std::move(value)});
  }
  std::vector<WorldField> fields_;
};

// Puts the values back from bytes that may be anything. A value it cannot
// take (bytes that end early, a number far outside what play makes, a float
// that is not finite, a list longer than play makes) is noted as the fault,
// and zero takes its place, so the walk goes on safely to its end.
class ByteReader {
 public:
  static constexpr bool loads = true;
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  void value(const Name& name, std::int32_t& v) {
    v = static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes(4)));
    // The deadline is a moment of the tick count, which may be any.
    if (name.field != "deadline" && (v > world_number_limit || v < -world_number_limit)) {
      fault(name, "is out of range");
      v = 0;
    }
  }
  void value(const Name& name, float& v) {
    v = float_from_bits(static_cast<std::uint32_t>(bytes(4)));
    if (!(v <= world_float_limit && v >= -world_float_limit)) {
      fault(name, "is out of range");
      v = 0;
    }
  }
  void value(const Name& name, bool& v) {
    const std::uint64_t b = bytes(1);
    if (b > 1) fault(name, "is not a flag");
    v = b == 1;
  }
  void value(const Name&, std::uint64_t& v) { v = bytes(8); }
  std::size_t list_length(std::uint64_t n) {
    if (n <= world_list_limit) return static_cast<std::size_t>(n);
    fault_ = fault_.empty() ? "a list is longer than play makes" : fault_;
    return 0;
  }
  std::string finish() {
    if (fault_.empty() && at_ != bytes_.size()) return "the world has bytes beyond its end";
    return fault_;
  }

 private:
  std::uint64_t bytes(int count) {
    if (bytes_.size() - at_ < static_cast<std::size_t>(count)) {
      fault_ = fault_.empty() ? "the world is cut short" : fault_;
      at_ = bytes_.size();
      return 0;
    }
    std::uint64_t v = 0;
    for (int i = 0; i < count; ++i) v |= std::uint64_t{bytes_[at_++]} << (8 * i);
    return v;
  }
  void fault(const Name& name, std::string_view what) {
    if (!fault_.empty()) return;
    fault_ = std::string(name.group);
    if (name.index >= 0) fault_ += '[' + std::to_string(name.index) + ']';
    if (!name.field.empty()) fault_ += '.' + std::string(name.field);
    fault_ += ' ';
    fault_ += what;
  }
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
  std::string fault_;
};

}  // namespace

std::vector<std::uint8_t> world_bytes() {
  LittleEndian<ByteList> writer;
  Serialiser<LittleEndian<ByteList>>{writer}.all();
  return std::move(writer.out.bytes);
}

std::string load_world(std::span<const std::uint8_t> bytes) {
  const auto speeds = stage_speeds;
  const auto sizes = wave_sizes;
  ByteReader reader(bytes);
  Serialiser<ByteReader>{reader}.all();
  std::string fault = reader.finish();
  if (fault.empty() && (speeds != stage_speeds || sizes != wave_sizes)) {
    fault = "its stage tables are not this game's";
  }
  if (fault.empty()) fault = world_unsound();
  return fault;
}

std::uint64_t world_digest() {
  LittleEndian<Fnv1a> hash;
  Serialiser<LittleEndian<Fnv1a>>{hash}.all();
  return hash.out.hash;
}

std::vector<WorldField> world_snapshot() {
  Fields fields;
  Serialiser<Fields>{fields}.all();
  return fields.take();
}

std::string first_difference(const std::vector<WorldField>& a, const std::vector<WorldField>& b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i].name != b[i].name) return "field " + a[i].name + " against " + b[i].name;
    if (a[i].value != b[i].value) return a[i].name + ": " + a[i].value + " != " + b[i].value;
  }
  if (a.size() > n) return a[n].name + ": " + a[n].value + " != (none)";
  if (b.size() > n) return b[n].name + ": (none) != " + b[n].value;
  return {};
}

}  // namespace sky
