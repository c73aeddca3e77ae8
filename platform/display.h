// The display: opening the game's screen (a full-screen window or a resizable
// window) and presenting the frame buffer on it.
#pragma once

#include <string>

namespace platform {

// Initialises the video service; false when no display can be used.
bool display_init();

// Opens the game screen titled title: full_screen covers the desktop;
// otherwise a centred window with a 640x480 client area, which the player may
// resize or maximise. Either way the 640x480 picture fills the largest area of
// its shape, centred, with black bars. The program icon (a picture number, or
// -1 for none) is set on the window. False when it cannot be opened.
bool display_open(bool full_screen, const std::string& title, int icon_picture);

// Shows the frame buffer. When the player pressed Alt+Enter in this frame
// (not during the pause), the screen switches between full screen and the
// window after the frame is shown.
void display_present();
// True while the screen covers the desktop.
bool display_full_screen();
// True when the last present switched the screen.
bool display_switched();

void display_close_window();
void display_shutdown();

}  // namespace platform
