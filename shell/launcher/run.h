// The launcher dialog shown before the game opens.
#pragma once

namespace sky {

enum class LauncherResult {
  StartGame,  // the start button, the dialog's close request, or no dialog
  Quit,       // the program was asked to end (a quit signal) while it was up
};

// Lets the player choose full screen, sound effects and music; on StartGame
// each of game.full_screen, use_audio and use_music is 1 or 0. When the
// dialog cannot be shown the values stand as they were. On Quit they stand
// as they were too.
LauncherResult run_launcher();

}  // namespace sky
