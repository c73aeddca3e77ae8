// The settings file "Skyward.dat" in the data folder (beside the program
// unless the player may not save there): the high score and the three
// launcher choices.
#pragma once

namespace sky {

// Reads game.hi_score, full_screen, use_audio and use_music (defaults 4855, 1,
// 1, 1 for whatever is missing). Never fails.
void read_settings();
// Writes the four values; a file that cannot be written is left as it was,
// and one line on stderr says why. The high score written is the higher of
// game.hi_score and the one the file holds as it is replaced, which another
// copy of the game may have raised; game.hi_score takes it too.
void write_settings();
// Raises game.hi_score to the high score the settings file holds now, where
// that is higher: another copy of the game saved a new record.
void learn_saved_record();
// True when game.hi_score is above the high score the settings file last
// held: the one read at start-up, or the last one written.
bool record_unsaved();

}  // namespace sky
