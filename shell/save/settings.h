// The settings file "Skyward.dat" in the data folder (beside the program
// unless the player may not save there): the high score and the three
// launcher choices.
#pragma once

namespace sky {

// Reads game.hi_score, full_screen, use_audio and use_music (defaults 4855, 1,
// 1, 1 for whatever is missing). Never fails.
void read_settings();
// Writes the four values; a file that cannot be written is left as it was,
// and one line on stderr says why.
void write_settings();

}  // namespace sky
