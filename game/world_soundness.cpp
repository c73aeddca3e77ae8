// The soundness of a world read back from a file: every value that indexes a
// table, picks a picture or a frame of a strip, or bounds a loop lies where
// play itself keeps it, so a stranger's file cannot lead play outside them.
#include <string>

#include "game/asset_ids.h"
#include "game/world.h"
#include "game/world_digest.h"
#include "platform/pictures.h"

namespace sky {
namespace {

constexpr int explosion_frames = 18;  // the strip and the frame beyond it
constexpr int explosion_ticks = 5;
constexpr int fire_frames = 17;
constexpr int fire_ticks = 7;
constexpr int meteor_kinds = 6;
constexpr int largest_wave = 256;

// Both ends count as inside, so a table of n entries is tested with n - 1 as the high end; with
// low above high nothing passes.
bool within(std::int32_t v, std::int32_t low, std::int32_t high) {
  return v >= low && v <= high;
}

// Like the other checks below, stops at its first fault and returns an empty string when there is
// none, which world_unsound() relies on.
std::string game_fault() {
  if (!within(value(game.mode), 0, 7)) return "game.mode is not a mode";
  if (!within(game.blink_phase, 0, 1)) return "game.blink_phase is not 0 or 1";
  if (!within(game.frame_counter, 0, 8)) return "game.frame_counter is past the beat";
  if (!within(game.wave_size, 0, largest_wave)) return "game.wave_size is out of range";
  if (!within(game.cursor_x, 0, 639) || !within(game.cursor_y, 0, 479)) {
    return "the cross-hair is outside the picture";
  }
  if (game.score < 0) return "game.score is below 0";
  return {};
}

std::string cannon_fault(const Cannon& c) {
  // The size becomes signed before 1 is taken off, so an empty table would give the range 0 to -1
  // and refuse every site instead of wrapping round to a huge bound.
  if (!within(c.site, 0, static_cast<std::int32_t>(ground_sites.size()) - 1)) {
    return "a cannon stands on no ground site";
  }
  if (!within(c.ammo, 0, 1000)) return "a cannon's ammunition is out of range";
  if (!within(c.rotation, -720, 720)) return "a barrel's rotation is out of range";
  return {};
}

std::string sites_fault() {
  for (const GroundSite& s : ground_sites) {
    if (!within(static_cast<std::int32_t>(s.state), 0, 2))
      return "a ground site's state is unknown";
    // Frames run from 0 to 16, but the tick may equal fire_ticks, so 0 to 7 all pass.
    if (!within(s.frame, 0, fire_frames - 1) || !within(s.tick, 0, fire_ticks)) {
      return "a ground site's fire is past its strip";
    }
  }
  for (const City& c : cities) {
    if (!within(c.upright, 0, 1)) return "a city is neither up nor down";
  }
  return {};
}

std::string lists_fault() {
  for (const Meteor& m : meteors) {
    // A meteor whose alive is 0 is passed over, whatever its kind holds.
    if (m.alive != 0 && !within(m.kind, 0, meteor_kinds - 1)) return "a meteor's kind is unknown";
  }
  for (const Explosion& e : explosions) {
    if (e.alive == 1 &&
        (!within(e.frame, 0, explosion_frames - 1) || !within(e.tick, 0, explosion_ticks))) {
      return "an explosion is past its strip";
    }
  }
  return {};
}

// Tests the clip the platform now holds for the sheet, not a field of the world's lists.
std::string clip_fault() {
  const int sheet = id(SpriteId::ExplosionSheet);
  const platform::ClipRect c = platform::clip_of(sheet);
  const int width = platform::picture_width(sheet);
  const int height = platform::picture_height(sheet);
  // The room left is found by subtraction, since left + width could overflow: on a sheet 100 wide,
  // a clip at 90 may be at most 10 wide. The earlier tests keep both differences from going
  // negative.
  if (c.left < 0 || c.top < 0 || c.width < 0 || c.height < 0 || c.left > width || c.top > height ||
      c.width > width - c.left || c.height > height - c.top) {
    return "the explosion sheet's clip is outside it";
  }
  return {};
}

}  // namespace

std::string world_unsound() {
  // All six checks run while the list is built; the loop then picks the first fault in list order.
  for (const std::string& fault :
       {game_fault(), cannon_fault(left_cannon), cannon_fault(right_cannon), sites_fault(),
        lists_fault(), clip_fault()}) {
    if (!fault.empty()) return fault;
  }
  return {};
}

}  // namespace sky
