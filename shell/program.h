// The program: start-up, the frame loop and shut-down.
#pragma once

#include "shell/replay/replay_file.h"

namespace sky {

// Runs the start-up in its fixed order. On a failure exit (display, input or
// screen) the error has been shown and the services ended; returns false.
// A replay shown from the command line starts without the launcher, with the
// settings as they were saved.
bool start_up(bool with_launcher = true);
// One frame, every step in its fixed order, presented and paced.
void run_frame();
// One frame as a recorded game played it: the frame's input and clock are
// the recorded ones; nothing is presented, paced, saved or recorded, and the
// keys of the player's own game (Escape, F12, the pause) do nothing.
void run_replay_frame(const ReplayFrame& frame);
// Writes the settings and ends every service.
void shut_down();
// The exit status of the run: 0, or 1 after a start-up failure.
int exit_status();
// The whole run; returns exit_status().
int run_program();

}  // namespace sky
