#pragma once
// Used by the window: marks the time between the start of an overlay frame and its drawing, in which
// the overlay's calls reach Dear ImGui.

namespace cf::overlay {

void SetFrameOpen(bool open);

}  // namespace cf::overlay
