// The SDL backend's opens of game controllers in these tests go through a
// stand-in for SDL_GameControllerOpen that counts them and fails them on
// request; otherwise SDL's own opens the controller.
#pragma once

namespace sky::testing::pad_open {

extern int tries;
extern bool refuse;

}  // namespace sky::testing::pad_open
