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
// True when game.hi_score is above the high score the settings file last
// held: the one read at start-up, or the last one written.
bool record_unsaved();

}  // namespace sky
