// The Windows program's end from its console: Ctrl+C, Ctrl+Break and the
// console closed (console_windows.cpp).
#pragma once

namespace platform {

// Once SDL handles its quit signals: the console's ends become quit events.
void catch_console_end();
void release_console_end();

}  // namespace platform
