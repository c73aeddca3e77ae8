// The viewer's line over a replay's picture: "REPLAY 2:41 X4", "PAUSED",
// "REPLAY END", on a dark band just below the score line.
#pragma once

#include <string>

namespace sky {

// The line's text for the frames shown so far, the speed and the pause.
std::string replay_line_text(std::size_t frames, int speed, bool paused);
// Draws the band and the text over the frame buffer; drawn again, the band
// covers the line drawn before.
void draw_replay_line(const std::string& text);

}  // namespace sky
