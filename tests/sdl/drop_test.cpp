// Files dropped on the game window: the frame's removal of the events nothing
// reads, and the pause's wait, keep the newest path for the game to take
// once, and leave no drop in the queue to end the pause's next wait at once.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/display.h"
#include "platform/input.h"
#include "platform/page.h"
#include "platform/window.h"

namespace {

class SdlDropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::windows_init());
    ASSERT_TRUE(platform::display_init());
    ASSERT_TRUE(platform::display_open(false, "test", -1));
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    platform::display_shutdown();
    platform::windows_shutdown();
  }

  // As SDL reports a dropped file: the event owns a copy of the path.
  static void drop(const char* path) {
    SDL_Event e{};
    e.type = SDL_DROPFILE;
    e.drop.file = SDL_strdup(path);
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  static int drops_queued() {
    return SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_DROPFILE, SDL_DROPFILE);
  }
};

TEST_F(SdlDropTest, NewestDropOutlastsTheFlushesAndIsTakenOnce) {
  struct Case {
    const char* what;
    void (*between)();
    bool held;  // out of the queue by then
  };
  const Case cases[] = {
      {"the frame's present", [] { platform::display_present(); }, true},
      {"the pause's wait", [] { platform::look_in_pause(10); }, true},
      {"nothing", [] {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    drop("/tmp/first.skyreplay");
    drop("/home/player/Récords/new one.skyreplay");
    c.between();
    EXPECT_EQ(drops_queued(), c.held ? 0 : 2);
    EXPECT_EQ(platform::take_dropped_file(), "/home/player/Récords/new one.skyreplay");
    EXPECT_EQ(drops_queued(), 0);
    EXPECT_EQ(platform::take_dropped_file(), "");
  }
}

}  // namespace
