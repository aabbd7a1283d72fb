#pragma once
// The debug overlay: immediate-mode panels drawn over the game while the overlay is shown (F1 in a
// window; hidden at first). Components draw into it from their OnOverlay hook, which the engine calls
// every frame. While the overlay is hidden, or there is no window, every call here does nothing and
// returns false, so hooks may call it unconditionally. Main thread only, during the overlay pass.
//
//   void Spawner::OnOverlay() {
//       if (overlay::Panel panel("Spawner"); panel) {
//           overlay::Text("alive: " + std::to_string(count));
//           if (overlay::Button("Spawn")) Spawn();
//           overlay::SliderFloat("rate", &rate, 0, 10);
//       }
//   }

#include <string_view>

namespace cf::overlay {

// True while panels drawn now are shown.
bool Active();

// A panel (a movable window of the overlay) for the duration of the object; true when its contents
// are visible (not collapsed). Widgets called while it lives go into it.
class Panel {
public:
    explicit Panel(const char* title);
    ~Panel();
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;
    explicit operator bool() const { return open_; }

private:
    bool begun_ = false;
    bool open_ = false;
};

void Text(std::string_view text);
// True in the frame in which the button is clicked.
bool Button(const char* label);
// True in the frame in which the value changes.
bool Checkbox(const char* label, bool* value);
bool SliderFloat(const char* label, float* value, float min, float max);
bool SliderInt(const char* label, int* value, int min, int max);

}  // namespace cf::overlay
