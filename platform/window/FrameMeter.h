#pragma once
// The frame rate of a windowed run, for the debug overlay: the wall-clock time of each frame goes in
// with Add, and Draw shows a "Frame" panel with the mean frame time and frames per second over the
// last kWindow frames, and the slowest frame among them. Draw does nothing while the overlay is hidden,
// so the run loop may call it every frame, between the window's PollEvents and Present.
//
//   FrameMeter meter;
//   for (;;) { window->PollEvents(); ...; meter.Add(seconds); meter.Draw(); window->Present(); }

#include <array>
#include <cstddef>

namespace cf {

class FrameMeter {
public:
    static constexpr std::size_t kWindow = 60;

    // A frame's wall-clock seconds; a negative or non-finite time is taken as 0.
    void Add(float seconds);
    // Mean frame time in milliseconds over the frames kept (0 before the first).
    float MeanMilliseconds() const;
    // Frames per second from the mean frame time (0 while it is 0).
    float Fps() const;
    // The slowest frame kept, in milliseconds.
    float WorstMilliseconds() const;
    void Draw() const;

private:
    std::array<float, kWindow> seconds_{};
    std::size_t next_ = 0;
    std::size_t count_ = 0;
};

}  // namespace cf
