#pragma once
// Used by the window: marks the time between the start of an overlay frame and its drawing, in which
// the overlay's calls reach Dear ImGui.

namespace cf::overlay {

void SetFrameOpen(bool open);
// The panels of the frame being drawn become the ones on screen (after drawing), or none are
// (when the overlay is hidden).
void ShowDrawnPanels();
void ForgetPanels();
// Whether a point of the window (its own coordinates, as Dear ImGui's) lies on a panel on screen:
// a press there is the overlay's, anywhere else the game's.
bool Covers(float x, float y);

}  // namespace cf::overlay
