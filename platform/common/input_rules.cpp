/*
 * Folds a stream of input events into one snapshot per frame or one answer per pause look. For
 * keys, buttons and triggers it keeps two views: the held state, which follows the latest event,
 * and a latch, which a press sets and a look clears, so a tap shorter than a look still counts.
 * Both looks first apply their events in order and then read the state. The frame look reads the
 * pointer and its buttons, then snapshots the release-tested keys, and only then asks which were
 * released. Frame and pause share the same latches and release memory, so what one look takes the
 * next no longer sees.
 */
#include "platform/common/input_rules.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/common/viewport.h"

namespace platform {
namespace {

// A trigger counts as held once pulled past half its travel: a trigger that
// a mapping reads as half pulled at rest (a full axis taken for a trigger)
// does not fire.
constexpr float trigger_held = 0.5F;

// The enumerators serve directly as array subscripts with no range check, so each value must be
// below the size of the array it indexes. The mouse button arrays hold two entries, for values 0
// and 1.
constexpr std::size_t index(GameKey key) {
  return static_cast<std::size_t>(key);
}
constexpr std::size_t index(PadButton button) {
  return static_cast<std::size_t>(button);
}
constexpr std::size_t index(PadAxis axis) {
  return static_cast<std::size_t>(axis);
}
constexpr std::size_t index(MouseButton button) {
  return static_cast<std::size_t>(button);
}

bool take_flag(bool& flag) {
  const bool was = flag;
  flag = false;
  return was;
}

// The keys whose releases the looks test, and where they are read from.
constexpr std::array<std::pair<Key, GameKey>, 3> keyboard_keys = {
    {{Key::Escape, GameKey::Escape}, {Key::F12, GameKey::F12}, {Key::P, GameKey::P}}};

}  // namespace

// Finds the controller by a linear search, or adds one with nothing held and all axes at 0, so an
// event from an id not seen before needs no separate connect step. The reference points into a
// vector and is good only until the next controller is added or removed.
InputRules::Pad& InputRules::pad(std::int64_t id) {
  for (Pad& p : pads_) {
    if (p.id == id) return p;
  }
  pads_.push_back(Pad{id, {}, {}});
  return pads_.back();
}

bool InputRules::take_latch(PadLatch latch) {
  return take_flag(pad_latched_[static_cast<std::size_t>(latch)]);
}

void InputRules::take_pad(const InputEvent& event) {
  // Dropping the entry also drops everything it held, so a controller unplugged with a button down
  // does not keep firing. The return comes before pad(), which would add the id again.
  if (event.kind == InputEvent::Kind::PadGone) {
    std::erase_if(pads_, [&](const Pad& p) { return p.id == event.id; });
    return;
  }
  Pad& p = pad(event.id);
  if (event.kind == InputEvent::Kind::PadAxis) {
    p.axes[index(event.axis)] = event.value;
    // The latch catches a pull that ends before the look: values 0.6 then 0.1 leave the axis at
    // 0.1, below the threshold, yet the shot still counts.
    if (event.value >= trigger_held && event.axis == PadAxis::LeftTrigger) {
      pad_latched_[static_cast<std::size_t>(PadLatch::FireLeft)] = true;
    }
    if (event.value >= trigger_held && event.axis == PadAxis::RightTrigger) {
      pad_latched_[static_cast<std::size_t>(PadLatch::FireRight)] = true;
    }
    return;
  }
  // PadDown and PadHeld both set the state, but only PadDown goes on to the latches. A button
  // reported as already held thus reads as held without counting as a new press.
  p.held[index(event.pad_button)] = event.kind != InputEvent::Kind::PadUp;
  if (event.kind != InputEvent::Kind::PadDown) return;
  auto latch = [this](PadLatch l) { pad_latched_[static_cast<std::size_t>(l)] = true; };
  switch (event.pad_button) {
    case PadButton::A:
      latch(PadLatch::Start);
      break;
    case PadButton::Start:
      // Two latches for one press, because two readers each clear their own: read_pointer takes
      // Start for the snapshot's start, snapshot_keys takes StartKey for the release test. With
      // one latch the first reader would hide the press from the second.
      latch(PadLatch::Start);
      latch(PadLatch::StartKey);
      break;
    case PadButton::Back:
      latch(PadLatch::BackKey);
      break;
    case PadButton::LeftShoulder:
      latch(PadLatch::FireLeft);
      break;
    case PadButton::RightShoulder:
      latch(PadLatch::FireRight);
      break;
    case PadButton::Y:
      latch(PadLatch::Watch);
      break;
    case PadButton::DpadUp:
      latch(PadLatch::Up);
      break;
    case PadButton::DpadDown:
      latch(PadLatch::Down);
      break;
    case PadButton::DpadLeft:
      latch(PadLatch::Left);
      break;
    case PadButton::DpadRight:
      latch(PadLatch::Right);
      break;
  }
}

void InputRules::take(const InputEvent& event, const InputScreen& screen) {
  using Kind = InputEvent::Kind;
  // A finger's place comes as a share of the window's width and height.
  const auto finger_at = [&] {
    // A share of 0.25 in a window 640 wide gives window column 160, which picture_point then maps
    // into the picture.
    return picture_point(screen.picture,
                         static_cast<int>(event.share_x * static_cast<float>(screen.width)),
                         static_cast<int>(event.share_y * static_cast<float>(screen.height)));
  };
  switch (event.kind) {
    case Kind::KeyDown:
      key_held_[index(event.key)] = true;
      key_latched_[index(event.key)] = true;
      break;
    case Kind::KeyUp:
      // Only the held state goes. The latch stays until a look takes it, which is what keeps a
      // quick tap visible.
      key_held_[index(event.key)] = false;
      break;
    case Kind::AltEnter:
      alt_enter_ = true;
      break;
    case Kind::MouseMotion:
      mouse_x_ = event.x;
      mouse_y_ = event.y;
      mouse_moved_ = true;
      finger_leads_ = false;
      break;
    case Kind::MouseDown:
      button_held_[index(event.button)] = true;
      button_latched_[index(event.button)] = true;
      break;
    case Kind::MouseUp:
      button_held_[index(event.button)] = false;
      break;
    case Kind::FingerDown:
      touches_.down(event.id, finger_at());
      finger_leads_ = true;
      break;
    case Kind::FingerMotion:
      // A finger motion takes the lead from the mouse only when the touches accept it.
      if (touches_.move(event.id, finger_at())) finger_leads_ = true;
      break;
    case Kind::FingerUp:
      touches_.up(event.id);
      break;
    case Kind::PadDown:
    case Kind::PadUp:
    case Kind::PadHeld:
    case Kind::PadAxis:
    case Kind::PadGone:
      take_pad(event);
      break;
    case Kind::Close:
    case Kind::Quit:
      quit_ = true;
      break;
    case Kind::PageHidden:
      page_hidden_ = true;
      break;
    case Kind::FocusLost:
      focused_ = false;
      break;
    case Kind::FocusGained:
      focused_ = true;
      break;
  }
}

void InputRules::take_all(std::span<const InputEvent> events, const InputScreen& screen) {
  for (const InputEvent& event : events) take(event, screen);
}

bool InputRules::pad_held(PadButton button) const {
  return std::any_of(pads_.begin(), pads_.end(),
                     [button](const Pad& p) { return p.held[index(button)]; });
}

bool InputRules::pad_pulled(PadAxis trigger) const {
  return std::any_of(pads_.begin(), pads_.end(),
                     [trigger](const Pad& p) { return p.axes[index(trigger)] >= trigger_held; });
}

// The stick axis pushed furthest of every controller's, -1..1.
float InputRules::furthest(PadAxis axis) const {
  // The comparison is by size, with the sign kept: -0.3 on one controller beats 0.2 on another. On
  // a tie the controller that comes first in the list wins.
  float out = 0.0F;
  for (const Pad& p : pads_) {
    const float v = std::clamp(p.axes[index(axis)], -1.0F, 1.0F);
    if (std::fabs(v) > std::fabs(out)) out = v;
  }
  return out;
}

// Held on any controller, or pressed since the previous look.
bool InputRules::pad_pressed(PadButton button, PadLatch latch) {
  // The latch must be taken first. With the test of the held state in front, || would skip the
  // take while the button is down, and the stale latch would report one more press after the
  // release.
  return take_latch(latch) || pad_held(button);
}

// Held, or pressed since the previous look.
bool InputRules::key_pressed(GameKey key) {
  return take_flag(key_latched_[index(key)]) || key_held_[index(key)];
}

// Takes the latches of the arrow keys and d-pads, so it may run only once a look. Arrows and d-pad
// add up and are clamped: right on both gives 2, cut to 1, while left on one and right on the
// other cancel to 0.
MotionControls InputRules::motion_controls() {
  const int arrows_x = direction(key_pressed(GameKey::Left), key_pressed(GameKey::Right));
  const int arrows_y = direction(key_pressed(GameKey::Up), key_pressed(GameKey::Down));
  const int dpad_x = direction(pad_pressed(PadButton::DpadLeft, PadLatch::Left),
                               pad_pressed(PadButton::DpadRight, PadLatch::Right));
  const int dpad_y = direction(pad_pressed(PadButton::DpadUp, PadLatch::Up),
                               pad_pressed(PadButton::DpadDown, PadLatch::Down));
  return {furthest(PadAxis::LeftX), furthest(PadAxis::LeftY), std::clamp(arrows_x + dpad_x, -1, 1),
          std::clamp(arrows_y + dpad_y, -1, 1)};
}

void InputRules::read_pointer(InputSnapshot& in, const InputScreen& screen,
                              const CrossHair& cross_hair) {
  if (screen.full_screen && !focused_) {
    // The events are already taken, hence the empty list; only the latches go. mouse_moved_ is
    // left alone, so a mouse motion from this time still places the pointer at the first look that
    // reads it again.
    drop_pointer_presses({}, screen);
    in.x = last_.x;
    in.y = last_.y;
    in.left = last_.left;
    in.right = last_.right;
    in.touch_left = last_.touch_left;
    in.touch_right = last_.touch_right;
    return;
  }
  const Touches::Read fingers = touches_.read();
  // With centre 16, a finger at column 100 gives 84, and one at column 10 gives 0 rather than -6.
  const PicturePoint mouse_at = finger_leads_
                                    ? PicturePoint{std::max(fingers.at.x - cross_hair.centre, 0),
                                                   std::max(fingers.at.y - cross_hair.centre, 0)}
                                    : picture_point(screen.picture, mouse_x_, mouse_y_);
  // motion_controls() runs even when the mouse moved and its result goes unused, so a tap on an
  // arrow key is spent in this look and does not nudge the pointer in a later one.
  const PicturePoint at =
      pointer_.read(mouse_at, mouse_moved_ || fingers.moved, motion_controls(), cross_hair);
  in.x = static_cast<std::int16_t>(at.x);
  in.y = static_cast<std::int16_t>(at.y);
  // Every press is taken at every look, whichever control already holds.
  const bool clicked_left = take_flag(button_latched_[index(MouseButton::Left)]);
  const bool clicked_right = take_flag(button_latched_[index(MouseButton::Right)]);
  const bool z = key_pressed(GameKey::Z);
  const bool x = key_pressed(GameKey::X);
  const bool shoulder_left = pad_pressed(PadButton::LeftShoulder, PadLatch::FireLeft);
  const bool shoulder_right = pad_pressed(PadButton::RightShoulder, PadLatch::FireRight);
  // The latches were read into locals above because || stops at the first true operand and would
  // leave the later ones set for the next look.
  in.left = clicked_left || button_held_[index(MouseButton::Left)] || z || shoulder_left ||
            pad_pulled(PadAxis::LeftTrigger);
  in.right = clicked_right || button_held_[index(MouseButton::Right)] || x || shoulder_right ||
             pad_pulled(PadAxis::RightTrigger);
  // Start reads the latches alone, not the held state, so holding a key down does not by itself
  // repeat it.
  const bool space = take_flag(key_latched_[index(GameKey::Space)]);
  const bool enter = take_flag(key_latched_[index(GameKey::Enter)]);
  const bool pad_start = take_latch(PadLatch::Start);
  in.start = space || enter || pad_start;
  in.touch_left = fingers.left;
  in.touch_right = fingers.right;
  mouse_moved_ = false;
  // Kept for the looks without focus, which copy the place and buttons from here but not start.
  last_ = in;
}

// Must run before released() or down() is asked. A tap between two looks is recorded as down here
// and as up by the next snapshot, so its release is reported one look later.
void InputRules::snapshot_keys() {
  for (const auto& [key, game_key] : keyboard_keys)
    releases_.set_snapshot(key, key_pressed(game_key));
  releases_.set_snapshot(Key::Start, pad_pressed(PadButton::Start, PadLatch::StartKey));
  releases_.set_snapshot(Key::Back, pad_pressed(PadButton::Back, PadLatch::BackKey));
}

bool InputRules::start_released() {
  // The release is tested first, so the spent mark survives while Start is still held and is used
  // up by the one release it was meant for.
  if (!releases_.released(Key::Start)) return false;
  return !take_flag(start_spent_);
}

InputRules::FrameLook InputRules::frame_look(std::span<const InputEvent> events,
                                             const InputScreen& screen,
                                             const CrossHair& cross_hair) {
  take_all(events, screen);
  FrameLook look;
  InputSnapshot& in = look.input;
  in.quit = take_flag(quit_);
  read_pointer(in, screen, cross_hair);
  snapshot_keys();
  in.escape = releases_.released(Key::Escape);
  in.back = releases_.released(Key::Back);
  in.f12 = releases_.released(Key::F12);
  in.p = releases_.released(Key::P);
  in.start_released = start_released();
  in.start_down = releases_.down(Key::Start);
  in.page_hidden = take_flag(page_hidden_);
  // Both are taken before they are joined, so R and Y pressed together give one watch, not a
  // second one in the next frame.
  const bool r = take_flag(key_latched_[index(GameKey::R)]);
  const bool y = take_latch(PadLatch::Watch);
  in.watch = r || y;
  look.alt_enter = take_flag(alt_enter_);
  return look;
}

InputRules::PauseResult InputRules::pause_look(std::span<const InputEvent> events,
                                               const InputScreen& screen) {
  take_all(events, screen);
  PauseResult result;
  result.alt_enter = take_flag(alt_enter_);
  page_hidden_ = false;  // the game is paused already
  // Leaves before the snapshot, so key presses that came along with the quit stay latched and the
  // release memory stays as it was.
  if (take_flag(quit_)) {
    result.look.quit = true;
    return result;
  }
  // Snapshots Escape, F12 and Back too, though only P and Start are tested here. An Escape tapped
  // during the pause is used up this way, while one held since the last frame look still reports
  // its release to the first frame look after the pause.
  snapshot_keys();
  const bool p = releases_.released(Key::P);
  const bool start = start_released();
  result.look.resume = p || start;
  return result;
}

void InputRules::drop_pointer_presses(std::span<const InputEvent> events,
                                      const InputScreen& screen) {
  take_all(events, screen);
  button_latched_ = {};
  // Read for its effect on the touches; the result is not needed.
  touches_.read();
  // Just the controls read_pointer uses. The latches of the release-tested keys and of the watch
  // are left for their own readers.
  for (GameKey key : {GameKey::Left, GameKey::Right, GameKey::Up, GameKey::Down, GameKey::Z,
                      GameKey::X, GameKey::Space, GameKey::Enter}) {
    key_latched_[index(key)] = false;
  }
  for (PadLatch latch : {PadLatch::Start, PadLatch::FireLeft, PadLatch::FireRight, PadLatch::Up,
                         PadLatch::Down, PadLatch::Left, PadLatch::Right}) {
    pad_latched_[static_cast<std::size_t>(latch)] = false;
  }
}

void InputRules::spend_start_press() {
  // Marks only a Start that the last snapshot found down. Setting the mark without one would
  // swallow the release of some later press.
  if (releases_.down(Key::Start)) start_spent_ = true;
}

}  // namespace platform
