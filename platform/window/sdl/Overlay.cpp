#include "platform/window/Overlay.h"

#include <imgui.h>

#include "platform/window/sdl/OverlayFrame.h"

namespace cf::overlay {
namespace {

bool frameOpen = false;

}  // namespace

void SetFrameOpen(bool open) {
    frameOpen = open;
}

bool Active() {
    return frameOpen;
}

Panel::Panel(const char* title) {
    if (!frameOpen)
        return;
    begun_ = true;
    open_ = ImGui::Begin(title);
}

Panel::~Panel() {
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
