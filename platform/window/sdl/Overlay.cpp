/*
 * Forwards widget calls to Dear ImGui while frameOpen is set; otherwise they do nothing or return
 * false. Each panel begun also records its rectangle in drawn, and once the window has rendered
 * the frame, ShowDrawnPanels moves that list to shown, where Covers looks up presses. Events
 * arrive between frames, so a press is tested against the panels last put on screen.
 */
#include "platform/window/Overlay.h"

#include <imgui.h>

#include <vector>

#include "platform/window/sdl/OverlayFrame.h"

namespace cf::overlay {
namespace {

bool frameOpen = false;

struct PanelRect {
    ImVec2 min, max;
};
std::vector<PanelRect> drawn;  // panels of the frame being drawn
std::vector<PanelRect> shown;  // panels on screen

}  // namespace

void SetFrameOpen(bool open) {
    frameOpen = open;
}

void ShowDrawnPanels() {
    shown.swap(drawn);
    drawn.clear();
}

void ForgetPanels() {
    shown.clear();
    drawn.clear();
}

bool Covers(float x, float y) {
    for (const PanelRect& r : shown)
        if (x >= r.min.x && x < r.max.x && y >= r.min.y && y < r.max.y)
            return true;
    return false;
}

bool Active() {
    return frameOpen;
}

Panel::Panel(const char* title) {
    if (!frameOpen)
        return;
    begun_ = true;
    open_ = ImGui::Begin(title);
    ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    drawn.push_back({at, {at.x + size.x, at.y + size.y}});
}

Panel::~Panel() {
    // ImGui::Begin needs a matching End even when it returned false for a collapsed panel, so this
    // asks begun_, not open_.
    if (begun_ && frameOpen)
        ImGui::End();
}

void Text(std::string_view text) {
    if (frameOpen)
        ImGui::TextUnformatted(text.data(), text.data() + text.size());
}

bool Button(const char* label) {
    return frameOpen && ImGui::Button(label);
}

bool Checkbox(const char* label, bool* value) {
    return frameOpen && ImGui::Checkbox(label, value);
}

bool SliderFloat(const char* label, float* value, float min, float max) {
    return frameOpen && ImGui::SliderFloat(label, value, min, max);
}

bool SliderInt(const char* label, int* value, int min, int max) {
    return frameOpen && ImGui::SliderInt(label, value, min, max);
}

}  // namespace cf::overlay
