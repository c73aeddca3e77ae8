// The game as a player runs it (start-up with the launcher, the frame loop,
// shut-down) with one of SDL's virtual game controllers plugged in, for the
// end-to-end tests: there is no uinput device to make a real one. A thread
// reads commands from the standard input, one a line, and works the
// controller as a player would:
//   press BUTTON, release BUTTON   a, b, back, start, leftshoulder, dpup, ...
//   axis AXIS VALUE                leftx, lefty: -32768..32767; lefttrigger,
//                                  righttrigger: 0 (at rest)..32767
//   unplug, plug
// (the names are SDL's game controller names). SDL takes its joystick lock in
// each of these calls, so they may come from another thread.
#include <SDL.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "game/world.h"
#include "shell/program.h"

namespace {

std::mutex controller_lock;
SDL_Joystick* controller = nullptr;
bool closed = false;  // SDL is shut down: no more commands

void plug() {
  if (controller != nullptr) return;
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Skyward test controller";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index >= 0) controller = SDL_JoystickOpen(index);
  if (controller == nullptr) std::cerr << "pad: cannot plug in: " << SDL_GetError() << '\n';
}

void unplug() {
  if (controller == nullptr) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(controller);
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
  }
  SDL_JoystickClose(controller);
  controller = nullptr;
}

// The controller's units for the triggers, 0..32767, on the virtual axis's
// whole range.
Sint16 axis_value(SDL_GameControllerAxis axis, long value) {
  const bool trigger =
      axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
  if (trigger) value = value * 2 + SDL_JOYSTICK_AXIS_MIN;
  if (value < SDL_JOYSTICK_AXIS_MIN) value = SDL_JOYSTICK_AXIS_MIN;
  if (value > SDL_JOYSTICK_AXIS_MAX) value = SDL_JOYSTICK_AXIS_MAX;
  return static_cast<Sint16>(value);
}

bool run_command(const std::string& line) {
  std::istringstream words(line);
  std::string verb;
  std::string name;
  long value = 0;
  words >> verb >> name >> value;
  if (verb == "plug") {
    plug();
    return controller != nullptr;
  }
  if (verb == "unplug") {
    unplug();
    return true;
  }
  if (controller == nullptr) return false;
  if (verb == "press" || verb == "release") {
    const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.c_str());
    return b != SDL_CONTROLLER_BUTTON_INVALID &&
           SDL_JoystickSetVirtualButton(controller, b, verb == "press" ? 1 : 0) == 0;
  }
  if (verb == "axis") {
    const SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(name.c_str());
    return a != SDL_CONTROLLER_AXIS_INVALID &&
           SDL_JoystickSetVirtualAxis(controller, a, axis_value(a, value)) == 0;
  }
  return false;
}

// The standard input is read with read(2), not through the C library's
// stream: glibc 2.41 locks every stream as the program exits, and this thread,
// still waiting in the stream for a line that never comes, would hold the
// lock and the program would never end.
bool next_line(std::string& pending, std::string& line) {
  for (;;) {
    const std::size_t end = pending.find('\n');
    if (end != std::string::npos) {
      line = pending.substr(0, end);
      pending.erase(0, end + 1);
      return true;
    }
    std::array<char, 256> chunk{};
    const ssize_t got = read(STDIN_FILENO, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    pending.append(chunk.data(), static_cast<std::size_t>(got));
  }
}

void read_commands() {
  std::string pending;
  std::string line;
  while (next_line(pending, line)) {
    const std::lock_guard<std::mutex> hold(controller_lock);
    if (closed) return;
    if (!run_command(line)) std::cerr << "pad: not done: " << line << '\n';
  }
}

}  // namespace

int main() {
  // The controller is plugged in before start-up, which opens the
  // controllers it finds; start-up's own initialisation counts up SDL's.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return 1;
  plug();
  std::thread(read_commands).detach();
  const bool started = sky::start_up();
  if (started) {
    while (sky::game.quit_requested == 0) sky::run_frame();
  }
  {
    const std::lock_guard<std::mutex> hold(controller_lock);
    if (started) unplug();
    closed = true;
  }
  if (started) sky::shut_down();
  return sky::exit_status();
}
