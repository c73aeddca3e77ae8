// Drawing the launcher dialog's face: the background picture, the three check
// boxes, the start button, the focus ring and the tooltip.
#pragma once

#include <optional>

#include "platform/dialog.h"
#include "platform/image.h"
#include "shell/launcher/canvas.h"
#include "shell/launcher/state.h"

namespace sky {

struct LauncherArt {
  std::optional<platform::Image> backdrop;  // the whole face, 310 x 205
  std::optional<platform::Image> button;    // the start button's picture, 61 x 90
};

// Where the tooltip goes for a pointer resting at the tooltip's point, in the
// dialog's coordinates: its top-left just below the pointer's picture, as a
// desktop places tooltips, so it covers none of the labels and boxes to the
// left of the start button (it may reach past the dialog's edge).
platform::DialogRect tooltip_box(const Tooltip& tooltip);
// The tooltip's picture, tooltip_box() in size: the text on pale paper in a
// black border.
Canvas tooltip_picture();

// Where the tooltip shows: in a window of its own, or drawn on the face where
// the desktop cannot place such a window.
enum class TooltipPlace { OwnWindow, OnFace };
// The tooltip's box on the face, for TooltipPlace::OnFace: below the start
// button and within the face.
platform::DialogRect tooltip_on_face(const Tooltip& tooltip);

void draw_launcher(Canvas& canvas, const LauncherArt& art, const LauncherState& state,
                   TooltipPlace tooltip_place = TooltipPlace::OwnWindow);

}  // namespace sky
