// The attract pages between games.
#pragma once

namespace sky {

// Draws the current attract page and moves on to the next when its time is up.
void attract_page();

// Whether the pages offer the record game, on a line near their foot.
void offer_record_game(bool on);
// True when the point (in the 640x480 picture) falls on the offer's line.
bool on_record_game_offer(int x, int y);

}  // namespace sky
