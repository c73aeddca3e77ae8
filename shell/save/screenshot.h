// The screenshot file "screen.bmp", in the data folder.
#pragma once

namespace sky {

// Saves the frame buffer (the last presented frame) as "screen.bmp", safely
// like the settings file: a screenshot that fails keeps the last one and says
// why in one line on stderr.
void take_screenshot();

}  // namespace sky
