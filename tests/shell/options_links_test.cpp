// The options file keeps the settings file's rule on links: the player's own
// link is written through and stays a link; a link of another user's is not
// followed, and the save says so. Needs root: a link of root's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shell/save/options.h"
#include "shell/save/options_text.h"
#include "tests/shell/save_fixture.h"
#include "tests/shell/stderr_capture.h"
#include "tests/support/as_player.h"
#include "tests/support/temp_dir.h"

namespace sky {
namespace {

using testing::Owner;

TEST(OptionsSaveRootTest, OnlyThePlayersOwnLinksAreFollowed) {
  struct Case {
    const char* what;
    Owner link_owner;
    bool followed;
  };
  const Case cases[] = {
      {"the player's own link", Owner::Player, true},
      {"a link of root's", Owner::Root, false},
  };
  const std::string old = "[Play]\r\nGameSpeed = 90\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    testing::set_owner(dir.path().string(), Owner::Player, 0755);
    testing::make_folder("saves", Owner::Player, 0755);
    testing::make_file("saves/real.txt", old, Owner::Player, 0644);
    testing::make_link("saves/real.txt", options_file_name, c.link_owner);
    testing::seal_folders();
    int status = -1;
    const std::string said = testing::stderr_of([&] {
      status = testing::run_as_player([] {
        read_options();
        Options changed = current_options();
        changed.game_speed = 60;
        write_options(changed);
        return 0;
      });
    });
    ASSERT_EQ(status, 0);
    const std::string path = dir.file(options_file_name);
    EXPECT_EQ(said, c.followed ? ""
                               : "skyward: not saving " + path +
                                     ": it is a symbolic link that another user owns\n");
    Options expected;
    expected.game_speed = c.followed ? 60 : 90;
    EXPECT_EQ(testing::file_bytes("saves/real.txt"), c.followed ? options_text(expected) : old);
    EXPECT_TRUE(std::filesystem::is_symlink(options_file_name));
    EXPECT_EQ(testing::names_in("saves"), testing::Names{"real.txt"});
  }
}

}  // namespace
}  // namespace sky
