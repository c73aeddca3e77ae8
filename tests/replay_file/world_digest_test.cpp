// The world check: a change of any value play reads changes the digest and
// is named by the snapshot; a change of a value left out changes neither.
#include "game/world_digest.h"

#include <gtest/gtest.h>

#include <functional>

#include "game/aiming.h"
#include "game/asset_ids.h"
#include "game/world.h"
#include "platform/common/prng.h"
#include "platform/headless.h"
#include "platform/pictures.h"
#include "platform/random.h"
#include "tests/support/world_fixture.h"

namespace sky {
namespace {

// A world in play with a record of each kind alive and one dead, and the
// explosion sheet drawn once.
class WorldDigestTest : public testing::WorldTest {
 protected:
  // Runs before each test and again for every row of the tables below, so it must rebuild the
  // whole starting world. In each of the three lists record 0 is dead and record 1 alive, and the
  // rows rely on those indices.
  void SetUp() override {
    WorldTest::SetUp();
    // Off play, the touch memory forgets the taps and fingers of earlier
    // tests.
    touch_fire(false, false);
    game.mode = GameMode::Playing;
    left_cannon.ammo = 20;
    right_cannon.ammo = 20;
    Meteor& dead = meteors.append();
    dead.x = 30.0F;
    Meteor& m = meteors.append();
    m.x = 100.5F;
    m.y = 20.25F;
    m.alive = 1;
    m.launched = 1;
    shells.append().x = 4.0F;
    Shell& s = shells.append();
    s.alive = 1;
    s.y = 300.0F;
    explosions.append().x = 9;
    explosions.append().alive = 1;
    const int sheet = id(SpriteId::ExplosionSheet);
    // The sheet is 17 cells of 128 pixels side by side. The clip set next starts at 256, the third
    // cell, and one of the changes below moves it to 384, the fourth.
    platform::picture_from_pixels(sheet, 128 * 17, 128,
                                  std::vector<platform::Pixel>(128 * 17 * 128, 1));
    platform::set_clip(sheet, 256, 0, 128, 128);
  }
};

struct Change {
  const char* field;  // the name the snapshot gives the first changed field
  // Works on the global world, so its effect lasts until SetUp is called again.
  std::function<void()> change;
};

TEST_F(WorldDigestTest, EveryValuePlayReadsIsInTheDigest) {
  // Some rows pin down how exact the digest is. 100.50001F is the very next float after 100.5F;
  // -0.0F equals 0.0F under ==, yet has other bits; a shell's alive goes from 1 to 2, both of them
  // true. Making meteor 0 alive brings a record into the digest that was left out while dead.
  const Change changes[] = {
      {"game.mode", [] { game.mode = GameMode::GetReady; }},
      {"game.deadline", [] { game.deadline += 1; }},
      {"game.frame_counter", [] { game.frame_counter += 1; }},
      {"game.release_clock", [] { game.release_clock += 1; }},
      {"game.blink_phase", [] { game.blink_phase = 1; }},
      {"game.stage", [] { game.stage += 1; }},
      {"game.score", [] { game.score += 10; }},
      {"game.cities_upright", [] { game.cities_upright -= 1; }},
      {"game.wave_size", [] { game.wave_size = 20; }},
      {"game.fire_cooldown", [] { game.fire_cooldown = 20; }},
      {"game.shell_speed", [] { game.shell_speed = 4; }},
      {"game.cursor_x", [] { game.cursor_x = 1; }},
      {"game.cursor_y", [] { game.cursor_y = 1; }},
      {"game.prev_cursor_x", [] { game.prev_cursor_x = 1; }},
      {"game.prev_cursor_y", [] { game.prev_cursor_y = 1; }},
      {"game.city_bonus", [] { game.city_bonus = 1; }},
      {"game.ammo_bonus", [] { game.ammo_bonus = 1; }},
      {"game.shell_hit_points", [] { game.shell_hit_points = 1; }},
      {"game.blast_hit_points", [] { game.blast_hit_points = 1; }},
      {"left_cannon.pivot_x", [] { left_cannon.pivot_x = -6.5F; }},
      {"left_cannon.rotation", [] { left_cannon.rotation = 45; }},
      {"right_cannon.ammo", [] { right_cannon.ammo -= 1; }},
      {"right_cannon.site", [] { right_cannon.site = 3; }},
      {"ground_sites[2].frame", [] { ground_sites[2].frame = 3; }},
      {"ground_sites[4].tick", [] { ground_sites[4].tick = 3; }},
      {"ground_sites[0].state", [] { ground_sites[0].state = SiteState::Burning; }},
      {"cities[1].upright", [] { cities[1].upright = 0; }},
      {"stage_speeds[11]", [] { stage_speeds[11] = 2.75F; }},
      {"wave_sizes[3]", [] { wave_sizes[3] = 27; }},
      {"meteors.size", [] { meteors.append(); }},
      {"meteors[0].alive", [] { meteors[0].alive = 1; }},
      {"meteors[1].x", [] { meteors[1].x = 100.50001F; }},
      {"meteors[1].dy", [] { meteors[1].dy = -0.0F; }},
      {"meteors[1].release_tick", [] { meteors[1].release_tick = 5; }},
      {"shells.size", [] { shells.append(); }},
      {"shells[1].angle", [] { shells[1].angle = 12.0F; }},
      {"shells[1].alive", [] { shells[1].alive = 2; }},
      {"explosions.size", [] { explosions.clear(); }},
      {"explosions[1].frame", [] { explosions[1].frame = 4; }},
      {"random.state", [] { platform::random(10); }},
      {"explosion_clip.left",
       [] { platform::set_clip(id(SpriteId::ExplosionSheet), 384, 0, 128, 128); }},
      {"touch.taps_waiting_left", [] { touch_fire(true, false); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.field);
    // Undoes the change of the row before, so that each row is measured against the same starting
    // world.
    SetUp();
    const std::uint64_t digest = world_digest();
    // Digest and snapshot are both taken before the change; two separate reports of the same
    // change are checked below.
    const std::vector<WorldField> before = world_snapshot();
    c.change();
    EXPECT_NE(world_digest(), digest);
    const std::string difference = first_difference(before, world_snapshot());
    // The text before the colon is the name of the first field that differs. If the snapshots were
    // equal the text would be empty and the row would fail, so a field missing from the snapshot
    // is caught even when the digest covers it.
    EXPECT_EQ(difference.substr(0, difference.find(':')), c.field) << difference;
  }
}

// The counterpart of the test above, with the same loop and the opposite expectation. The names
// here only label a failure and are not compared. A value that play comes to read belongs in the
// other table.
TEST_F(WorldDigestTest, WhatPlayDoesNotReadIsLeftOut) {
  const Change changes[] = {
      {"game.hi_score", [] { game.hi_score = 99999; }},
      {"game.full_screen", [] { game.full_screen = 0; }},
      {"game.use_audio", [] { game.use_audio = 0; }},
      {"game.use_music", [] { game.use_music = 1; }},
      {"game.quit_requested", [] { game.quit_requested = 1; }},
      {"game.screen_title", [] { game.screen_title = "another"; }},
      {"game.title_frame", [] { game.title_frame = 2; }},
      {"game.page_scroll_y", [] { game.page_scroll_y = 90; }},
      {"game.twinkle_counter", [] { game.twinkle_counter = 7; }},
      {"todays_best", [] { todays_best[0] = "001000"; }},
      {"stars", [] { stars.append().x = 5.0F; }},
      {"a dead meteor", [] { meteors[0].x = 31.0F; }},
      {"a dead shell", [] { shells[0].x = 5.0F; }},
      {"a dead explosion", [] { explosions[0].x = 10; }},
      {"the site fire's clip",
       [] { platform::set_clip(id(SpriteId::SiteFireSheet), 160, 0, 160, 150); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.field);
    SetUp();
    const std::uint64_t digest = world_digest();
    const std::vector<WorldField> before = world_snapshot();
    c.change();
    EXPECT_EQ(world_digest(), digest);
    // Digest and snapshot have to leave out the same values; otherwise a replay could be reported
    // as different with no field to name, or the other way round.
    EXPECT_EQ(first_difference(before, world_snapshot()), "");
  }
}

TEST_F(WorldDigestTest, TheSnapshotNamesValuesAsTheyStand) {
  const std::vector<WorldField> fields = world_snapshot();
  // Looks a field up by its full name and gives "(none)" when the snapshot has no such entry,
  // which is how the dead meteor's x is shown to be absent.
  const auto value_of = [&](const std::string& name) {
    for (const WorldField& f : fields) {
      if (f.name == name) return f.value;
    }
    return std::string("(none)");
  };
  EXPECT_EQ(value_of("game.mode"), "0");
  // A float is given as a decimal and as its bits, so two values that print alike can still be
  // told apart. 100.5 is 1.5703125 times 64, which is stored as 0x42c90000.
  EXPECT_EQ(value_of("meteors[1].x"), "100.5 (0x42c90000)");
  EXPECT_EQ(value_of("meteors[0].x"), "(none)");  // dead
  EXPECT_EQ(value_of("explosion_clip.left"), "256");
  EXPECT_EQ(value_of("touch.fingers_before_right"), "false");
  std::vector<WorldField> other = fields;
  // With the last field taken away the two lists agree up to the end of the shorter one, and the
  // leftover field must be reported with "(none)" on the side that lacks it.
  other.pop_back();
  EXPECT_EQ(first_difference(fields, other),
            fields.back().name + ": " + fields.back().value + " != (none)");
}

// The same world gives the same digest on every system the game runs on
// (the Windows build runs this under Wine): the serialisation is fixed
// bytes, never the memory of the structures.
TEST_F(WorldDigestTest, TheDigestOfAWorldIsTheSameEverywhere) {
  // The generator's state is part of the digest, so it is fixed before the comparison. The
  // expected number also depends on every value SetUp puts into the world, and a change there or
  // in the serialisation calls for a new number.
  platform::random_restore(0x1234'5678'9ABC'DEF0ULL);
  EXPECT_EQ(world_digest(), 0x0A74'FD1C'C9DD'CF80ULL) << std::hex << world_digest();
}

TEST(RandomStateTest, ARestoredStateDrawsWhatFollowedItAgain) {
  // This test does not use the world fixture, so it clears the headless platform itself.
  platform::headless::reset();
  platform::random_seed(42);
  // One draw moves the generator on from its seeded state, so the state saved next is one from the
  // middle of a sequence.
  platform::random(100);
  const std::uint64_t state = platform::random_state();
  std::vector<int> first;
  for (int i = 0; i < 50; ++i) first.push_back(platform::random(1000));
  platform::random_seed(7);
  // A different seed and a queue of scripted values both stand in the way. The restore has to
  // override the two of them, or the second list would not repeat the first.
  platform::headless::script_random({5, 5, 5});
  platform::random_restore(state);
  std::vector<int> again;
  for (int i = 0; i < 50; ++i) again.push_back(platform::random(1000));
  EXPECT_EQ(again, first);
  // Equal draws could still hide a different inner state, so the state after 50 draws is compared
  // with the one reached by restoring and drawing 50 times again.
  EXPECT_EQ(platform::random_state(), [&] {
    platform::random_restore(state);
    for (int i = 0; i < 50; ++i) platform::random(1000);
    return platform::random_state();
  }());
}

// Xorshift never leaves 0: a state of 0 (no game's, but a file may say it)
// restores the generator as it was before any seed.
TEST(RandomStateTest, AStateOfZeroRestoresTheUnseededGenerator) {
  platform::Prng unseeded;
  platform::Prng restored;
  // Moved away from its initial state first; otherwise a restore that did nothing would pass as
  // well.
  restored.seed(99);
  restored.restore(0);
  // A range of 2^30 makes it very unlikely that two different states agree by chance over 20
  // draws.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(restored.uniform(1 << 30), unseeded.uniform(1 << 30));
}

}  // namespace
}  // namespace sky
